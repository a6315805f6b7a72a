// Heap allocations per flight frame while the game plays a demo: the real game, start-up and
// all, in this process, with the malloc family counted on the game's own thread (the sound
// library mixes on another, which is not the frame's business).
//
//   KORVESSA_PLAYDEMO=demos/flight.kvd bench_demo_allocations      (from a game directory)
//
// Frames are told apart by what they read: the flight reseeds its generator from the tick count
// once per frame, the menu never does. The first displayed frame carries the start-up with it
// and is left out. Everything a frame does from the end of one flip to the end of the next
// counts, the input step and the flip included. Prints, last, "allocations_per_frame: N".
#include "demo/demo.h"
#include "app/startup.h"
#include "support/alloc_hook.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer owns the malloc family; there is nothing to count with.
int main() {
    std::printf("allocations_per_frame: n/a (sanitizer build)\n");
    return 0;
}
#else

namespace {

bool armed = false;
pthread_t game_thread;
long allocations = 0;

void count() {
    if (armed && pthread_equal(pthread_self(), game_thread)) {
        ++allocations;
    }
}
const bool hooked = (set_alloc_hook(count), true);

struct Noted {
    long frame;
    long count;
};

long last = -1;
long flight_frames = 0, flight_allocations = 0;
long menu_frames = 0, menu_allocations = 0;
Noted noted[12];
int noted_count = 0;

void observe(const DemoFrameStats& s) {
    const long delta = last < 0 ? 0 : allocations - last;
    const bool first = last < 0;
    last = allocations;
    if (first) {
        return;
    }
    if (s.seed_reads > 0) {
        ++flight_frames;
        flight_allocations += delta;
        if (delta > 0 && noted_count < 12) {
            noted[noted_count++] = {s.frame, delta};
        }
    } else {
        ++menu_frames;
        menu_allocations += delta;
    }
}

void report() {
    armed = false;
    std::printf("menu_frames: %ld\nmenu_allocations: %ld\n", menu_frames, menu_allocations);
    std::printf("flight_frames: %ld\nflight_allocations: %ld\n", flight_frames, flight_allocations);
    for (int i = 0; i < noted_count; ++i) {
        std::printf("flight frame %ld (displayed frame number) allocated %ld times\n",
                    noted[i].frame, noted[i].count);
    }
    if (flight_frames == 0) {
        std::printf("allocations_per_frame: n/a (no flight frame was shown)\n");
    } else {
        std::printf("allocations_per_frame: %.3g\n",
                    static_cast<double>(flight_allocations) / static_cast<double>(flight_frames));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("KORVESSA_PLAYDEMO")) {
        std::fprintf(stderr, "usage: KORVESSA_PLAYDEMO=DEMO bench_demo_allocations (in a game "
                             "directory)\n");
        return 2;
    }
    // Runs after the demo has finished (exit handlers run in reverse order of registration).
    std::atexit(report);
    game_thread = pthread_self();
    set_demo_frame_observer(observe);
    // The count must see an allocation of this thread, or its zero would mean nothing.
    armed = true;
    void* volatile probe = std::malloc(24); // volatile: the call must really be made
    std::free(probe);
    if (allocations != 1) {
        std::fprintf(stderr, "the allocation count does not work\n");
        return 1;
    }
    allocations = 0;
    return SDL_main(argc, argv);
}

#endif

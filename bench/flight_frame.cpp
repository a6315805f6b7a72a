// How long one flight frame takes with every pool of the flight busy, next to a frame that only
// clears the display and shows it, and that the flight frame allocates nothing.
//
// The game starts up for real on the generated data tree (800 x 600, the dummy video and audio
// drivers), then every slot is kept busy in every frame: 30 cannon shots, the Hydra missile,
// 3 Bushwhacker shots, 100 casings, 100 smoke puffs, the Sonica's blast, the damage overlay, the
// echoes and the 30 stars. The frame delay of "Options.ini" is set to 0 so that the figure is
// the frame's own work.
//
// Every allocation of the process goes through the malloc family below. "allocs_per_frame"
// counts those made on the frame's own thread while a frame runs; "allocs_other_threads" those
// of the sound library's mixing thread in the same time, for information.
#include "app/startup.h"
#include "engine/csprite.h"
#include "engine/display.h"
#include "flight/brass.h"
#include "flight/frame.h"
#include "flight/weapons.h"
#include "game/game_state.h"
#include "platform/ticks.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#if !defined(__SANITIZE_ADDRESS__)
#define KORVESSA_COUNT_ALLOCS 1

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<bool> counting{false};
thread_local bool frame_thread = false;
long frame_allocations = 0;
std::atomic<long> other_allocations{0};

inline void count_one() {
    if (counting.load(std::memory_order_relaxed)) {
        if (frame_thread) {
            ++frame_allocations;
        } else {
            other_allocations.fetch_add(1, std::memory_order_relaxed);
        }
    }
}
} // namespace

extern "C" {
void* malloc(size_t n) {
    count_one();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    count_one();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    count_one();
    return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) {
    count_one();
    return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) {
    return memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
    void* p = memalign(align, n);
    if (!p) {
        return 12; // ENOMEM
    }
    *out = p;
    return 0;
}
void free(void* p) {
    __libc_free(p);
}
}
#endif

namespace {

// Sixty frames a second of animation time, whatever the machine's speed, so that every frame
// of every animation is shown in the warm-up.
uint32_t sprite_now = 0;
uint32_t sprite_clock() {
    return sprite_now;
}
uint32_t ticks = 0;
uint32_t tick_source() {
    return ticks += 16;
}

void start_game() {
    static bool started = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("KORVESSA_WINDOWED", "1", 1);
        if (chdir(KORVESSA_GAME_DIR) != 0) {
            std::fprintf(stderr, "no data tree in %s (build the game_data target)\n",
                         KORVESSA_GAME_DIR);
            std::exit(1);
        }
#ifdef KORVESSA_COUNT_ALLOCS
        frame_thread = true;
#endif
        char name[] = "korvessa";
        char* argv[] = {name, nullptr};
        start_up(1, argv);
        frameskip = 0;
#ifdef KORVESSA_COUNT_ALLOCS
        // The count must see an allocation of this thread, or its zero would mean nothing.
        counting = true;
        void* probe = std::malloc(24);
        counting = false;
        std::free(probe);
        if (frame_allocations != 1) {
            std::fprintf(stderr, "the allocation count does not work\n");
            std::exit(1);
        }
        frame_allocations = 0;
#endif
        set_sprite_clock_for_tests(sprite_clock);
        set_tick_source(tick_source);
        x = 360;
        y = 380;
        hp = 40; // the damage overlay is drawn too
        return true;
    }();
    (void)started;
}

// Puts every shot, casing and puff back where it stays on screen for this frame, in flight.
void keep_every_slot_busy() {
    for (int i = 0; i < kCannonSlots; ++i) {
        cdraw[i] = 1;
        cannon[i].set(40.0f + 24.0f * i, 200.0f + 10.0f * (i % 8));
        if (CEcho[i] == 0) {
            CEcho[i] = 30; // a steady trickle of echoes
        }
    }
    hdraw[0] = 1;
    hydra[0].set(390, 300);
    for (int i = 0; i < kBushwhackerSlots; ++i) {
        bdraw[i] = 1;
        bushwhacker[i].set(330.0f + 40.0f * i, 470);
    }
    for (int i = 0; i < kBrassSlots; ++i) {
        cbrass_draw[i] = 1;
        cannon_brass[i].set(100.0f + 6.0f * i, 300.0f + (i % 10) * 12.0f);
        smoke_draw[i] = 1;
        smoke_end[i] = 1000;
        smoke[i].set(120.0f + 5.0f * i, 250.0f + (i % 10) * 15.0f);
    }
    sdraw = 1;
    sondf = 0;
    player.set(x, y);
    playertl.set(x, y);
    playertr.set(x, y);
    pfmode = 1;
}

void one_flight_frame() {
    keep_every_slot_busy();
    sprite_now += 16;
#ifdef KORVESSA_COUNT_ALLOCS
    counting = true;
#endif
    DrawScene();
#ifdef KORVESSA_COUNT_ALLOCS
    counting = false;
#endif
}

void BM_FlightFrameEverySlotBusy(benchmark::State& state) {
    start_game();
    // The first blit of each picture onto the display lets SDL build its blit mapping once;
    // a few seconds of game time shows every animation frame at least once. What those first
    // frames allocate is reported on its own ("allocs_warm_up"), which also shows that the
    // count works.
#ifdef KORVESSA_COUNT_ALLOCS
    frame_allocations = 0;
#endif
    for (int i = 0; i < 600; ++i) {
        one_flight_frame();
    }
#ifdef KORVESSA_COUNT_ALLOCS
    const long warm_up = frame_allocations;
    frame_allocations = 0;
    other_allocations = 0;
#endif
    long frames = 0;
    for (auto _ : state) {
        one_flight_frame();
        ++frames;
    }
#ifdef KORVESSA_COUNT_ALLOCS
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(frame_allocations) / static_cast<double>(frames) : 0.0;
    state.counters["allocs_in_loop"] = static_cast<double>(frame_allocations);
    state.counters["allocs_warm_up"] = static_cast<double>(warm_up);
    state.counters["allocs_other_threads"] = static_cast<double>(other_allocations.load());
#endif
    state.SetItemsProcessed(frames);
}

// The floor under any frame: the black clear and the hand-over to the display.
void BM_ClearAndFlipOnly(benchmark::State& state) {
    start_game();
    for (int i = 0; i < 60; ++i) {
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        present_frame();
    }
#ifdef KORVESSA_COUNT_ALLOCS
    frame_allocations = 0;
#endif
    long frames = 0;
    for (auto _ : state) {
#ifdef KORVESSA_COUNT_ALLOCS
        counting = true;
#endif
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        present_frame();
#ifdef KORVESSA_COUNT_ALLOCS
        counting = false;
#endif
        ++frames;
    }
#ifdef KORVESSA_COUNT_ALLOCS
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(frame_allocations) / static_cast<double>(frames) : 0.0;
#endif
    state.SetItemsProcessed(frames);
}

} // namespace

BENCHMARK(BM_FlightFrameEverySlotBusy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClearAndFlipOnly)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

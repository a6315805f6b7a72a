// How long one flight frame takes at full load, next to a frame that only clears the display and
// shows it, and that the flight frame allocates nothing.
//
// The game starts up for real on the generated data tree (800 x 600, the dummy video and audio
// drivers), then every frame is drawn at full load: 30 cannon shots, the Hydra missile,
// 3 Bushwhacker shots, 100 casings, 100 smoke puffs, 3 enemies in play on the screen, the
// Sonica's blast, the stars, the HUD with its cockpit frame (and the damage overlay and the
// echoes besides). The frame delay of "Options.ini" is set to 0 so that the figure is the
// frame's own work.
//
// BM_FlightFrameVsPresent gives the figure the summary takes: a full frame and a clear-and-flip
// frame in turns, A B A B, so that whatever else the machine is doing weighs on both alike; its
// counter "frame_vs_present_ratio" is the median over the pairs of the full frame's time over
// the bare frame's. A frame that lost its core to another program for a while is one outlier
// among hundreds of pairs, not a weight on the whole sum.
// BM_FlightFrameSteps runs the same frame one step at a time (the twenty steps of DrawScene, in
// its own table) and gives each step's median time, alone and as a share of the bare frame, so
// that a frame that grows names the step that grew.
// BM_FlightFrameFullLoad and BM_ClearAndPresent measure each on its own, for reference.
//
// Every allocation of the process goes through the malloc family below. "allocs_per_frame"
// counts those made on the frame's own thread while a frame runs; "allocs_other_threads" those
// of the sound library's mixing thread in the same time, for information.
#include "app/startup.h"
#include "engine/csprite.h"
#include "engine/display.h"
#include "flight/brass.h"
#include "flight/frame.h"
#include "flight/waves.h"
#include "flight/weapons.h"
#include "game/game_state.h"
#include "platform/ticks.h"

#include "support/alloc_hook.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#ifdef KORVESSA_COUNT_ALLOCS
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
const bool hooked = (set_alloc_hook(count_one), true);
} // namespace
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
        if (!screen || screen->w != 800 || screen->h != 600) {
            std::fprintf(stderr, "the display is not 800 x 600\n");
            std::exit(1);
        }
        frameskip = 0;
#ifdef KORVESSA_COUNT_ALLOCS
        // The count must see an allocation of this thread, or its zero would mean nothing.
        counting = true;
        void* volatile probe = std::malloc(24); // volatile: the call must really be made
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
        hp = 40;  // the damage overlay is drawn too
        Weap = 3; // the Sonica's HUD: its picture, the charges left and the reload line
        return true;
    }();
    (void)started;
}

// Puts every shot, casing, puff and enemy back where it stays on screen for this frame, in
// flight. Nothing overlaps what could hit it: the shots fly in a band of their own below the
// enemies, so every shot is drawn and every enemy stays in play, undamaged.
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
    // Three raiders across the top of the screen, above the shots' band (64 x 64 pictures).
    for (int i = 0; i < 3; ++i) {
        Kam_Enemy& e = tenemy[i];
        e.hp = e.bhp;
        e.make_mode(0);
        e.Set(120 + 250 * i, 40);
        endraw[i] = 1;
        endie[i] = 0;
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

// The floor under any frame: the black clear and the hand-over to the display.
void one_bare_frame() {
#ifdef KORVESSA_COUNT_ALLOCS
    counting = true;
#endif
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    present_frame();
#ifdef KORVESSA_COUNT_ALLOCS
    counting = false;
#endif
}

// True when everything the full load promises was on the display in the last frame: the
// frame's own steps may have put something away (a hit, a shot off the top), which would make
// the figure that of a lighter frame.
bool full_load_held() {
    for (int i = 0; i < kCannonSlots; ++i) {
        if (cdraw[i] != 1) {
            return false;
        }
    }
    for (int i = 0; i < kBushwhackerSlots; ++i) {
        if (bdraw[i] != 1) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (endraw[i] != 1 || tenemy[i].getmode() != 0 || tenemy[i].gety() < 0 ||
            tenemy[i].gety() > 600) {
            return false;
        }
    }
    return hdraw[0] == 1 && sdraw == 1;
}

// The first blit of each picture onto the display lets SDL build its blit mapping once; a few
// seconds of game time shows every animation frame at least once. Later runs only bring the
// caches back.
long warm_up() {
    start_game();
#ifdef KORVESSA_COUNT_ALLOCS
    frame_allocations = 0;
#endif
    static bool first = true;
    const int frames = first ? 600 : 30;
    first = false;
    for (int i = 0; i < frames; ++i) {
        one_flight_frame();
        one_bare_frame();
    }
    if (!full_load_held()) {
        std::fprintf(stderr, "the flight frame put part of its load away\n");
        std::exit(1);
    }
#ifdef KORVESSA_COUNT_ALLOCS
    const long allocated = frame_allocations;
    frame_allocations = 0;
    other_allocations = 0;
    return allocated;
#else
    return 0;
#endif
}

void report_allocations(benchmark::State& state, long frames, long warm) {
#ifdef KORVESSA_COUNT_ALLOCS
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(frame_allocations) / static_cast<double>(frames) : 0.0;
    state.counters["allocs_warm_up"] = static_cast<double>(warm);
    state.counters["allocs_other_threads"] = static_cast<double>(other_allocations.load());
#else
    (void)state;
    (void)frames;
    (void)warm;
#endif
}

double now_seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// The median of `v` (reordered); 0 when empty.
double median_of(std::vector<double>& v) {
    if (v.empty()) {
        return 0.0;
    }
    const size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(mid), v.end());
    const double upper = v[mid];
    if (v.size() % 2) {
        return upper;
    }
    return 0.5 * (upper + *std::max_element(v.begin(), v.begin() + static_cast<long>(mid)));
}

// A full frame, then a bare one, in every iteration; the iteration's time is the full frame's.
// Both are timed on the wall clock and on this thread's own processor clock: on a machine that
// others share, the second leaves out the time the frame stood waiting for a core.
void BM_FlightFrameVsPresent(benchmark::State& state) {
    const long warm = warm_up();
    // Room for every pair before the timing starts: growing it would allocate in the loop.
    constexpr size_t kMaxPairs = 1 << 17;
    std::vector<double> ratios, cpu_ratios;
    ratios.reserve(kMaxPairs);
    cpu_ratios.reserve(kMaxPairs);
    double full = 0, bare = 0, full_cpu = 0, bare_cpu = 0;
    long frames = 0;
    for (auto _ : state) {
        const double t0 = now_seconds(CLOCK_MONOTONIC);
        const double c0 = now_seconds(CLOCK_THREAD_CPUTIME_ID);
        one_flight_frame();
        const double t1 = now_seconds(CLOCK_MONOTONIC);
        const double c1 = now_seconds(CLOCK_THREAD_CPUTIME_ID);
        one_bare_frame();
        const double t2 = now_seconds(CLOCK_MONOTONIC);
        const double c2 = now_seconds(CLOCK_THREAD_CPUTIME_ID);
        full += t1 - t0;
        bare += t2 - t1;
        full_cpu += c1 - c0;
        bare_cpu += c2 - c1;
        if (ratios.size() < kMaxPairs && t2 > t1 && c2 > c1) {
            ratios.push_back((t1 - t0) / (t2 - t1));
            cpu_ratios.push_back((c1 - c0) / (c2 - c1));
        }
        state.SetIterationTime(t1 - t0);
        ++frames;
    }
    if (!full_load_held()) {
        state.SkipWithError("the flight frame put part of its load away");
        return;
    }
    const double n = frames ? static_cast<double>(frames) : 1.0;
    state.counters["frame_vs_present_ratio"] = median_of(ratios);
    state.counters["frame_vs_present_cpu_ratio"] = median_of(cpu_ratios);
    state.counters["sum_ratio"] = bare > 0 ? full / bare : 0.0;
    state.counters["frame_us"] = 1e6 * full / n;
    state.counters["present_us"] = 1e6 * bare / n;
    state.counters["frame_cpu_us"] = 1e6 * full_cpu / n;
    state.counters["present_cpu_us"] = 1e6 * bare_cpu / n;
    report_allocations(state, frames * 2, warm);
}

// The frame step by step, each step timed on its own, with a bare frame after every full one as
// in BM_FlightFrameVsPresent. For every step: "sNN_<name>_us", the median of its time over the
// frames, and "sNN_<name>_vs_present", that over the median bare frame, in the units of
// frame_vs_present_ratio: the shares add up to about that ratio (a little more, for the clock
// reads between the steps). Medians, so that a frame that lost its core for a while does not
// weigh on the step it lost it in. A frame that grows names its step here.
void BM_FlightFrameSteps(benchmark::State& state) {
    const long warm = warm_up();
    // Room for the times of every frame before the timing starts: growing would allocate.
    constexpr size_t kMaxFrames = 1 << 14;
    std::vector<double> times[kFrameStepCount + 1];
    for (std::vector<double>& t : times) {
        t.reserve(kMaxFrames);
    }
    std::vector<double>& bare = times[kFrameStepCount];
    std::vector<double> pair_ratios;
    pair_ratios.reserve(kMaxFrames);
    long frames = 0;
    for (auto _ : state) {
        keep_every_slot_busy();
        sprite_now += 16;
        double t = now_seconds(CLOCK_MONOTONIC);
        const double t0 = t;
        const bool keep = bare.size() < kMaxFrames;
        for (int i = 0; i < kFrameStepCount; ++i) {
#ifdef KORVESSA_COUNT_ALLOCS
            counting = true;
#endif
            kFrameSteps[i].run();
#ifdef KORVESSA_COUNT_ALLOCS
            counting = false;
#endif
            const double after = now_seconds(CLOCK_MONOTONIC);
            if (keep) {
                times[i].push_back(after - t);
            }
            t = after;
        }
        one_bare_frame();
        const double t2 = now_seconds(CLOCK_MONOTONIC);
        if (keep) {
            bare.push_back(t2 - t);
            if (t2 > t) {
                pair_ratios.push_back((t - t0) / (t2 - t));
            }
        }
        state.SetIterationTime(t - t0);
        ++frames;
    }
    if (!full_load_held()) {
        state.SkipWithError("the flight frame put part of its load away");
        return;
    }
    const double bare_median = median_of(bare);
    state.counters["present_us"] = 1e6 * bare_median;
    // The whole frame as BM_FlightFrameVsPresent measures it, the clock reads included.
    state.counters["stepped_frame_vs_present"] = median_of(pair_ratios);
    for (int i = 0; i < kFrameStepCount; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "s%02d_%s", i + 1, kFrameSteps[i].name);
        const std::string base = name;
        const double step = median_of(times[i]);
        state.counters[base + "_us"] = 1e6 * step;
        state.counters[base + "_vs_present"] = bare_median > 0 ? step / bare_median : 0.0;
    }
    report_allocations(state, frames * 2, warm);
}

void BM_FlightFrameFullLoad(benchmark::State& state) {
    const long warm = warm_up();
    long frames = 0;
    for (auto _ : state) {
        one_flight_frame();
        ++frames;
    }
    report_allocations(state, frames, warm);
    state.SetItemsProcessed(frames);
}

void BM_ClearAndPresent(benchmark::State& state) {
    const long warm = warm_up();
    long frames = 0;
    for (auto _ : state) {
        one_bare_frame();
        ++frames;
    }
    report_allocations(state, frames, warm);
    state.SetItemsProcessed(frames);
}

} // namespace

BENCHMARK(BM_FlightFrameVsPresent)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlightFrameSteps)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlightFrameFullLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

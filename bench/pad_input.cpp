// What the pad costs a frame of input (the events until the queue is empty, then the key
// snapshot): without a pad (the baseline, SDL's own array), and with a pad whose stick and buttons
// change every frame, so every reading queues key events and merges its keys into the snapshot.
// Each counts the heap allocations of its frames, which must be none. And what one look for
// joysticks costs (closing and starting SDL's joystick part again), as the menu does now and then
// while no pad is open.
#include "support/alloc_hook.h"

#include "game/pad_settings.h"
#include "platform/input.h"
#include "platform/joystick.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<long> allocations{0};
void count_allocation() {
    allocations.fetch_add(1, std::memory_order_relaxed);
}

int reading = 0;
bool changing_pad(PadState* s) {
    // Two states in turn: right pushed fully with A, then up with Y and the hat left.
    if (++reading % 2) {
        s->axes[0] = 32767;
        s->buttons = 1u << 0;
    } else {
        s->axes[1] = -20000;
        s->hat = SDL_HAT_LEFT;
        s->buttons = 1u << 3;
    }
    s->present = true;
    return true;
}
const PadSource kChangingPad = {changing_pad};

void start_sdl() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
    SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE);
}

void input_frames(benchmark::State& state, const PadSource* source) {
    start_sdl();
    pad_reset();
    set_pad_source(source);
    set_pad_screen(PadScreen::kFlight);
    long held = 0;
    allocations = 0;
#ifdef KORVESSA_COUNT_ALLOCS
    set_alloc_hook(count_allocation);
#endif
    for (auto _ : state) {
        SDL_Event e;
        while (input_poll_event(&e)) {
            benchmark::DoNotOptimize(e);
        }
        held += input_key_state()[SDLK_SPACE];
    }
    set_alloc_hook(nullptr);
    benchmark::DoNotOptimize(held);
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    set_pad_source(nullptr);
    pad_reset();
    SDL_Quit();
}

void BM_InputFrameWithoutPad(benchmark::State& state) {
    input_frames(state, nullptr);
}

void BM_InputFrameWithChangingPad(benchmark::State& state) {
    input_frames(state, &kChangingPad);
}

void BM_LookForJoysticks(benchmark::State& state) {
    start_sdl();
    for (auto _ : state) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        benchmark::DoNotOptimize(SDL_NumJoysticks());
    }
    SDL_Quit();
}

} // namespace

BENCHMARK(BM_InputFrameWithoutPad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InputFrameWithChangingPad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookForJoysticks)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

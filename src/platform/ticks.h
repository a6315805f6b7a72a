// A millisecond tick count: the time since an arbitrary fixed point, wrapping at 2^32.
#pragma once

#include <cstdint>

// The machine's monotonic clock in milliseconds, or the installed tick source. The flight seeds
// its random generator from it every frame, so whoever controls it controls every random number.
uint32_t GetTickCount();

// Replaces the clock behind GetTickCount (tests fix it, a demo replays it); null restores it.
using TickSource = uint32_t (*)();
void set_tick_source(TickSource source);

// Waits `ms` milliseconds (SDL_Delay), or hands the wait to the installed sink: tests see the
// flight's frame pause through it rather than sleeping it.
void wait_ms(uint32_t ms);
using WaitSink = void (*)(uint32_t ms);
void set_wait_sink(WaitSink sink); // null: SDL_Delay again

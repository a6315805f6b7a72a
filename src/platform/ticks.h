// A millisecond tick count: the time since an arbitrary fixed point, wrapping at 2^32.
#pragma once

#include <cstdint>

// The machine's monotonic clock in milliseconds, or the installed tick source. The flight seeds
// its random generator from it every frame, so whoever controls it controls every random number.
uint32_t GetTickCount();

// Replaces the clock behind GetTickCount (tests fix it, a demo replays it); null restores it.
using TickSource = uint32_t (*)();
void set_tick_source(TickSource source);

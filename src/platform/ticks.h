// A millisecond tick count: the time since an arbitrary fixed point, wrapping at 2^32.
#pragma once

#include <cstdint>

// The machine's monotonic clock in milliseconds, or the installed tick source. The flight seeds
// its random generator from it every frame, so whoever controls it controls every random number.
uint32_t GetTickCount();

// Replaces the clock behind GetTickCount (tests fix it, a demo replays it); null restores it.
using TickSource = uint32_t (*)();
void set_tick_source(TickSource source);

// The pause that paces the flight's and the menu's frames: waits `ms` milliseconds, as long as
// SDL_Delay would, but ends early when a termination signal is noted (platform/signals.h), so
// even a frame delay of days ends within a frame of it; the frame then runs on to its key
// snapshot, which acts on the signal. Or it hands the wait to the installed sink: tests see the
// pauses through it rather than sleeping them.
void wait_ms(uint32_t ms);
using WaitSink = void (*)(uint32_t ms);
void set_wait_sink(WaitSink sink); // null: the real wait again

// The timedemo's clock: how long a playback at full speed took, and how long each frame's work
// (everything but the flip) was. Samples go into a block reserved before the run starts, one
// per displayed frame, so timing allocates nothing while the game runs.
#pragma once

#include <cstddef>

// Reserves room for `frames` samples and forgets earlier ones.
void timing_reserve(size_t frames);
// The run starts now (the end of the start-up).
void timing_begin();
// A finished frame is about to be flipped: its work since the previous flip ends now.
void timing_frame_done();
// The flip is over: the next frame's work starts now.
void timing_flip_done();
// Prints "timedemo: N frames, S s, F fps, frame work median M ms, 99th percentile P ms" for
// `frames` displayed frames; `began` false (a start-up that ended the process) claims no time.
void timing_print_line(long frames, bool began);
// Frees the samples.
void timing_reset();

// The recorder: a session's input written into a demo file while the game runs, so that what is
// in the file always plays. The header goes first (a provisional one at once, the real one as
// soon as the display is open), and every frame is written whole with one write(2) when its key
// snapshot closes it: a recording ended by a kill, a crash of the game or a full disk plays back
// to its last whole frame (demo/format.h). The writes are the kernel's to put on the disk (there
// is no fsync): a power loss or a crash of the whole system may take the last seconds, and what
// is left is still a prefix that plays. A pipe is refused when the file is opened: the header is
// written again at the start. Nothing is allocated after the file is opened.
#pragma once

#include "demo/format.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Creates or empties `path` and writes the provisional header (display 0 x 0: a recording that
// ends before the game began says so). False with "cannot write: reason" in `error`, at once for
// a pipe (with a reader or without: the open does not wait for one).
bool recorder_open(const char* path, std::string* error);

// Writes the real header over the provisional one, at once.
void recorder_set_header(const DemoHeader& header);

void recorder_event(const DemoEvent& event);
void recorder_seed(uint32_t value);  // one GetTickCount reading
void recorder_clock(uint32_t value); // one sprite clock reading
// A frame's key snapshot: closes the frame and writes it out.
void recorder_keys(const uint16_t* keys, size_t count);

// Completes the file: the runs still open, the end marker with `final_state`, the header again.
// Only write(2), pwrite(2) and close(2), so a fatal signal's handler may call it. After a write
// error nothing more is written: the file stays a clean prefix that plays.
void recorder_complete(uint64_t final_state);

// True once a write has failed; `error_number` gets the first failure's errno.
bool recorder_failed(int* error_number);

// Closes the file (without completing it) and forgets the recording.
void recorder_reset();

// The real game recording a session in a child process of its own (the game keeps its state in
// globals), and what a recording's frames held.
#pragma once

#include "demo/format.h"
#include "platform/joystick.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Starts the game in `dir` with its pad readings from `source`, recording to "run.kvd" and its
// frame hashes to "recorded.txt", until the session ends. The child's exit status (the demo's
// own), 100 + a signal that ended it, or -1 when it could not be run. A game that never ends is
// ended by an alarm after a minute, not left to hang the test.
int record_in_child(const std::string& dir, const PadSource* source);

// The keys held in `frame` of `demo`, in the order they were recorded.
std::vector<uint16_t> keys_of(const Demo& demo, size_t frame);

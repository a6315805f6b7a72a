// "speed.ini": how far the ship moves per frame for each arrow key.
#pragma once

extern int reg_move_up, reg_move_down, reg_move_left, reg_move_right;

#include <cstddef>

// The largest "speed.ini" read (the real one is under 100 bytes).
constexpr size_t kSpeedIniMaxBytes = 4096;

// Reads "speed.ini": the four steps, in the order up, down, left, right. A step that cannot be
// read stops the reading; it and the ones after it keep their values (0 at start). A file larger
// than kSpeedIniMaxBytes is not read: after one line on standard error all four keep theirs.
void get_move();

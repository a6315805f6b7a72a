// "speed.ini": how far the ship moves per frame for each arrow key.
#pragma once

#include <cstdio>

extern int reg_move_up, reg_move_down, reg_move_left, reg_move_right;

// Reads "speed.ini": the four steps, in the order up, down, left, right. A step that cannot be
// read stops the reading; it and the ones after it keep their values (0 at start).
void get_move();

// Reads one decimal integer with an optional sign from a settings file, skipping white space
// before it, the way "%d" does. Values beyond the range of int saturate instead of wrapping.
// False (nothing stored) at the end of the file or when the next token is not a number.
bool read_setting_int(FILE* f, int& out);

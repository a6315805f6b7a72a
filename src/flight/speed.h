// "speed.ini": how far the ship moves per frame for each arrow key.
#pragma once

extern int reg_move_up, reg_move_down, reg_move_left, reg_move_right;

// Reads "speed.ini": the four steps, in the order up, down, left, right. A step that cannot be
// read stops the reading; it and the ones after it keep their values (0 at start).
void get_move();

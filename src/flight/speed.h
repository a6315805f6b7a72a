// "speed.ini": how far the ship moves per frame for each arrow key.
#pragma once

extern int reg_move_up, reg_move_down, reg_move_left, reg_move_right;

// Reads "speed.ini": the four steps, in the order up, down, left, right.
void get_move();

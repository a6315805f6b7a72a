// "speed.ini": how far the ship moves per frame for each arrow key.
#pragma once

extern int reg_move_up, reg_move_down, reg_move_left, reg_move_right;

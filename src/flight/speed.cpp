#include "flight/speed.h"

int reg_move_up, reg_move_down, reg_move_left, reg_move_right;

void get_move() {}

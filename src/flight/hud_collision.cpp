#include "flight/hud_collision.h"

hud_col HCol[100];
int num_col = 0;

void get_hcol() {}

void check_hcol() {}

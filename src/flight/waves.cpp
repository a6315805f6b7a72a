#include "flight/waves.h"

Kam_Enemy tenemy[4];
int endraw[4];

void init_enemy() {}
void check_enemy() {}
void add_enemy() {}

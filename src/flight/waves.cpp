#include "flight/waves.h"

Kam_Enemy tenemy[4];
int endraw[4];

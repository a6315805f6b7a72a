// The enemies of the flight: loading, hits and returns.
#pragma once

#include "flight/kam_enemy.h"

extern Kam_Enemy tenemy[4];
extern int endraw[4]; // whether the matching enemy is in play

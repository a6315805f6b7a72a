// The enemies of the flight: loading, hits and returns.
#pragma once

#include "flight/kam_enemy.h"

extern Kam_Enemy tenemy[4];
extern int endraw[4]; // whether the matching enemy is in play

// Loads the three enemies from "data/enemy/kam" (start-up).
void init_enemy();
// Tests the enemies against the shots and the ship, and sends back those that left the area.
void check_enemy();
// Brings every enemy that is out of play back in at a new start position.
void add_enemy();

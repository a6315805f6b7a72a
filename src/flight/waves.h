// The enemies of the flight: loading, hits and returns.
#pragma once

#include "flight/kam_enemy.h"

extern Kam_Enemy tenemy[4];
extern int endraw[4]; // whether the matching enemy is in play

// Frames that each enemy's dying look has been on the screen. The first frame counted is the
// first frame whose `update` drew the dying look, that is the frame after the killing hit or
// ram; `check_enemy` counts it. When the count reaches kDyingFrames, the enemy's `endraw` goes
// to 0 in that same frame, so `add_enemy` resets it and places it anew.
extern int endie[4];
constexpr int kDyingFrames = 45;

// Loads the three enemies from "data/enemy/kam" (start-up).
void init_enemy();
// Tests the enemies against the shots and the ship, sends back those that left the area and
// brings back those whose explosion is over.
void check_enemy();
// Brings every enemy that is out of play back in at a new start position.
void add_enemy();

// Spent casings and smoke drifting down from the guns.
#pragma once

#include "engine/csprite.h"

constexpr int kBrassSlots = 100;
constexpr int kSmokeSlots = 100;

extern CSpriteBase cannon_brassb, smokebase;
extern CSprite cannon_brass[kBrassSlots];
extern int cbrass_draw[kBrassSlots], cbrass_spd[kBrassSlots], cbrass_add_strafe_frame[kBrassSlots],
    cur_cbrass_strafe_frame[kBrassSlots], cbrass_strafe_spd[kBrassSlots];
extern CSprite smoke[kSmokeSlots];
extern int smoke_draw[kSmokeSlots], smoke_spd[kSmokeSlots], smoke_add_strafe_frame[kSmokeSlots],
    cur_smoke_strafe_frame[kSmokeSlots], smoke_strafe_spd[kSmokeSlots], smoke_end[kSmokeSlots];

// Loads the casing and smoke frame sets and attaches the 200 sprites (start-up).
void load_brasses();
// One casing from gun `s` (0 or 1) of an autocannon shot.
void add_cannon_brass(int s);
// Moves, draws and retires the casings / the smoke puffs; once per flight frame.
void update_cannon_brass();
// A burst of smoke from a Hydra launch: every free puff slot at once.
void add_smoke();
void update_smoke();

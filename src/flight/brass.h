// Spent casings and smoke drifting down from the guns.
#pragma once

#include "engine/csprite.h"

extern CSpriteBase cannon_brassb, smokebase;
extern CSprite cannon_brass[100];
extern int cbrass_draw[100], cbrass_spd[100], cbrass_add_strafe_frame[100],
    cur_cbrass_strafe_frame[100], cbrass_strafe_spd[100];
extern CSprite smoke[100];
extern int smoke_draw[100], smoke_spd[100], smoke_add_strafe_frame[100],
    cur_smoke_strafe_frame[100], smoke_strafe_spd[100], smoke_end[100];

// Loads the casing and smoke frame sets and attaches the 200 sprites (start-up).
void load_brasses();
// One casing from gun `s` (0 or 1) of an autocannon shot.
void add_cannon_brass(int s);
// Moves, draws and retires the casings / the smoke puffs; once per flight frame.
void update_cannon_brass();
// A burst of smoke from a Hydra launch: every free puff slot at once.
void add_smoke();
void update_smoke();

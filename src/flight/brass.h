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

// The cockpit frame, the weapon pictures and the readouts.
#pragma once

#include "engine/csprite.h"

extern CSpriteBase hud_ACbase, hud_HYDRAbase, hud_BUSHWHACKERbase, hud_SONICAbase, hud_FRAMEbase;
extern CSprite hud_AC, hud_HYDRA, hud_BUSHWHACKER, hud_SONICA, hud_FRAME;

// Draws the cockpit frame, the weapon picture and the readouts, over everything else.
void Draw_Hud();

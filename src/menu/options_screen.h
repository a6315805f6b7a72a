// The options screen: music and sound-effect volumes.
#pragma once

#include "engine/csprite.h"

// Laid out where the title menu has its title and entries.
extern float opt_hx, opt_hy, opt_mvx, opt_mvy, opt_svx, opt_svy, opt_bx, opt_by;
extern CSpriteBase opt_headb, opt_mvolb, opt_svolb, opt_backb;
extern CSprite opt_head, opt_mvol, opt_svol, opt_back;

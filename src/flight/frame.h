// The flight's frame: moves, draws and shows the whole scene once per pass of the loop.
#pragma once

#include "engine/csprite.h"

extern CSpriteBase damagedbase; // the damage picture drawn over the ship at low hull
extern CSprite damaged;

// One frame of the flight: everything moves, is drawn, and the display is flipped.
void DrawScene();

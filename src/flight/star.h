// The two layers of stars falling down the screen.
#pragma once

#include "engine/csprite.h"

struct star {
    int x, y;  // top left corner, pixels
    int speed; // pixels fallen per frame
};

extern star farstar[15], closestar[15];
extern CSpriteBase fstarbase, cstarbase;
extern CSprite fstar[15], cstar[15];

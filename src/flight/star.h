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

// A star scattered anywhere over the 800 x 600 field (start-up), or put back at the top row.
void setfarstar(star& s);
void setclosestar(star& s);
void resetfarstar(star& s);
void resetclosestar(star& s);

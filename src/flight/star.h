// The two layers of stars falling down the screen.
#pragma once

#include "engine/csprite.h"

struct star {
    int x, y;  // top left corner, pixels
    int speed; // pixels fallen per frame
};

constexpr int kStarsPerLayer = 15;

extern star farstar[kStarsPerLayer], closestar[kStarsPerLayer];
extern CSpriteBase fstarbase, cstarbase;
extern CSprite fstar[kStarsPerLayer], cstar[kStarsPerLayer];

// A star scattered anywhere over the 800 x 600 field (start-up), or put back at the top row.
void setfarstar(star& s);
void setclosestar(star& s);
void resetfarstar(star& s);
void resetclosestar(star& s);

// The frame's fall step: both layers fall, stars past row 600 come back at the top, and the far
// layer is drawn (the bottom layer of the picture).
void star_fall_step();
// The close layer, drawn over the ship.
void draw_close_stars();

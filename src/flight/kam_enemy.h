// The enemy ship: flies straight across the play field and rams the player.
#pragma once

#include "engine/csprite.h"

class Kam_Enemy {
  public:
    char direc[100]; // path buffer; after loading, the path of the stats file
    int hp;          // hit points left
    int spd;         // pixels per frame along each axis the direction uses
    int dir;         // direction code 0 to 7
    int x, y;        // top left corner, screen pixels
    int bhp;         // hit points restored at every return
    int fmode;       // 0 normal, 1 hit, 2 dying
    CSpriteBase base, diebase, hitbase;
    CSprite nor, die, hit;
};

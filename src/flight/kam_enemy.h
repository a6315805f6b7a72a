// The enemy ship: flies straight across the play field and rams the player.
#pragma once

#include "engine/csprite.h"

#include <cstddef>

// The largest "stats.ini" read (the real one is some 160 bytes); a larger one is not read, and
// the enemy keeps its numbers as for a file whose first value is broken, after one line on
// standard error (once, however many enemies load it).
constexpr size_t kEnemyStatsMaxBytes = 4096;

class Kam_Enemy {
  public:
    // Loads the three looks from `f` ("norm", "die", "hit"), reads "stats.ini" and logs the
    // three paths to "enemyload.txt". A directory name too long for `direc` (over 89
    // characters) loads nothing and leaves the log empty.
    void Init(const char* f, SDL_Surface* scr);
    void place();                 // a start position outside the screen, by direction
    void move();                  // one frame's straight step
    void update();                // move, then draw the current look; a hit look lasts one frame
    int collide_with(CSprite sp); // 1 when the current look's sprite hits `sp`
    int getx();
    int gety();
    int gethp();
    void addhp(int amount);
    void make_mode(int nfmode); // 2 from another mode starts the explosion at its flash
    int getmode();
    void reset(); // hit points back, normal look, placed anew
    void Set(int nx, int ny);
    void Draw();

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

// The title menu: new game, load game, options, quit, over its own starfield.
#pragma once

#include "engine/csprite.h"

extern int menu_cur; // 0 new game, 1 load, 2 options, 3 quit
extern int T_OR_O;   // 0 the title menu, 1 the options screen

extern float tpx, tpy, ngx, ngy, lgx, lgy, opx, opy, qgx, qgy;
extern CSpriteBase titleb, ngb, sngb, lgb, slgb, opb, sopb, qgb, sqgb;
extern CSprite title, ng, sng, lg, slg, op, sop, qg, sqg;

extern CSprite ns[15], fs[15];
extern float nsx[15], nsy[15], fsx[15], fsy[15];
extern int ns_spd[15], fs_spd[15];
extern CSprite MShip[2];

// Frames an arrow key waits before it moves the cursor again, and that Enter waits after it has
// opened the options screen.
constexpr int kMenuKeyPause = 10;

// The shortest menu frame, in milliseconds. The menu counts its key pauses in frames, so on a
// display whose flip does not wait for the screen's refresh it would run hundreds of frames a
// second, and one ordinary press of Enter would open the options screen and close it again.
// 16 ms is one refresh of a 60 Hz screen, where a flip that waits paces the menu the same way.
// 0 lets it run as fast as the display flips (tests, the timedemo).
extern int menu_frame_ms;

// The clock and the wait the menu paces itself with (SDL_GetTicks and platform/ticks.h's wait_ms,
// which a termination signal cuts short); tests put their own in, null puts these back.
using MenuClock = Uint32 (*)();
using MenuWait = void (*)(Uint32 ms);
void set_menu_timing_for_tests(MenuClock clock, MenuWait wait);

// Shows the title menu (and its options screen) until the player starts a game (done = 0, the
// menu music stopped) or ends the program (done = 1, the menu music still playing). Plays the
// menu music from its start; the stars get new places at every visit.
void Menu();

// Loads the menu's and the options screen's pictures and places them (start-up, once the display
// exists and before the flight's pictures are loaded).
void init_menu_stuff();
// The menu's own starfield: new positions and speeds, and one frame of its fall.
void set_menu_stars();
void draw_menu_stars();

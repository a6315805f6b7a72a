// The state shared across the game: the ship, the font, the tuning from "Options.ini", the music
// and the volumes. The display surface `screen` belongs to the engine (engine/display.h).
// Every other module keeps its own globals in its own header.
#pragma once

#include "engine/csprite.h"
#include "engine/display.h"
#include "engine/font.h"
#include "platform/sound_library.h"

#include <SDL.h>

extern float x;     // the ship's left edge, pixels
extern float y;     // the ship's top edge, pixels, growing downwards
extern int pfmode;  // 0 turning left, 1 straight, 2 turning right
extern int shield;  // 0 to 100
extern int hp;      // hull, 0 to 100
extern int Weap;    // 0 autocannon, 1 Hydra, 2 Bushwhacker, 3 Sonica
extern int done;    // 1 ends the program
extern int cur_res; // display-size index 0..5 for widths 320, 640, 800, 1024, 1152, 1280
extern SDLFont* font;
extern int frameskip;           // milliseconds waited near the start of every flight frame
extern int bushwhackerHoldFire; // frames between two Bushwhacker shots
extern int hydraHoldFire;       // frames between two Hydra launches
extern int sonicaHoldFire;      // frames between two Sonica blasts
extern int tfired[3];           // shots fired: autocannon, Hydra, Bushwhacker
extern FMUSIC_MODULE* song[6];
extern int cur_song;
extern int music_change_frame; // frames left before the music keys act again
extern int mvol;               // music volume, 0 to 240
extern int svol;               // sound-effect volume, 0 to 255

// The ship: straight, turning left, turning right.
extern CSprite player, playertl, playertr;
extern CSpriteBase playerbase, playertlbase, playertrbase;

// The ship sprite of the current attitude (`pfmode`): `playertl`, `player` or `playertr`; null
// for an attitude the ship does not have, which shows no ship and fires no shot.
CSprite* ship_sprite();

/*
 * Defines the shared game state with its start values, and maps the ship's attitude to its sprite.
 */
#include "game/game_state.h"

float x = 320.0f;
float y = 240.0f;
int pfmode = 1;
int shield = 100;
int hp = 100;
int Weap = 0;
int done = 0;
// Index 2 is the 800-pixel-wide display mode.
int cur_res = 2;
SDLFont* font = nullptr;
int frameskip = 0;
int bushwhackerHoldFire = 0;
int hydraHoldFire = 0;
int sonicaHoldFire = 0;
int tfired[3] = {0, 0, 0};
FMUSIC_MODULE* song[6] = {};
int cur_song = 0;
int music_change_frame = 0;
// Both volumes start at the top of their ranges.
int mvol = 240;
int svol = 255;

CSprite player, playertl, playertr;
CSpriteBase playerbase, playertlbase, playertrbase;

CSprite* ship_sprite() {
    switch (pfmode) {
    case 0:
        return &playertl;
    case 1:
        return &player;
    case 2:
        return &playertr;
    default:
        return nullptr;
    }
}

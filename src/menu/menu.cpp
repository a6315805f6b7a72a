#include "menu/menu.h"

#include "game/game_state.h"
#include "game/sound.h"

int menu_cur = 0;
int T_OR_O = 0;

float tpx = 123.0f, tpy = 23.0f;
float ngx = 224.0f, ngy = 252.0f;
float lgx = 224.0f, lgy = 307.0f;
float opx = 224.0f, opy = 362.0f;
float qgx = 224.0f, qgy = 417.0f;
CSpriteBase titleb, ngb, sngb, lgb, slgb, opb, sopb, qgb, sqgb;
CSprite title, ng, sng, lg, slg, op, sop, qg, sqg;

CSprite ns[15], fs[15];
float nsx[15], nsy[15], fsx[15], fsy[15];
int ns_spd[15], fs_spd[15];
CSprite MShip[2];

void Menu() {
    start_menu_music();
    // Until the title screen exists the menu starts the flight at once.
    if (done == 0) {
        stop_menu_music();
    }
}

void init_menu_stuff() {}
void set_menu_stars() {}
void draw_menu_stars() {}

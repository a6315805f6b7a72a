#include "flight/frame.h"

#include "flight/brass.h"
#include "flight/hud.h"
#include "flight/hud_collision.h"
#include "flight/shots.h"
#include "flight/star.h"
#include "flight/waves.h"
#include "flight/weapons.h"
#include "game/game_state.h"
#include "game/sound.h"
#include "platform/ticks.h"

#include <cstdlib>

CSpriteBase damagedbase;
CSprite damaged;

namespace {

void pause_for_frameskip() {
    // A negative delay in "Options.ini" means no delay, not a wait of some 49 days.
    SDL_Delay(frameskip > 0 ? static_cast<Uint32>(frameskip) : 0);
}

void clear_screen() {
    if (screen) {
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    }
}

// Every random number of this frame, and of the next pass's input step, follows from the tick
// count here; whoever fixes the tick source replays them all.
void reseed() {
    std::srand(GetTickCount());
}

// The ship of the current attitude; an attitude the ship does not have shows no ship.
void draw_ship() {
    switch (pfmode) {
    case 0:
        playertl.draw();
        break;
    case 1:
        player.draw();
        break;
    case 2:
        playertr.draw();
        break;
    default:
        break;
    }
}

void draw_damage() {
    if (hp < kDamagedBelowHp) {
        damaged.set(x, y);
        damaged.draw();
    }
}

// Only the first three enemy records fly; the fourth is spare.
void run_enemies() {
    tenemy[0].update();
    tenemy[1].update();
    tenemy[2].update();
}

} // namespace

void DrawScene() {
    check_hcol();          //  1 the cockpit frame pushes the ship back
    pause_for_frameskip(); //  2
    mod_mcf();             //  3 the music keys' lock runs down
    clear_screen();        //  4
    reseed();              //  5
    cannon_reload_step();  //  6
    star_fall_step();      //  7 far stars: the bottom layer
    update_cannon_brass(); //  8 casings, then smoke, under the ship
    update_smoke();
    draw_ship();        //  9
    draw_damage();      // 10
    draw_close_stars(); // 11 over the ship
    cannon_echo_step(); // 12
    run_enemies();      // 13
    check_enemy();      // 14 hits, then the enemies that come back
    add_enemy();
    move_shots_step();    // 15 the play field holds the ship; shots fly and leave
    draw_shots_step();    // 16 over the enemies
    sonica_effect_step(); // 17 over the shots
    other_reloads_step(); // 18
    Draw_Hud();           // 19 over everything
    present_frame();      // 20
}

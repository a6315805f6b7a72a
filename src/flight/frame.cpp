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
#include "engine/display.h"
#include "platform/ticks.h"

#include <cstdlib>

CSpriteBase damagedbase;
CSprite damaged;

namespace {

void pause_for_frameskip() {
    // A negative delay in "Options.ini" means no delay, not a wait of some 49 days. No delay
    // makes no call at all: a wait of 0 still sleeps, for the kernel's timer slack at least,
    // and on a busy machine hands the core to whoever else is waiting, which is not running at
    // full speed.
    if (frameskip > 0) {
        wait_ms(static_cast<uint32_t>(frameskip));
    }
}

void clear_screen() {
    if (screen) {
        fill_surface(screen, SDL_MapRGB(screen->format, 0, 0, 0));
    }
}

// Every random number of this frame, and of the next pass's input step, follows from the tick
// count here; whoever fixes the tick source replays them all.
void reseed() {
    std::srand(GetTickCount());
}

// The ship of the current attitude; an attitude the ship does not have shows no ship.
void draw_ship() {
    if (CSprite* ship = ship_sprite()) {
        ship->draw();
    }
}

void draw_damage() {
    if (hp < kDamagedBelowHp) {
        damaged.set(x, y);
        damaged.draw();
    }
}

// 8: casings, then smoke, under the ship.
void brass_and_smoke() {
    update_cannon_brass();
    update_smoke();
}

// 13: only the first three enemy records fly; the fourth is spare.
void fly_enemies() {
    tenemy[0].update();
    tenemy[1].update();
    tenemy[2].update();
}

// 14: hits, then the enemies that come back.
void hits_and_waves() {
    check_enemy();
    add_enemy();
}

} // namespace

// The order of the steps is the layering of the picture, from the far stars at the bottom to the
// HUD on top.
const FrameStep kFrameSteps[kFrameStepCount] = {
    // 1: the cockpit frame pushes the ship back; 2: the pause; 3: the music keys' lock.
    {"limits", check_hcol},
    {"pause", pause_for_frameskip},
    {"music_lock", mod_mcf},
    {"clear", clear_screen},
    {"reseed", reseed},
    {"cannon_reload", cannon_reload_step},
    // 7: both star layers fall; the far one is drawn, the bottom layer of the picture.
    {"far_stars", star_fall_step},
    {"brass_and_smoke", brass_and_smoke},
    // 9, 10, 11: the ship, its damage, and the close stars over them.
    {"ship", draw_ship},
    {"damage", draw_damage},
    {"close_stars", draw_close_stars},
    {"echoes", cannon_echo_step},
    {"enemies", fly_enemies},
    {"hits_and_waves", hits_and_waves},
    // 15: the play field holds the ship; the shots fly and leave. 16: shots over the enemies.
    {"shot_flight", move_shots_step},
    {"shots", draw_shots_step},
    // 17: the Sonica's blast over the shots; 18: the reloads of the end of the frame.
    {"sonica", sonica_effect_step},
    {"reloads", other_reloads_step},
    // 19: the HUD over everything; 20: the finished picture is shown.
    {"hud", Draw_Hud},
    {"present", present_frame},
};

void DrawScene() {
    for (const FrameStep& step : kFrameSteps) {
        step.run();
    }
}

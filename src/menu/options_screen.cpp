#include "menu/options_screen.h"

#include "game/game_state.h"
#include "game/sound.h"
#include "menu/menu.h"

// The menu's positions are constants, initialised before any copy below is made.
float opt_hx = tpx, opt_hy = tpy;
float opt_mvx = ngx, opt_mvy = ngy;
float opt_svx = lgx, opt_svy = lgy;
float opt_bx = qgx, opt_by = qgy;
CSpriteBase opt_headb, opt_mvolb, opt_svolb, opt_backb;
CSprite opt_head, opt_mvol, opt_svol, opt_back;

namespace {

constexpr int kMaxEffectVolume = 255;
constexpr int kMaxMusicVolume = 240;

// One step of a volume, undone when it would leave 0..top.
void step(int& volume, int by, int top) {
    volume += by;
    if (volume < 0 || volume > top) {
        volume -= by;
    }
}

// Every step of the effect volume is heard: the shot sound plays at the new level, also when
// the step was undone at an end, so a held key keeps sounding at the limit.
void step_effects(int by) {
    step(svol, by, kMaxEffectVolume);
    apply_effect_volume();
    FSOUND_PlaySound(FSOUND_FREE, gun1);
}

void step_music(int by) {
    step(mvol, by, kMaxMusicVolume);
    apply_music_volume();
}

void draw_value(CSprite& label, int value) {
    int vx = 0, vy = 0;
    options_value_position(label, vx, vy);
    drawString(screen, font, vx, vy, "%d", value);
}

} // namespace

void options_value_position(CSprite& label, int& vx, int& vy) {
    vx = static_cast<int>(label.getx()) + 10 + label.getw();
    vy = static_cast<int>(label.gety()) + label.geth() / 2;
}

void draw_options_screen() {
    opt_mvol.draw();
    opt_svol.draw();
    opt_back.draw();
    draw_value(opt_mvol, mvol);
    draw_value(opt_svol, svol);
}

void options_volume_keys(const Uint8* keys) {
    if (keys[SDLK_MINUS]) {
        step_effects(-1);
    }
    if (keys[SDLK_PLUS] || keys[SDLK_EQUALS]) {
        step_effects(+1);
    }
    if (keys[SDLK_KP_MINUS]) {
        step_music(-1);
    }
    if (keys[SDLK_KP_PLUS]) {
        step_music(+1);
    }
}

void leave_options_screen() {
    T_OR_O = 0;
    apply_volumes();
}

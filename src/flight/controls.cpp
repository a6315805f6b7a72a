#include "flight/controls.h"

#include "flight/speed.h"
#include "flight/weapons.h"
#include "game/game_state.h"
#include "game/pad_settings.h"
#include "game/sound.h"
#include "platform/input.h"
#include "platform/paths.h"

#include <SDL.h>

namespace {

// What left Shift adds to each arrow's step. Diving away is quicker than climbing.
constexpr float kShiftUp = 5.0f;
constexpr float kShiftDown = 10.0f;
constexpr float kShiftSide = 8.0f;

constexpr SDLKey kMusicKeys[kSongCount] = {SDLK_KP1, SDLK_KP2, SDLK_KP3,
                                           SDLK_KP4, SDLK_KP5, SDLK_KP6};

void take_events() {
    SDL_Event event;
    while (input_poll_event(&event)) {
        // Ending the program still lets this frame finish: the keys below act and it is drawn.
        if (event.type == SDL_QUIT) {
            done = 1;
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
            done = 1;
        }
    }
}

void move_up(float step) {
    y -= step;
    player.yadd(-step);
}

void move_down(float step) {
    y += step;
    player.yadd(step);
}

void move_left(float step) {
    x -= step;
    pfmode = 0;
    playertl.xadd(-step);
}

void move_right(float step) {
    x += step;
    pfmode = 2;
    playertr.xadd(step);
}

// Not limited here: the frame holds the ship inside the cockpit and the play field.
void move_ship(const Uint8* keys) {
    if (keys[SDLK_UP]) {
        move_up(static_cast<float>(reg_move_up));
    }
    if (keys[SDLK_DOWN]) {
        move_down(static_cast<float>(reg_move_down));
    }
    if (keys[SDLK_LEFT]) {
        move_left(static_cast<float>(reg_move_left));
    }
    if (keys[SDLK_RIGHT]) {
        move_right(static_cast<float>(reg_move_right));
    }
    if (keys[SDLK_LSHIFT]) {
        if (keys[SDLK_UP]) {
            move_up(kShiftUp);
        }
        if (keys[SDLK_DOWN]) {
            move_down(kShiftDown);
        }
        if (keys[SDLK_LEFT]) {
            move_left(kShiftSide);
        }
        if (keys[SDLK_RIGHT]) {
            move_right(kShiftSide);
        }
    }
}

// Each weapon keeps its own reload and ammunition, so holding Space fires at its own rate.
void fire(const Uint8* keys) {
    if (!keys[SDLK_SPACE]) {
        return;
    }
    switch (Weap) {
    case 0:
        addCannon();
        break;
    case 1:
        addHydra();
        break;
    case 2:
        addBushwhacker();
        break;
    case 3:
        useSonica();
        break;
    default:
        break;
    }
}

// After firing, so a new weapon first fires in the next frame.
void choose_weapon(const Uint8* keys) {
    if (keys[SDLK_1]) {
        Weap = 0;
    }
    if (keys[SDLK_2]) {
        Weap = 1;
    }
    if (keys[SDLK_3]) {
        Weap = 2;
    }
    if (keys[SDLK_4]) {
        Weap = 3;
    }
}

// The first held key that changes the song locks the others out, so only the lowest acts.
void choose_song(const Uint8* keys) {
    for (int i = 0; i < kSongCount; ++i) {
        if (keys[kMusicKeys[i]]) {
            select_song(i);
        }
    }
}

// D and F wear down and mend the shield, then the hull once the shield is at its end.
void test_keys(const Uint8* keys) {
    if (keys[SDLK_d]) {
        if (shield > 0) {
            shield -= 1;
        } else if (hp > 0) {
            hp -= 1;
        }
    }
    if (keys[SDLK_f]) {
        if (shield < 100) {
            shield += 1;
        } else if (hp < 100) {
            hp += 1;
        }
    }
}

// The surface still holds the last frame shown; this frame is not drawn yet.
void screenshot() {
    if (!screen) {
        return;
    }
    SDL_RWops* rw = open_rw("Dump.bmp", "wb");
    if (rw) {
        SDL_SaveBMP_RW(screen, rw, 1);
    }
}

} // namespace

bool input_step() {
    set_pad_screen(PadScreen::kFlight);
    take_events();
    const Uint8* keys = input_key_state();
    if (!keys) {
        return false;
    }
    move_ship(keys);
    fire(keys);
    choose_weapon(keys);
    choose_song(keys);
    test_keys(keys);
    if (keys[SDLK_F1]) {
        screenshot();
    }
    if (keys[SDLK_F2]) {
        stop_current_song();
        return true;
    }
    return false;
}

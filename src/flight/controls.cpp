#include "flight/controls.h"

#include "game/game_state.h"
#include "platform/input.h"

#include <SDL.h>

bool input_step() {
    SDL_Event event;
    while (input_poll_event(&event)) {
        if (event.type == SDL_QUIT) {
            done = 1;
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
            done = 1;
        }
    }
    // One key snapshot per frame, as the finished step takes it.
    input_key_state();
    return false;
}

/*
 * Drains SDL's event queue; a quit event or an Escape press sets the shared `done` flag. It
 * returns false.
 */
#include "app/controls.h"

#include "game/game_state.h"

#include <SDL.h>

bool input_step() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            done = 1;
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
            done = 1;
        }
    }
    return false;
}

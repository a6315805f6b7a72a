// The engine's one way onto a surface.
#pragma once

#include <SDL.h>

// Blits `part` of `src` (null: the whole picture) onto `dst` with its top left corner at (x, y).
// What falls outside the target is clipped by SDL.
inline void blit_at(SDL_Surface* src, SDL_Rect* part, SDL_Surface* dst, Sint16 x, Sint16 y) {
    SDL_Rect dest = {x, y, 0, 0};
    SDL_UpperBlit(src, part, dst, &dest);
}

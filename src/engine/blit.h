// The engine's one way onto a surface.
#pragma once

#include <SDL.h>

// Blits `part` of `src` (null: the whole picture) onto `dst` with its top left corner at (x, y).
// SDL's rectangles hold 16-bit positions, so a position given in full is looked at first: what
// lies wholly outside the target is not drawn at all, rather than cut to 16 bits and wrapped
// round onto it. What remains is clipped by SDL.
inline void blit_at(SDL_Surface* src, SDL_Rect* part, SDL_Surface* dst, long long x, long long y) {
    if (!src || !dst) {
        return;
    }
    const long long w = part ? part->w : src->w;
    const long long h = part ? part->h : src->h;
    if (x >= dst->w || y >= dst->h || x + w <= 0 || y + h <= 0) {
        return;
    }
    // Now -w < x < dst->w: in range for every picture narrower than 32768 pixels; a wider one is
    // pinned to the range rather than wrapped.
    auto pin = [](long long v) {
        return static_cast<Sint16>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
    };
    SDL_Rect dest = {pin(x), pin(y), 0, 0};
    SDL_UpperBlit(src, part, dst, &dest);
}

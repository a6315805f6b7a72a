#include "engine/display.h"

#include <algorithm>
#include <cstring>

SDL_Surface* screen = nullptr;

namespace {

PresentHook present_hook = nullptr;
PresentedHook presented_hook = nullptr;

} // namespace

void set_present_hook(PresentHook hook) {
    present_hook = hook;
}

void set_presented_hook(PresentedHook hook) {
    presented_hook = hook;
}

void present_frame() {
    if (present_hook) {
        present_hook(screen);
    }
    SDL_Flip(screen);
    if (presented_hook) {
        presented_hook();
    }
}

void fill_surface(SDL_Surface* s, Uint32 colour) {
    if (!s) {
        return;
    }
    if (!s->pixels || SDL_MUSTLOCK(s) || s->format->BytesPerPixel != 4) {
        SDL_FillRect(s, nullptr, colour);
        return;
    }
    const int x0 = std::max<int>(s->clip_rect.x, 0);
    const int y0 = std::max<int>(s->clip_rect.y, 0);
    const int x1 = std::min<int>(s->clip_rect.x + s->clip_rect.w, s->w);
    const int y1 = std::min<int>(s->clip_rect.y + s->clip_rect.h, s->h);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    Uint8* first = static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y0) * s->pitch;
    const size_t row_bytes = static_cast<size_t>(x1 - x0) * 4;
    if (colour == 0 && row_bytes == static_cast<size_t>(s->pitch)) {
        // Whole rows of zeros: one sweep.
        std::memset(first, 0, row_bytes * static_cast<size_t>(y1 - y0));
        return;
    }
    for (int y = y0; y < y1; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(first + static_cast<size_t>(y - y0) * s->pitch);
        std::fill(row + x0, row + x1, colour);
    }
}

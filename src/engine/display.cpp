#include "engine/display.h"

#include <algorithm>
#include <cstddef>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

namespace {

// Writes `colour` into `n` pixels from `p` on, through the cache. Sixteen bytes a store where
// the machine can: a library's fill may turn a long one into a single string instruction or
// stores past the cache, which a later reader pays for.
void fill_pixels(Uint32* p, size_t n, Uint32 colour) {
    size_t i = 0;
#ifdef __SSE2__
    const __m128i v = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 16 <= n; i += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 4), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 8), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 12), v);
    }
    for (; i + 4 <= n; i += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
    }
#endif
    for (; i < n; ++i) {
        p[i] = colour;
    }
}

} // namespace

void fill_surface(SDL_Surface* s, Uint32 colour) {
    if (!s) {
        return;
    }
    if (!s->pixels || SDL_MUSTLOCK(s) || s->format->BytesPerPixel != 4 || s->pitch % 4 != 0) {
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
    const size_t row = static_cast<size_t>(x1 - x0);
    if (row * 4 == static_cast<size_t>(s->pitch)) {
        // Whole rows, one after another: one sweep.
        fill_pixels(reinterpret_cast<Uint32*>(first), row * static_cast<size_t>(y1 - y0), colour);
        return;
    }
    for (int y = y0; y < y1; ++y) {
        Uint32* pixels = reinterpret_cast<Uint32*>(first + static_cast<size_t>(y - y0) * s->pitch);
        fill_pixels(pixels + x0, row, colour);
    }
}

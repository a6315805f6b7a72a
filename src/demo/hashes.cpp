#include "demo/hashes.h"

#include "demo/format.h"
#include "game/game_state.h"
#include "platform/paths.h"

#include <cstdio>
#include <cstring>

uint64_t frame_hash(SDL_Surface* surface) {
    uint64_t h = kFnvOffset;
    if (!surface) {
        return h;
    }
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    const SDL_PixelFormat* f = surface->format;
    const uint8_t* row = static_cast<const uint8_t*>(surface->pixels);
    const int bpp = f->BytesPerPixel;
    for (int y = 0; row && y < surface->h; ++y, row += surface->pitch) {
        if (bpp == 4) {
            const uint32_t mask = f->Rmask | f->Gmask | f->Bmask | f->Amask;
            for (int x = 0; x < surface->w; ++x) {
                uint32_t p;
                std::memcpy(&p, row + 4 * x, 4);
                p &= mask;
                h = fnv1a(h, &p, 4);
            }
        } else {
            h = fnv1a(h, row, static_cast<size_t>(surface->w) * bpp);
        }
    }
    if (locked) {
        SDL_UnlockSurface(surface);
    }
    return h;
}

uint64_t demo_settings_fingerprint() {
    uint64_t h = kFnvOffset;
    for (const char* name :
         {"speed.ini", "Framework.ini", "Hud Collision.ini", "data/enemy/kam/stats.ini"}) {
        h = fnv1a(h, name, std::strlen(name) + 1);
        FILE* f = open_file(name, "rb");
        if (!f) {
            h = fnv1a(h, "missing", 7);
            continue;
        }
        // Settings files are a few lines; a megabyte is more than any could sensibly hold.
        char buf[4096];
        size_t n, total = 0;
        while (total < (1u << 20) && (n = std::fread(buf, 1, sizeof buf, f)) > 0) {
            h = fnv1a(h, buf, n);
            total += n;
        }
        std::fclose(f);
    }
    const int reloads[3] = {bushwhackerHoldFire, hydraHoldFire, sonicaHoldFire};
    return fnv1a(h, reloads, sizeof reloads);
}

uint64_t demo_state_hash() {
    uint64_t h = kFnvOffset;
    const float pos[2] = {x, y};
    const int ints[] = {pfmode,    shield,    hp,        Weap,     done,
                        tfired[0], tfired[1], tfired[2], cur_song, music_change_frame,
                        mvol,      svol,      cur_res};
    h = fnv1a(h, pos, sizeof pos);
    return fnv1a(h, ints, sizeof ints);
}

/*
 * Computes the three FNV-1a hashes a demo run is checked by, each starting from kFnvOffset and
 * folding in bytes through fnv1a. The hashed data are a surface's visible pixels, the settings
 * files and reload times that change play, and a fixed list of game globals. Any change to what is
 * folded in, or in what order, changes every hash a demo has recorded.
 */
#include "demo/hashes.h"

#include "demo/format.h"
#include "flight/framework.h"
#include "flight/hud_collision.h"
#include "flight/kam_enemy.h"
#include "flight/speed.h"
#include "game/game_state.h"
#include "game/settings_file.h"

#include <cstdio>
#include <cstring>

uint64_t frame_hash(SDL_Surface* surface) {
    uint64_t h = kFnvOffset;
    // A null surface, or one whose pixels are null, hashes to the bare offset basis.
    if (!surface) {
        return h;
    }
    // Unlocked at the end only when this call's lock succeeded.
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
    struct File {
        const char* name;
        size_t limit;
    };
    const File files[] = {{"speed.ini", kSpeedIniMaxBytes},
                          {"Framework.ini", kFrameworkIniMaxBytes},
                          {"Hud Collision.ini", kHudCollisionIniMaxBytes},
                          {"data/enemy/kam/stats.ini", kEnemyStatsMaxBytes}};
    for (const File& file : files) {
        // The name is folded in with its NUL, which marks where the name ends and the contents
        // begin.
        h = fnv1a(h, file.name, std::strlen(file.name) + 1);
        // Read as the game reads it: within the file's limit, or not at all.
        SettingsFile text(file.name, file.limit);
        if (text.status() == SettingsFile::kOpen) {
            h = fnv1a(h, text.bytes().data(), text.bytes().size());
        } else if (text.status() == SettingsFile::kMissing) {
            // Separate markers keep a missing file, an unread one and an empty one from hashing
            // alike.
            h = fnv1a(h, "missing", 7);
        } else {
            h = fnv1a(h, "unread", 6);
        }
    }
    const int reloads[3] = {bushwhackerHoldFire, hydraHoldFire, sonicaHoldFire};
    return fnv1a(h, reloads, sizeof reloads);
}

uint64_t demo_state_hash() {
    uint64_t h = kFnvOffset;
    // Folded in as raw bytes in this order, so positions that differ in any bit hash differently.
    const float pos[2] = {x, y};
    const int ints[] = {pfmode,    shield,    hp,        Weap,     done,
                        tfired[0], tfired[1], tfired[2], cur_song, music_change_frame,
                        mvol,      svol,      cur_res};
    h = fnv1a(h, pos, sizeof pos);
    return fnv1a(h, ints, sizeof ints);
}

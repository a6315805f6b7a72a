#include "engine/picture.h"

#include "platform/paths.h"

#include <cstring>

namespace {

// The key as a pixel value of the loaded picture's own format. A paletted picture is keyed only
// on an entry that is the colour exactly: SDL_MapRGB would give the nearest entry, and a frame
// with no pure black would lose its darkest pixels to the default key.
bool key_in_source_format(const SDL_Surface* loaded, const ColourKey& key, Uint32* value) {
    const SDL_PixelFormat* f = loaded->format;
    if (f->palette) {
        for (int i = 0; i < f->palette->ncolors; ++i) {
            const SDL_Color& c = f->palette->colors[i];
            if (c.r == key.r && c.g == key.g && c.b == key.b) {
                *value = static_cast<Uint32>(i);
                return true;
            }
        }
        return false;
    }
    *value = SDL_MapRGB(loaded->format, key.r, key.g, key.b);
    return true;
}

Uint32 read_pixel(const SDL_Surface* s) {
    Uint32 v = 0;
    const Uint8* p = static_cast<const Uint8*>(s->pixels);
    switch (s->format->BytesPerPixel) {
    case 1:
        v = p[0];
        break;
    case 2: {
        Uint16 w;
        std::memcpy(&w, p, sizeof w);
        v = w;
        break;
    }
    case 3:
        v = SDL_BYTEORDER == SDL_LIL_ENDIAN ? (p[0] | p[1] << 8 | p[2] << 16)
                                            : (p[2] | p[1] << 8 | p[0] << 16);
        break;
    default:
        std::memcpy(&v, p, sizeof v);
        break;
    }
    return v;
}

void write_pixel(SDL_Surface* s, Uint32 v) {
    Uint8* p = static_cast<Uint8*>(s->pixels);
    switch (s->format->BytesPerPixel) {
    case 1:
        p[0] = static_cast<Uint8>(v);
        break;
    case 2: {
        Uint16 w = static_cast<Uint16>(v);
        std::memcpy(p, &w, sizeof w);
        break;
    }
    case 3:
        if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
            p[0] = static_cast<Uint8>(v);
            p[1] = static_cast<Uint8>(v >> 8);
            p[2] = static_cast<Uint8>(v >> 16);
        } else {
            p[2] = static_cast<Uint8>(v);
            p[1] = static_cast<Uint8>(v >> 8);
            p[0] = static_cast<Uint8>(v >> 16);
        }
        break;
    default:
        std::memcpy(p, &v, sizeof v);
        break;
    }
}

// The value a pixel of `loaded` takes in the display format, found by converting a one-pixel
// picture of the same format the same way the whole picture was converted. Mapping the key
// afresh in the display format is not the same: from a 5-6-5 picture the converted pixels carry
// an opaque top byte that SDL_MapRGB leaves 0, and 5-bit channels widen by scaling, so the key
// would match no pixel at all.
bool converted_value(SDL_Surface* loaded, Uint32 source_value, Uint32* value) {
    const SDL_PixelFormat* f = loaded->format;
    SDL_Surface* one = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, f->BitsPerPixel, f->Rmask,
                                            f->Gmask, f->Bmask, f->Amask);
    if (!one) {
        return false;
    }
    if (f->palette) {
        SDL_SetColors(one, f->palette->colors, 0, f->palette->ncolors);
    }
    SDL_LockSurface(one);
    write_pixel(one, source_value);
    SDL_UnlockSurface(one);
    SDL_Surface* converted = SDL_DisplayFormat(one);
    SDL_FreeSurface(one);
    if (!converted) {
        return false;
    }
    SDL_LockSurface(converted);
    *value = read_pixel(converted);
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

Sint32 le32(const Uint8* p) {
    return static_cast<Sint32>(static_cast<Uint32>(p[0]) | static_cast<Uint32>(p[1]) << 8 |
                               static_cast<Uint32>(p[2]) << 16 | static_cast<Uint32>(p[3]) << 24);
}

int le16(const Uint8* p) {
    return p[0] | p[1] << 8;
}

// SDL makes the picture's surface from the sizes in the header before it reads a single pixel, so
// a damaged header could ask for gigabytes. A picture is only handed to SDL when its sizes are
// those of a picture (no side beyond kMaxPictureSide) and, stored uncompressed, its pixel rows
// fit in the file. Leaves the stream where it was.
bool plausible_bmp(SDL_RWops* rw) {
    const int start = SDL_RWtell(rw);
    Uint8 h[26];
    const bool got = SDL_RWread(rw, h, sizeof h, 1) == 1;
    const int end = SDL_RWseek(rw, 0, RW_SEEK_END);
    SDL_RWseek(rw, start, RW_SEEK_SET);
    if (!got || h[0] != 'B' || h[1] != 'M' || end < 0) {
        return got; // not a BMP at all: SDL says so itself
    }
    constexpr long long kMaxPictureSide = 16384;
    const Sint32 header_size = le32(h + 14);
    long long w, hgt;
    int bits;
    if (header_size == 12) { // the oldest header: 16-bit sizes
        w = le16(h + 18);
        hgt = le16(h + 20);
        bits = le16(h + 24);
    } else {
        Uint8 more[8]; // planes, bits per pixel, compression
        if (SDL_RWseek(rw, start + 26, RW_SEEK_SET) < 0 ||
            SDL_RWread(rw, more, sizeof more, 1) != 1) {
            SDL_RWseek(rw, start, RW_SEEK_SET);
            return false;
        }
        SDL_RWseek(rw, start, RW_SEEK_SET);
        w = le32(h + 18);
        hgt = le32(h + 22);
        bits = le16(more + 2);
        const Sint32 compression = le32(more + 4);
        if (compression == 1 || compression == 2) { // run-length coded: any length will do
            bits = 0;
        }
    }
    if (hgt < 0) {
        hgt = -hgt; // stored top to bottom
    }
    if (w <= 0 || hgt <= 0 || w > kMaxPictureSide || hgt > kMaxPictureSide) {
        return false;
    }
    const long long row = (w * bits + 31) / 32 * 4;
    return row * hgt <= static_cast<long long>(end - start);
}

} // namespace

SDL_Surface* load_display_picture(const char* path, const ColourKey* key) {
    SDL_RWops* rw = open_rw(path, "rb");
    if (!rw) {
        return nullptr;
    }
    if (!plausible_bmp(rw)) {
        SDL_RWclose(rw);
        return nullptr;
    }
    SDL_Surface* loaded = SDL_LoadBMP_RW(rw, 1);
    if (!loaded) {
        return nullptr;
    }
    // Converted once here so that drawing is a plain blit. The key is set on the converted
    // picture, in the value its pixels really have there.
    SDL_Surface* converted = SDL_DisplayFormat(loaded);
    Uint32 source_key = 0, display_key = 0;
    if (converted && key && key_in_source_format(loaded, *key, &source_key) &&
        converted_value(loaded, source_key, &display_key)) {
        SDL_SetColorKey(converted, SDL_SRCCOLORKEY, display_key);
    }
    SDL_FreeSurface(loaded);
    return converted;
}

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

} // namespace

SDL_Surface* load_display_picture(const char* path, const ColourKey* key) {
    SDL_RWops* rw = open_rw(path, "rb");
    if (!rw) {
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

#include "engine/picture.h"

#include "platform/paths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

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

// The display format the direct path below writes: 32 bits, red, green and blue in the low three
// bytes from the top down, nothing in the fourth. Null for any other display.
const SDL_PixelFormat* xrgb_display() {
    const SDL_Surface* video = SDL_GetVideoSurface();
    if (!video) {
        return nullptr;
    }
    const SDL_PixelFormat* f = video->format;
    if (f->BitsPerPixel != 32 || f->BytesPerPixel != 4 || f->Rmask != 0x00ff0000u ||
        f->Gmask != 0x0000ff00u || f->Bmask != 0x000000ffu || f->Amask != 0 || f->palette) {
        return nullptr;
    }
    return f;
}

// Where the pixels of the common picture lie: stored uncompressed with 24 bits a pixel.
struct Bgr24Layout {
    long start = 0;  // where the file began in the stream
    long pixels = 0; // where its pixel rows begin
    int width = 0, height = 0;
    bool top_down = false;
    size_t row = 0; // bytes a stored row takes, padding included
};

// Reads the header of such a picture and leaves the stream at its pixel rows. False with the
// stream where it was for every other picture, and for one whose rows do not fit in the file.
bool bgr24_layout(FILE* f, Bgr24Layout* out) {
    const long start = std::ftell(f);
    Uint8 h[54];
    const bool got = start >= 0 && std::fread(h, sizeof h, 1, f) == 1;
    long end = -1;
    if (got && std::fseek(f, 0, SEEK_END) == 0) {
        end = std::ftell(f);
    }
    auto give_back = [&]() {
        std::fseek(f, start, SEEK_SET);
        return false;
    };
    if (!got || end < 0 || h[0] != 'B' || h[1] != 'M') {
        return give_back();
    }
    const Sint32 offset = le32(h + 10);
    const Sint32 header_size = le32(h + 14);
    const long long w = le32(h + 18);
    long long hgt = le32(h + 22);
    const int planes = le16(h + 26);
    const int bits = le16(h + 28);
    const Sint32 compression = le32(h + 30);
    // The headers of 40 bytes and more (52, 56, 108 and 124 in the wild) share these fields.
    if (header_size < 40 || header_size > 124 || planes != 1 || bits != 24 || compression != 0) {
        return give_back();
    }
    const bool top_down = hgt < 0;
    if (top_down) {
        hgt = -hgt;
    }
    constexpr long long kMaxPictureSide = 16384;
    const long long row_bytes = (w * 3 + 3) / 4 * 4;
    if (w <= 0 || hgt <= 0 || w > kMaxPictureSide || hgt > kMaxPictureSide || offset < 54 ||
        start + offset + row_bytes * hgt > end || std::fseek(f, start + offset, SEEK_SET) != 0) {
        return give_back();
    }
    out->start = start;
    out->pixels = start + offset;
    out->width = static_cast<int>(w);
    out->height = static_cast<int>(hgt);
    out->top_down = top_down;
    out->row = static_cast<size_t>(row_bytes);
    return true;
}

// One stored row as pixel values of the display format the direct paths write. `in` holds one
// byte more than the row's pixels: a pixel is taken as four bytes and the fourth dropped.
void bgr24_row(const Uint8* in, int width, Uint32* px) {
    // Blue, green, red in the file: on a little-endian machine that is the pixel value itself
    // in the low three bytes.
    for (int x = 0; x < width; ++x, in += 3) {
        if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
            Uint32 v;
            std::memcpy(&v, in, sizeof v);
            px[x] = v & 0x00ffffffu;
        } else {
            px[x] = static_cast<Uint32>(in[0]) | static_cast<Uint32>(in[1]) << 8 |
                    static_cast<Uint32>(in[2]) << 16;
        }
    }
}

// The common picture read straight into a picture of the display format: the same pixels
// SDL_LoadBMP and SDL_DisplayFormat make of it, without the picture in between and SDL's
// general converter, which take more than half of the game's start-up. Null with the stream
// where it was for every other picture (and a failed read), so that SDL loads it as before.
SDL_Surface* load_bgr24(FILE* f, const SDL_PixelFormat* display) {
    Bgr24Layout at;
    if (!bgr24_layout(f, &at)) {
        return nullptr;
    }
    auto give_back = [&]() -> SDL_Surface* {
        std::fseek(f, at.start, SEEK_SET);
        return nullptr;
    };
    SDL_Surface* out = SDL_CreateRGBSurface(SDL_SWSURFACE, at.width, at.height, 32, display->Rmask,
                                            display->Gmask, display->Bmask, display->Amask);
    if (!out || SDL_MUSTLOCK(out)) {
        if (out) {
            SDL_FreeSurface(out);
        }
        return give_back();
    }
    // Rows come bottom row first unless the height was negative; read some at a time.
    const size_t row = at.row;
    const size_t rows_per_read = std::max<size_t>(1, 65536 / row);
    // One byte more than the rows: the last pixel of the last row may have no padding after it.
    std::vector<Uint8> chunk(rows_per_read * row + 1);
    const int height = at.height;
    for (int y = 0; y < height;) {
        const size_t n = std::min(rows_per_read, static_cast<size_t>(height - y));
        if (std::fread(chunk.data(), row, n, f) != n) {
            SDL_FreeSurface(out);
            return give_back();
        }
        for (size_t r = 0; r < n; ++r, ++y) {
            const int dy = at.top_down ? y : height - 1 - y;
            bgr24_row(
                chunk.data() + r * row, at.width,
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + dy * out->pitch));
        }
    }
    return out;
}

} // namespace

SDL_Surface* load_display_picture(const char* path, const ColourKey* key) {
    FILE* file = open_file(path, "rb");
    if (!file) {
        return nullptr;
    }
    if (const SDL_PixelFormat* display = xrgb_display()) {
        if (SDL_Surface* picture = load_bgr24(file, display)) {
            std::fclose(file);
            // The key in the display format is the colour's own value there.
            if (key) {
                SDL_SetColorKey(picture, SDL_SRCCOLORKEY,
                                static_cast<Uint32>(key->r) << 16 |
                                    static_cast<Uint32>(key->g) << 8 | key->b);
            }
            return picture;
        }
    }
    SDL_RWops* rw = SDL_RWFromFP(file, 1);
    if (!rw) {
        std::fclose(file);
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

KeyRuns* load_keyed_runs(const char* path, const ColourKey& key) {
    const SDL_PixelFormat* display = xrgb_display();
    if (!display) {
        return nullptr;
    }
    FILE* file = open_file(path, "rb");
    if (!file) {
        return nullptr;
    }
    Bgr24Layout at;
    std::vector<Uint8> stored;
    bool ok = bgr24_layout(file, &at);
    if (ok) {
        // The stored rows at once, one byte more for the last pixel's fourth byte; they are
        // gone again when the stretches are made.
        stored.resize(at.row * static_cast<size_t>(at.height) + 1);
        ok = std::fread(stored.data(), at.row, static_cast<size_t>(at.height), file) ==
             static_cast<size_t>(at.height);
    }
    std::fclose(file);
    if (!ok) {
        return nullptr;
    }
    std::vector<Uint32> row(static_cast<size_t>(at.width));
    const Uint32 key_value =
        static_cast<Uint32>(key.r) << 16 | static_cast<Uint32>(key.g) << 8 | key.b;
    return KeyRuns::make_from_rows(
        at.width, at.height, display, key_value, [&](int y) -> const Uint32* {
            const int stored_y = at.top_down ? y : at.height - 1 - y;
            bgr24_row(stored.data() + static_cast<size_t>(stored_y) * at.row, at.width, row.data());
            return row.data();
        });
}

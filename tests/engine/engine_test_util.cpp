/*
 * Builds the engine tests' inputs: BMP files written through SDL (write_bmp) or byte by byte in a
 * chosen layout (write_bmp_layout), frame sets loaded into a CSpriteBase (make_set), and a
 * row-by-row pixel comparison. write_bmp_layout takes the bits per pixel from bits_of and builds a
 * palette for the indexed layouts. It encodes each row bottom up with encode_row, passing the
 * result through encode_rle8_row for Rle8. It then puts the info header and the 14-byte file
 * header in front, both written little-endian through put16 and put32. make_set writes every
 * picture and the info file before it calls init.
 */
#include "engine_test_util.h"

#include "engine/csprite.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace engine_test {

// The sprites read fake_clock from here on; SetUp calls this after zeroing fake_now and
// fake_reads, so each test starts at time 0 with no reads counted.
void EngineTest::set_clock() {
    set_sprite_clock_for_tests(fake_clock);
}

bool same_pixels(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) {
        return false;
    }
    // Only the first w * 4 bytes of each row are compared, which takes 32-bit pixels; the bytes
    // past them up to the pitch are skipped, so surfaces with different pitches can still match.
    for (int y = 0; y < a->h; ++y) {
        if (std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<Uint8*>(b->pixels) + y * b->pitch,
                        static_cast<size_t>(a->w) * 4) != 0) {
            return false;
        }
    }
    return true;
}

void write_bmp(const std::string& path, int w, int h, int bpp, const std::vector<Rgb>& pixels) {
    SDL_Surface* s = nullptr;
    if (bpp == 8) {
        s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
        // The palette lists the colours in order of first use, and a pixel's byte is its colour's
        // position in that list.
        std::vector<Rgb> palette;
        for (const Rgb& c : pixels) {
            if (std::find(palette.begin(), palette.end(), c) == palette.end()) {
                palette.push_back(c);
            }
        }
        // Unused entries are a grey that no test uses, so a key never matches them by accident.
        std::vector<SDL_Color> colours(256, SDL_Color{77, 77, 77, 0});
        for (size_t i = 0; i < palette.size(); ++i) {
            colours[i] = SDL_Color{palette[i].r, palette[i].g, palette[i].b, 0};
        }
        // All 256 entries are set, the unused ones to the grey.
        SDL_SetColors(s, colours.data(), 0, 256);
        SDL_LockSurface(s);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Rgb& c = pixels[static_cast<size_t>(y * w + x)];
                auto idx = std::find(palette.begin(), palette.end(), c) - palette.begin();
                // The index is written straight into the locked surface's byte, at pitch times the
                // row plus the column.
                static_cast<Uint8*>(s->pixels)[y * s->pitch + x] = static_cast<Uint8>(idx);
            }
        }
        SDL_UnlockSurface(s);
    } else {
        if (bpp == 24) {
            s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        } else {
            s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Rgb& c = pixels[static_cast<size_t>(y * w + x)];
                // Each pixel is a 1 x 1 fill of the colour mapped into the surface's own format,
                // so the 24- and 32-bit surfaces share one path.
                SDL_Rect r{static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
                SDL_FillRect(s, &r, SDL_MapRGB(s->format, c.r, c.g, c.b));
            }
        }
    }
    // Throws when the surface could not be made or the save failed.
    if (!s || SDL_SaveBMP(s, path.c_str()) != 0) {
        throw std::runtime_error("cannot write " + path);
    }
    SDL_FreeSurface(s);
}

namespace {

// Low byte first: 0x0102 becomes the bytes 02 01.
void put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// Low half first, so 0x11223344 lies in the file as 44 33 22 11.
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

int bits_of(BmpLayout layout) {
    switch (layout) {
    case BmpLayout::Indexed1:
        return 1;
    case BmpLayout::Indexed4:
        return 4;
    case BmpLayout::Indexed8:
    case BmpLayout::Rle8:
        return 8;
    case BmpLayout::Rgb555:
    case BmpLayout::Rgb565:
        return 16;
    case BmpLayout::Rgb24:
        return 24;
    case BmpLayout::Rgb32:
    case BmpLayout::Rgba32V4:
        return 32;
    }
    return 0;
}

// One row of pixels in the file's encoding (without the padding to four bytes).
std::string encode_row(const std::vector<Rgb>& row, BmpLayout layout,
                       const std::vector<Rgb>& palette) {
    // A colour's palette position; a colour not in the palette gives palette.size().
    auto index = [&](const Rgb& c) {
        return static_cast<unsigned>(std::find(palette.begin(), palette.end(), c) -
                                     palette.begin());
    };
    std::string out;
    const int bits = bits_of(layout);
    // Indexed pixels are packed from the high bits down. For Indexed4 with indices 1, 2, 3, the
    // first byte is 0x12; the 3 is left over with filled at 4, so it is shifted up to 0x30.
    if (bits <= 8) {
        unsigned acc = 0;
        int filled = 0;
        for (const Rgb& c : row) {
            acc = (acc << bits) | index(c);
            filled += bits;
            if (filled == 8) {
                out += static_cast<char>(acc);
                acc = 0;
                filled = 0;
            }
        }
        if (filled > 0) {
            out += static_cast<char>(acc << (8 - filled));
        }
        return out;
    }
    for (const Rgb& c : row) {
        switch (layout) {
        case BmpLayout::Rgb555:
            // Each channel keeps its top five bits: red 255 becomes 31 << 10, which is 0x7C00.
            put16(out, ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
            break;
        case BmpLayout::Rgb565:
            // As 5-5-5, except that green keeps six bits and red starts at bit 11.
            put16(out, ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
            break;
        case BmpLayout::Rgb24:
            out += static_cast<char>(c.b);
            out += static_cast<char>(c.g);
            out += static_cast<char>(c.r);
            break;
        default:
            out += static_cast<char>(c.b);
            out += static_cast<char>(c.g);
            out += static_cast<char>(c.r);
            // Rgb32 leaves the fourth byte 0; Rgba32V4 makes it 0xFF, so every pixel is opaque
            // under the alpha mask.
            out += static_cast<char>(layout == BmpLayout::Rgba32V4 ? 0xFF : 0);
            break;
        }
    }
    return out;
}

// One row run-length encoded: runs of one index, at most 255 long, then the end of the line.
std::string encode_rle8_row(const std::string& indices) {
    std::string out;
    size_t i = 0;
    while (i < indices.size()) {
        size_t n = 1;
        // A run is capped at 255 because its count is a single byte: 300 equal indices give a run
        // of 255, then one of 45.
        while (i + n < indices.size() && n < 255 && indices[i + n] == indices[i]) {
            ++n;
        }
        // Each run is a count byte followed by the index, so "aaab" becomes 03 a 01 b, then the 00
        // 00 that ends the line.
        out += static_cast<char>(n);
        out += indices[i];
        i += n;
    }
    out += '\0';
    out += '\0';
    return out;
}

} // namespace

const char* layout_name(BmpLayout layout) {
    switch (layout) {
    case BmpLayout::Indexed1:
        return "Indexed1Bit";
    case BmpLayout::Indexed4:
        return "Indexed4Bit";
    case BmpLayout::Indexed8:
        return "Indexed8Bit";
    case BmpLayout::Rle8:
        return "RunLength8Bit";
    case BmpLayout::Rgb555:
        return "Rgb555";
    case BmpLayout::Rgb565:
        return "Rgb565";
    case BmpLayout::Rgb24:
        return "Rgb24Bit";
    case BmpLayout::Rgb32:
        return "Rgb32Bit";
    case BmpLayout::Rgba32V4:
        return "Rgba32BitWithAlphaMask";
    }
    return "Unknown";
}

void write_bmp_layout(const std::string& path, int w, int h, BmpLayout layout,
                      const std::vector<Rgb>& pixels, Rgb pad) {
    const int bits = bits_of(layout);
    std::vector<Rgb> palette;
    if (bits <= 8) {
        for (const Rgb& c : pixels) {
            if (std::find(palette.begin(), palette.end(), c) == palette.end()) {
                palette.push_back(c);
            }
        }
        // The check comes before the resize, so only the colours actually used count; the resize
        // then pads the palette to exactly 1 << bits entries. For example, an Indexed1 picture of
        // one colour gets two entries, the second being `pad`.
        if (palette.size() > (1u << bits)) {
            throw std::runtime_error("too many colours for " + std::string(layout_name(layout)));
        }
        palette.resize(1u << bits, pad);
    }

    // Rows bottom up, each padded to four bytes (RLE rows are not padded).
    std::string data;
    // Rows are written from the last one up, as a positive height in the header means bottom up.
    for (int y = h - 1; y >= 0; --y) {
        std::vector<Rgb> row(pixels.begin() + y * w, pixels.begin() + (y + 1) * w);
        if (layout == BmpLayout::Rle8) {
            // An Rle8 row is first encoded one index per byte, as for Indexed8, and then
            // run-length coded.
            data += encode_rle8_row(encode_row(row, BmpLayout::Indexed8, palette));
            continue;
        }
        std::string bytes = encode_row(row, layout, palette);
        // Rounds up to a multiple of four: a row of 5 bytes becomes 8.
        bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
        data += bytes;
    }
    if (layout == BmpLayout::Rle8) {
        data += std::string("\0\1", 2); // end of the picture
    }

    const bool v4 = layout == BmpLayout::Rgba32V4;
    const bool masks = layout == BmpLayout::Rgb565 || v4;
    // Header sizes: 108 bytes for version 4, 40 otherwise.
    const uint32_t header = v4 ? 108 : 40;
    std::string info;
    put32(info, header);
    put32(info, static_cast<uint32_t>(w));
    put32(info, static_cast<uint32_t>(h));
    put16(info, 1);
    put16(info, static_cast<unsigned>(bits));
    // Compression: 1 for RLE8, 3 (bitfields) for Rgb565 and V4, and 0 for the rest; Rgb555 gives
    // no masks and so is read as the default 5-5-5.
    put32(info, layout == BmpLayout::Rle8 ? 1u : masks ? 3u : 0u);
    put32(info, static_cast<uint32_t>(data.size()));
    put32(info, 2835);
    put32(info, 2835);
    // The number of palette entries, which is 0 for the layouts without a palette.
    put32(info, static_cast<uint32_t>(palette.size()));
    put32(info, 0);
    if (layout == BmpLayout::Rgb565) {
        put32(info, 0xF800);
        put32(info, 0x07E0);
        put32(info, 0x001F);
    } else if (v4) {
        put32(info, 0x00FF0000);
        put32(info, 0x0000FF00);
        put32(info, 0x000000FF);
        put32(info, 0xFF000000);
        put32(info, 0x73524742); // sRGB
        // Zeroed endpoints (36 bytes) and gammas (12 bytes) bring the header to its 108 bytes: 40
        // + 16 for the masks + 4 for the colour space + 48.
        info += std::string(36 + 12, '\0');
    }
    // Each palette entry is blue, green, red, then a zero byte.
    for (const Rgb& c : palette) {
        info += static_cast<char>(c.b);
        info += static_cast<char>(c.g);
        info += static_cast<char>(c.r);
        info += '\0';
    }

    std::string file = "BM";
    // The pixels start after the 14-byte file header and the info block, which holds the header,
    // the masks and the palette.
    const uint32_t offset = 14 + static_cast<uint32_t>(info.size());
    put32(file, offset + static_cast<uint32_t>(data.size()));
    put32(file, 0);
    put32(file, offset);
    file += info + data;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        throw std::runtime_error("cannot write " + path);
    }
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
}

int make_set(const test_support::TempDir& dir, const std::string& set_dir,
             const std::vector<FrameDef>& frames, CSpriteBase& base) {
    // "FILES: n", then for each frame a line with its picture's name, its pause and its key.
    std::string info = "FILES: " + std::to_string(frames.size()) + "\n";
    for (size_t i = 0; i < frames.size(); ++i) {
        std::string name = "f" + std::to_string(i) + ".bmp";
        info += name + " " + std::to_string(frames[i].pause) + " " + frames[i].key + "\n";
        dir.write(set_dir + "/" + name, "");
        write_solid_bmp(dir.path() + "/" + set_dir + "/" + name, frames[i].w, frames[i].h,
                        frames[i].colour);
    }
    dir.write(set_dir + "/info", info);
    // init runs only after every picture and the info file are on disk; its result is returned as
    // it is.
    return base.init(set_dir.c_str());
}

} // namespace engine_test

// Pictures of 24 bits a pixel are read straight into the display format; what comes out must be
// exactly what SDL's own loading and conversion make of the same file, in every header shape
// such a file comes in.
#include "engine/picture.h"
#include "engine_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using namespace engine_test;

namespace {

// One BMP layout under test: size, row order, the size of the info header after the 14-byte file
// header, and how many extra bytes sit between that header and the pixels.
struct Shape {
    const char* name;
    int w, h;
    bool top_down;
    int header_size; // 40, 108 or 124
    int gap;         // bytes between the header and the pixels
};

// Lets gtest print a parameter by its name instead of dumping its bytes.
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

// Writes `v` little-endian at byte `at`, so 0x11223344 becomes 44 33 22 11; the string must
// already hold `at + 4` bytes.
void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
    }
}

// Writes the low 16 bits of `v` little-endian.
void put16(std::string& s, size_t at, uint32_t v) {
    s[at] = static_cast<char>(v & 0xff);
    s[at + 1] = static_cast<char>((v >> 8) & 0xff);
}

// The colour of picture pixel (x, y), row 0 at the top; every fifth is the key colour.
Rgb colour_at(int x, int y) {
    // The key falls where x + 2y is a multiple of 5, for example (0,0), (3,1) and (1,2).
    if ((x + 2 * y) % 5 == 0) {
        return {250, 10, 130};
    }
    // The channels wrap through the Uint8 casts, so x = 9, y = 0 gives red 261, stored as 5.
    return {static_cast<Uint8>(x * 29 + y), static_cast<Uint8>(y * 53 + 7),
            static_cast<Uint8>(x * y + 200)};
}

// Builds the whole file in memory, in the layout `s` describes.
std::string bmp24(const Shape& s) {
    // Each row is padded to a multiple of four bytes: width 7 needs 21 bytes and stores 24.
    const size_t row = static_cast<size_t>((s.w * 3 + 3) / 4 * 4);
    // The pixels start after the file header, the info header and the gap: 14 + 40 + 22 = 76 for
    // GapBeforeThePixels.
    const size_t offset = 14 + static_cast<size_t>(s.header_size + s.gap);
    // Every byte starts non-zero, so the row padding and the gap hold 0x5a and the reader must
    // skip them.
    std::string b(offset + row * static_cast<size_t>(s.h), '\x5a'); // padding left non-zero
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 6, 0);
    put32(b, 10, static_cast<uint32_t>(offset));
    // Zeroes the info header, so compression and every field not set below stay 0, which BMP reads
    // as uncompressed.
    std::memset(&b[14], 0, static_cast<size_t>(s.header_size));
    put32(b, 14, static_cast<uint32_t>(s.header_size));
    put32(b, 18, static_cast<uint32_t>(s.w));
    // A negative height marks rows stored top first.
    put32(b, 22, static_cast<uint32_t>(s.top_down ? -s.h : s.h));
    put16(b, 26, 1);
    put16(b, 28, 24);
    put32(b, 34, static_cast<uint32_t>(row * static_cast<size_t>(s.h)));
    for (int y = 0; y < s.h; ++y) {
        // Bottom-up files store picture row 0 last.
        const int stored = s.top_down ? y : s.h - 1 - y;
        for (int x = 0; x < s.w; ++x) {
            const Rgb c = colour_at(x, y);
            char* p = &b[offset + static_cast<size_t>(stored) * row + static_cast<size_t>(x) * 3];
            // BMP keeps each pixel's bytes as blue, green, red.
            p[0] = static_cast<char>(c.b);
            p[1] = static_cast<char>(c.g);
            p[2] = static_cast<char>(c.r);
        }
    }
    return b;
}

// Reads the four bytes of pixel (x, y) through memcpy, so no aligned 32-bit access is needed.
Uint32 raw(SDL_Surface* s, int x, int y) {
    Uint32 v;
    std::memcpy(&v, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
    return v;
}

class DirectPicture : public EngineTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(DirectPicture, IsWhatSdlMakesOfIt) {
    const Shape& s = GetParam();
    dir.write("pic.bmp", bmp24(s));
    const std::string path = dir.path() + "/pic.bmp";
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    // SDL's own conversion to the display format is the reference the direct loader must match.
    SDL_Surface* by_sdl = SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    ASSERT_NE(by_sdl, nullptr);

    // The same colour that `colour_at` uses for its key pixels.
    const ColourKey key{250, 10, 130};
    SDL_Surface* ours = load_display_picture(path.c_str(), &key);
    ASSERT_NE(ours, nullptr);
    ASSERT_EQ(ours->w, by_sdl->w);
    ASSERT_EQ(ours->h, by_sdl->h);
    // Only `ours` carries a colour key, so that bit is masked out before the flags are compared.
    EXPECT_EQ(ours->flags & ~SDL_SRCCOLORKEY, by_sdl->flags);
    EXPECT_EQ(ours->format->BitsPerPixel, by_sdl->format->BitsPerPixel);
    EXPECT_EQ(ours->format->Rmask, by_sdl->format->Rmask);
    EXPECT_EQ(ours->format->Gmask, by_sdl->format->Gmask);
    EXPECT_EQ(ours->format->Bmask, by_sdl->format->Bmask);
    EXPECT_EQ(ours->format->Amask, by_sdl->format->Amask);
    for (int y = 0; y < s.h; ++y) {
        for (int x = 0; x < s.w; ++x) {
            ASSERT_EQ(raw(ours, x, y), raw(by_sdl, x, y)) << "pixel " << x << "," << y;
        }
    }
    // The key is the value the key colour's pixels have.
    EXPECT_TRUE(ours->flags & SDL_SRCCOLORKEY);
    // Pixel (0,0) always has the key colour, since x + 2y is 0 there, so its converted value is
    // the key that was expected.
    EXPECT_EQ(ours->format->colorkey, raw(by_sdl, 0, 0));
    SDL_FreeSurface(ours);
    SDL_FreeSurface(by_sdl);
}

INSTANTIATE_TEST_SUITE_P(Shapes, DirectPicture,
                         ::testing::Values(Shape{"BottomUp", 7, 5, false, 40, 0},
                                           Shape{"RowsWithoutPadding", 8, 3, false, 40, 0},
                                           Shape{"TopDown", 5, 6, true, 40, 0},
                                           Shape{"VersionFourHeader", 6, 4, false, 108, 0},
                                           Shape{"VersionFiveHeader", 3, 3, true, 124, 0},
                                           Shape{"GapBeforeThePixels", 9, 2, false, 40, 22},
                                           Shape{"OnePixel", 1, 1, false, 40, 0}),
                         [](const ::testing::TestParamInfo<Shape>& i) {
                             // Each case is named after its shape.
                             return std::string(i.param.name);
                         });

} // namespace

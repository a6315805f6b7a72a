// The frame's clear: fill_surface must leave every byte SDL_FillRect(s, nullptr, colour) leaves,
// whatever the surface's clip rectangle, row padding, colour and pixel size.
#include "engine/display.h"
#include "engine_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace engine_test;

namespace {

struct FillCase {
    const char* name;
    int w, h;
    int bpp;
    int pad; // bytes of padding after each row, besides the pixels
    Uint32 colour;
    SDL_Rect clip; // w 0: no clip rectangle of its own
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

// A surface over memory of the test's own, every byte of it patterned (the padding too), so
// that a byte written that SDL leaves, or one left that SDL writes, shows.
struct Patterned {
    std::vector<Uint8> bytes;
    SDL_Surface* s = nullptr;

    Patterned(const FillCase& c) {
        const int bytes_per_pixel = c.bpp / 8;
        const int pitch = c.w * bytes_per_pixel + c.pad;
        bytes.resize(static_cast<size_t>(pitch) * c.h);
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<Uint8>(i * 7 + 3);
        }
        const Uint32 r = c.bpp == 16 ? 0xf800 : 0x00ff0000, g = c.bpp == 16 ? 0x07e0 : 0x0000ff00,
                     b = c.bpp == 16 ? 0x001f : 0x000000ff;
        s = SDL_CreateRGBSurfaceFrom(bytes.data(), c.w, c.h, c.bpp, pitch, r, g, b, 0);
        if (s && c.clip.w > 0) {
            SDL_Rect clip = c.clip;
            SDL_SetClipRect(s, &clip);
        }
    }
    ~Patterned() { SDL_FreeSurface(s); }
};

class Fill : public EngineTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(Fill, LeavesTheBytesSdlLeaves) {
    const FillCase& c = GetParam();
    Patterned by_sdl(c), by_fill(c);
    ASSERT_NE(by_sdl.s, nullptr) << SDL_GetError();
    ASSERT_NE(by_fill.s, nullptr) << SDL_GetError();
    SDL_FillRect(by_sdl.s, nullptr, c.colour);
    fill_surface(by_fill.s, c.colour);
    ASSERT_EQ(by_sdl.bytes.size(), by_fill.bytes.size());
    size_t first_difference = by_sdl.bytes.size();
    for (size_t i = 0; i < by_sdl.bytes.size(); ++i) {
        if (by_sdl.bytes[i] != by_fill.bytes[i]) {
            first_difference = i;
            break;
        }
    }
    EXPECT_EQ(first_difference, by_sdl.bytes.size()) << "the first byte that differs";
}

// Black and a colour with bits in the fourth byte; the whole surface, its rows padded, and clip
// rectangles that leave rows, columns or both, down to a single pixel; rows whose pitch is no
// whole number of pixels and a 16-bit surface, both of which SDL fills.
const FillCase kFills[] = {
    {"WholeBlack", 37, 11, 32, 0, 0x00000000u, {0, 0, 0, 0}},
    {"WholeColour", 37, 11, 32, 0, 0x7a123456u, {0, 0, 0, 0}},
    {"PaddedRowsBlack", 37, 11, 32, 12, 0x00000000u, {0, 0, 0, 0}},
    {"PaddedRowsColour", 37, 11, 32, 4, 0x00abcdefu, {0, 0, 0, 0}},
    {"ClipOfSomeRowsBlack", 37, 11, 32, 0, 0x00000000u, {0, 3, 37, 5}},
    {"ClipOfSomeColumnsBlack", 37, 11, 32, 0, 0x00000000u, {5, 0, 30, 11}},
    {"ClipInsideBlack", 37, 11, 32, 0, 0x00000000u, {1, 1, 35, 9}},
    {"ClipInsideColour", 37, 11, 32, 8, 0x00102030u, {4, 2, 9, 6}},
    {"ClipOfOnePixel", 37, 11, 32, 0, 0x00000000u, {36, 10, 1, 1}},
    {"RowsOfAnOddNumberOfBytes", 9, 5, 32, 2, 0x00445566u, {0, 0, 0, 0}},
    {"SixteenBits", 21, 9, 16, 2, 0x1234u, {2, 1, 15, 6}},
};

INSTANTIATE_TEST_SUITE_P(Surfaces, Fill, ::testing::ValuesIn(kFills),
                         [](const ::testing::TestParamInfo<FillCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(EngineTest, FillingNoSurfaceDoesNothing) {
    fill_surface(nullptr, 0); // and does not crash
}

} // namespace

// Keyed pictures drawn by their stretches must leave exactly the pixels SDL's keyed blit leaves,
// wherever they are placed and however the target clips them.
#include "engine/blit.h"
#include "engine/csprite.h"
#include "engine/keyed_blit.h"
#include "engine_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace engine_test;

namespace {

constexpr Uint32 kKey = 0x00ff00ff;

// A picture in the display's format: stretches of key between drawn pixels of many colours,
// rows of nothing but key and rows with no key at all, and drawn pixels at both ends of a row.
// With `stray_bits` some drawn pixels also carry bits outside the colour masks, which SDL drops.
SDL_Surface* make_picture(SDL_Surface* display, int w, int h, bool stray_bits) {
    SDL_PixelFormat* f = display->format;
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, f->Rmask, f->Gmask, f->Bmask, 0);
    for (int y = 0; y < h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            Uint32 v = static_cast<Uint32>((x * 37 + y * 101) & 0xffffff);
            const bool key = y % 7 == 3 || (y % 7 != 5 && (x / 3 + y) % 4 == 1);
            if (key) {
                v = kKey;
            } else if (v == kKey) {
                v = 1;
            }
            if (!key && stray_bits && (x + y) % 5 == 0) {
                v |= 0x5a000000;
            }
            row[x] = v;
        }
    }
    SDL_SetColorKey(s, SDL_SRCCOLORKEY, kKey);
    return s;
}

// A target with a pattern of its own, so that a pixel wrongly left or wrongly written shows.
SDL_Surface* make_target(SDL_Surface* display) {
    SDL_PixelFormat* f = display->format;
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 40, 30, 32, f->Rmask, f->Gmask, f->Bmask, 0);
    for (int y = 0; y < s->h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            row[x] = static_cast<Uint32>(0x203040 + x * 3 + y * 0x500);
        }
    }
    return s;
}

struct Placement {
    const char* name;
    long long x, y;
    bool clip; // the target clipped to a rectangle inside it
};

void PrintTo(const Placement& p, std::ostream* os) {
    *os << p.name;
}

struct Case {
    Placement place;
    bool stray_bits;
};

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.place.name) + (info.param.stray_bits ? "_StrayBits" : "");
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.place.name << (c.stray_bits ? " with stray bits" : "");
}

class KeyedBlit : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(KeyedBlit, LeavesTheSamePixelsAsSdl) {
    const Case& c = GetParam();
    SDL_Surface* picture = make_picture(display, 23, 17, c.stray_bits);
    std::unique_ptr<KeyRuns> runs(KeyRuns::make(picture));
    ASSERT_NE(runs, nullptr);
    SDL_Surface* by_sdl = make_target(display);
    SDL_Surface* by_runs = make_target(display);
    if (c.place.clip) {
        SDL_Rect clip = {6, 4, 20, 15};
        SDL_SetClipRect(by_sdl, &clip);
        SDL_SetClipRect(by_runs, &clip);
    }
    blit_at(picture, nullptr, by_sdl, c.place.x, c.place.y);
    EXPECT_TRUE(runs->draw(picture, by_runs, c.place.x, c.place.y));
    EXPECT_TRUE(same_pixels(by_sdl, by_runs));
    SDL_FreeSurface(by_sdl);
    SDL_FreeSurface(by_runs);
    SDL_FreeSurface(picture);
}

const Placement kPlacements[] = {
    {"Inside", 5, 4, false},
    {"OverTheLeftEdge", -9, 6, false},
    {"OverTheRightEdge", 30, 2, false},
    {"OverTheTopEdge", 7, -10, false},
    {"OverTheBottomEdge", 3, 20, false},
    {"OverEveryEdgeAtOnce", -2000, -2000, false},
    {"WhollyOutside", 40, 0, false},
    {"FarBeyond16Bits", 70000, -70000, false},
    {"ClippedInside", 5, 4, true},
    {"ClippedAtTheCorner", 20, 12, true},
    {"OutsideTheClip", 27, 0, true},
};

std::vector<Case> all_cases() {
    std::vector<Case> cases;
    for (const Placement& p : kPlacements) {
        cases.push_back({p, false});
        cases.push_back({p, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Placements, KeyedBlit, ::testing::ValuesIn(all_cases()), case_name);

// Stretches of every length the copy treats apart: one to three pixels, four, the lengths
// around each multiple of four, the longest copied in blocks (64) and the shortest handed on
// whole (65), and long ones; one or two in a row, at every offset within four pixels. Drawn
// wholly on the target, over its left edge and inside a clip rectangle, they leave what SDL
// leaves.
class StretchLengths : public EngineTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(StretchLengths, LeaveTheSamePixelsAsSdl) {
    const int kLengths[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  12,  13, 15,
                            16, 17, 31, 32, 33, 63, 64, 65, 66, 100, 129};
    const int n = static_cast<int>(sizeof kLengths / sizeof kLengths[0]);
    constexpr int kW = 280;
    SDL_PixelFormat* f = display->format;
    SDL_Surface* picture =
        SDL_CreateRGBSurface(SDL_SWSURFACE, kW, 2 * n, 32, f->Rmask, f->Gmask, f->Bmask, 0);
    for (int y = 0; y < 2 * n; ++y) {
        Uint32* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < kW; ++x) {
            row[x] = kKey;
        }
        // Row 2i: stretch i alone; row 2i + 1: stretch i and the next one, two pixels apart.
        const int i = y / 2;
        int at = 1 + y % 4;
        for (int k = 0; k < (y % 2 ? 2 : 1); ++k) {
            const int len = kLengths[(i + k) % n];
            for (int x = at; x < at + len; ++x) {
                row[x] = static_cast<Uint32>(0x010203 * (x + 1) + y * 0x100) & 0xffffff;
            }
            at += len + 2;
        }
    }
    SDL_SetColorKey(picture, SDL_SRCCOLORKEY, kKey);
    std::unique_ptr<KeyRuns> runs(KeyRuns::make(picture));
    ASSERT_NE(runs, nullptr);
    const Placement& p = GetParam();
    SDL_Surface* by_sdl =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 300, 2 * n + 4, 32, f->Rmask, f->Gmask, f->Bmask, 0);
    SDL_Surface* by_runs =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 300, 2 * n + 4, 32, f->Rmask, f->Gmask, f->Bmask, 0);
    SDL_FillRect(by_sdl, nullptr, 0x203040);
    SDL_FillRect(by_runs, nullptr, 0x203040);
    if (p.clip) {
        SDL_Rect clip = {37, 3, 150, static_cast<Uint16>(2 * n - 4)};
        SDL_SetClipRect(by_sdl, &clip);
        SDL_SetClipRect(by_runs, &clip);
    }
    blit_at(picture, nullptr, by_sdl, p.x, p.y);
    EXPECT_TRUE(runs->draw(picture, by_runs, p.x, p.y));
    EXPECT_TRUE(same_pixels(by_sdl, by_runs));
    SDL_FreeSurface(by_sdl);
    SDL_FreeSurface(by_runs);
    SDL_FreeSurface(picture);
}

const Placement kLengthPlacements[] = {
    {"WhollyOnTheTarget", 7, 2, false},
    {"OverTheLeftEdge", -3, 1, false},
    {"OverTheRightEdge", 150, 0, false},
    {"Clipped", 5, 2, true},
};

INSTANTIATE_TEST_SUITE_P(Placements, StretchLengths, ::testing::ValuesIn(kLengthPlacements),
                         [](const ::testing::TestParamInfo<Placement>& info) {
                             return std::string(info.param.name);
                         });

using KeyedBlitLimits = EngineTest;

TEST_F(KeyedBlitLimits, PicturesWithoutAKeyHaveNoStretches) {
    SDL_Surface* picture = make_picture(display, 8, 8, false);
    SDL_SetColorKey(picture, 0, 0);
    EXPECT_EQ(KeyRuns::make(picture), nullptr);
    SDL_FreeSurface(picture);
}

TEST_F(KeyedBlitLimits, AKeyChangedSinceIsLeftToSdl) {
    SDL_Surface* picture = make_picture(display, 12, 9, false);
    std::unique_ptr<KeyRuns> runs(KeyRuns::make(picture));
    ASSERT_NE(runs, nullptr);
    SDL_SetColorKey(picture, SDL_SRCCOLORKEY, 0x000000);
    SDL_Surface* by_sdl = make_target(display);
    SDL_Surface* by_runs = make_target(display);
    EXPECT_FALSE(runs->draw(picture, by_runs, 3, 3));
    EXPECT_TRUE(same_pixels(by_sdl, by_runs)); // nothing drawn
    blit_at(picture, nullptr, by_sdl, 3, 3);
    blit_picture(picture, runs.get(), by_runs, 3, 3);
    EXPECT_TRUE(same_pixels(by_sdl, by_runs));
    SDL_FreeSurface(by_sdl);
    SDL_FreeSurface(by_runs);
    SDL_FreeSurface(picture);
}

TEST_F(KeyedBlitLimits, ATargetOfAnotherFormatIsLeftToSdl) {
    SDL_Surface* picture = make_picture(display, 12, 9, false);
    std::unique_ptr<KeyRuns> runs(KeyRuns::make(picture));
    ASSERT_NE(runs, nullptr);
    SDL_Surface* other = SDL_CreateRGBSurface(SDL_SWSURFACE, 20, 20, 16, 0xf800, 0x07e0, 0x1f, 0);
    EXPECT_FALSE(runs->draw(picture, other, 0, 0));
    SDL_FreeSurface(other);
    SDL_FreeSurface(picture);
}

// A frame set's keyed frames are drawn by the sprite through their stretches, to the same
// pixels.
TEST_F(KeyedBlitLimits, SpritesOfKeyedSetsDrawAsBefore) {
    CSpriteBase base{};
    ASSERT_EQ(
        make_set(dir, "keyed", {{6, 5, kRed, 0, "255 0 0"}, {6, 5, kGreen, 0, "255 0 0"}}, base),
        0);
    ASSERT_NE(base.frame_runs(0), nullptr);
    EXPECT_EQ(base.frame_runs(2), nullptr);
    SDL_Surface* t = target(8, 8, kBlue);
    CSprite s{};
    s.init(&base, t);
    s.stopAnim();
    s.setFrame(1);
    s.set(1, 1);
    s.draw();
    EXPECT_EQ(pixel(t, 0, 0), kBlue);
    EXPECT_EQ(pixel(t, 1, 1), kGreen);
    EXPECT_EQ(pixel(t, 6, 5), kGreen);
    EXPECT_EQ(pixel(t, 7, 6), kBlue);
}

} // namespace

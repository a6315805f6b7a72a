// Keyed frames of the common kind (24 bits a pixel, uncompressed) are held as their drawn
// stretches alone, never as a surface. Whatever asks for them must see exactly what the surface
// would have given: the same pixels drawn, the same picture when it is made whole, the same size.
#include "engine/blit.h"
#include "engine/csprite.h"
#include "engine/keyed_blit.h"
#include "engine/picture.h"
#include "engine_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace engine_test;

namespace {

const Rgb kKey{255, 0, 255};

// A 24-bit BMP written by hand, bottom row first or (`top_down`) top row first, so that both
// orders of the rows are read.
void write_bgr24(const std::string& path, int w, int h, bool top_down,
                 const std::vector<Rgb>& pixels) {
    const int row = (w * 3 + 3) / 4 * 4;
    std::vector<unsigned char> b(54 + static_cast<size_t>(row) * h, 0);
    auto put32 = [&](size_t at, long v) {
        for (int i = 0; i < 4; ++i) {
            b[at + i] = static_cast<unsigned char>(static_cast<unsigned long>(v) >> (8 * i));
        }
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<long>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, top_down ? -h : h);
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < h; ++y) {
        const int stored = top_down ? y : h - 1 - y;
        for (int x = 0; x < w; ++x) {
            const Rgb& c = pixels[static_cast<size_t>(y * w + x)];
            unsigned char* p = &b[54 + static_cast<size_t>(stored) * row + x * 3];
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

// Stretches of key between pixels of many colours, rows of key only, rows without key, and
// colours one step off the key, which must be drawn.
std::vector<Rgb> pattern(int w, int h) {
    std::vector<Rgb> px;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgb c{static_cast<Uint8>(x * 40 + y), static_cast<Uint8>(y * 30 + 7),
                  static_cast<Uint8>(x * y + 3)};
            if (y % 5 == 2 || (y % 5 != 4 && (x + y) % 3 == 0)) {
                c = kKey;
            } else if ((x * 7 + y) % 11 == 0) {
                c = Rgb{254, 0, 255};
            } else if ((x * 5 + y) % 13 == 0) {
                c = Rgb{255, 1, 255};
            }
            px.push_back(c);
        }
    }
    return px;
}

struct Shape {
    const char* name;
    int w, h;
    bool top_down;
};

void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

// Widths with every amount of row padding (0 to 3 bytes), both row orders.
const Shape kShapes[] = {
    {"Width4BottomUp", 4, 6, false},   {"Width5BottomUp", 5, 7, false},
    {"Width6TopDown", 6, 5, true},     {"Width7TopDown", 7, 9, true},
    {"Width13BottomUp", 13, 3, false}, {"OnePixel", 1, 1, false},
};

class StretchFrames : public EngineTest, public ::testing::WithParamInterface<Shape> {
  protected:
    // A one-frame keyed set of the shape, and the same file loaded as a surface.
    void load(CSpriteBase& base) {
        const Shape& s = GetParam();
        dir.write("set/info", "FILES: 1\nf0.bmp 10 255 0 255\n");
        write_bgr24(dir.path() + "/set/f0.bmp", s.w, s.h, s.top_down, pattern(s.w, s.h));
        ASSERT_EQ(base.init("set"), 0);
        const ColourKey key{kKey.r, kKey.g, kKey.b};
        surface = load_display_picture("set/f0.bmp", &key);
        ASSERT_NE(surface, nullptr);
        targets.push_back(surface);
    }
    SDL_Surface* surface = nullptr;
};

TEST_P(StretchFrames, AreHeldWithoutASurface) {
    CSpriteBase base{};
    load(base);
    EXPECT_EQ(base.mAnim[0].image, nullptr);
    ASSERT_NE(base.mAnim[0].runs, nullptr);
    EXPECT_EQ(base.frame_runs(0), base.mAnim[0].runs);
    EXPECT_EQ(base.mW, GetParam().w);
    EXPECT_EQ(base.mH, GetParam().h);
    CSprite sprite{};
    sprite.init(&base, display);
    EXPECT_EQ(sprite.getw(), GetParam().w);
    EXPECT_EQ(sprite.geth(), GetParam().h);
}

TEST_P(StretchFrames, MadeWholeAreThePictureSurfaceLoadingGives) {
    CSpriteBase base{};
    load(base);
    SDL_Surface* whole = base.frame_image(0);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(base.frame_image(0), whole); // made once
    EXPECT_TRUE(same_pixels(whole, surface));
    EXPECT_EQ(whole->flags & SDL_SRCCOLORKEY, surface->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(whole->format->colorkey, surface->format->colorkey);
    EXPECT_EQ(whole->format->Rmask, surface->format->Rmask);
    EXPECT_EQ(whole->format->Bmask, surface->format->Bmask);
}

// Drawn by the sprite, anywhere and clipped: the pixels SDL's keyed blit leaves from the surface.
TEST_P(StretchFrames, DrawLikeTheSurface) {
    CSpriteBase base{};
    load(base);
    const struct {
        int x, y;
        bool clip;
    } places[] = {{3, 2, false}, {-2, -3, false}, {12, 9, false}, {2, 1, true}};
    for (const auto& at : places) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        SDL_Surface* by_sdl = target(16, 12, kBlue);
        SDL_Surface* by_sprite = target(16, 12, kBlue);
        if (at.clip) {
            SDL_Rect clip = {3, 2, 5, 4};
            SDL_SetClipRect(by_sdl, &clip);
            SDL_SetClipRect(by_sprite, &clip);
        }
        blit_at(surface, nullptr, by_sdl, at.x, at.y);
        CSprite sprite{};
        sprite.init(&base, by_sprite);
        sprite.set(static_cast<float>(at.x), static_cast<float>(at.y));
        sprite.draw();
        EXPECT_TRUE(same_pixels(by_sdl, by_sprite));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, StretchFrames, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& i) {
                             return std::string(i.param.name);
                         });

using StretchFramesLimits = EngineTest;

// On a target the stretches cannot write, SDL draws the picture made whole: the same pixels as
// from the surface.
TEST_F(StretchFramesLimits, ATargetOfAnotherFormatIsDrawnBySdl) {
    dir.write("set/info", "FILES: 1\nf0.bmp 10 255 0 255\n");
    write_bgr24(dir.path() + "/set/f0.bmp", 5, 4, false, pattern(5, 4));
    CSpriteBase base{};
    ASSERT_EQ(base.init("set"), 0);
    ASSERT_EQ(base.mAnim[0].image, nullptr);
    const ColourKey key{kKey.r, kKey.g, kKey.b};
    SDL_Surface* surface = load_display_picture("set/f0.bmp", &key);
    ASSERT_NE(surface, nullptr);
    SDL_Surface* by_sdl = SDL_CreateRGBSurface(SDL_SWSURFACE, 9, 8, 16, 0xf800, 0x07e0, 0x1f, 0);
    SDL_Surface* by_frame = SDL_CreateRGBSurface(SDL_SWSURFACE, 9, 8, 16, 0xf800, 0x07e0, 0x1f, 0);
    SDL_FillRect(by_sdl, nullptr, 0x1234);
    SDL_FillRect(by_frame, nullptr, 0x1234);
    EXPECT_FALSE(base.frame_runs(0)->draw_on(by_frame, 2, 1));
    blit_at(surface, nullptr, by_sdl, 2, 1);
    base.draw_frame(0, by_frame, 2, 1);
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(std::memcmp(static_cast<Uint8*>(by_sdl->pixels) + y * by_sdl->pitch,
                              static_cast<Uint8*>(by_frame->pixels) + y * by_frame->pitch, 18),
                  0)
            << "row " << y;
    }
    SDL_FreeSurface(by_sdl);
    SDL_FreeSurface(by_frame);
    SDL_FreeSurface(surface);
}

// Pictures without a key, and keyed ones of other kinds (here 32 bits a pixel), keep their
// surface.
TEST_F(StretchFramesLimits, OtherFramesKeepTheirSurface) {
    dir.write("set/info", "");
    write_bgr24(dir.path() + "/set/plain.bmp", 5, 4, false, pattern(5, 4));
    write_bmp_layout(dir.path() + "/set/deep.bmp", 3, 2, BmpLayout::Rgb32,
                     std::vector<Rgb>(6, kRed));
    dir.write("set/info", "FILES: 3\nplain.bmp 10 -1 0 0\ndeep.bmp 10 255 0 255\n"
                          "plain.bmp 10 255 0 255\n");
    CSpriteBase base{};
    ASSERT_EQ(base.init("set"), 0);
    EXPECT_NE(base.mAnim[0].image, nullptr);
    EXPECT_EQ(base.mAnim[0].runs, nullptr);
    EXPECT_NE(base.mAnim[1].image, nullptr);
    EXPECT_EQ(base.mAnim[2].image, nullptr);
    EXPECT_NE(base.mAnim[2].runs, nullptr);
}

// A background saved under a sprite whose first frame is held as stretches comes back as it
// would with a surface: the colour key of the frame still leaves those pixels out.
TEST_F(StretchFramesLimits, SavedBackgroundsWorkAsWithASurface) {
    std::vector<Rgb> px(12, kGreen);
    px[5] = kKey;
    dir.write("set/info", "FILES: 1\nf0.bmp 10 255 0 255\n");
    write_bgr24(dir.path() + "/set/f0.bmp", 4, 3, false, px);
    CSpriteBase base{};
    ASSERT_EQ(base.init("set"), 0);
    ASSERT_EQ(base.mAnim[0].image, nullptr);
    SDL_Surface* t = target(8, 8, kBlue);
    CSprite s{};
    s.init(&base, t);
    s.set(2, 2);
    s.updateBG(); // saves blue
    s.draw();
    EXPECT_EQ(pixel(t, 2, 2), kGreen);
    EXPECT_EQ(pixel(t, 3, 3), kBlue); // the key pixel of the frame
    s.clearBG();
    EXPECT_EQ(pixel(t, 2, 2), kBlue);
    EXPECT_EQ(pixel(t, 5, 4), kBlue);
}

} // namespace

// Frames of one set that show the very same picture (an animation played forth and back) share
// one set of stretches; a picture one pixel or one step of the key away from it does not.
TEST_F(StretchFramesLimits, FramesShowingTheSamePictureShareTheirStretches) {
    dir.write("set/info", "");
    const std::vector<Rgb> a = pattern(6, 5);
    std::vector<Rgb> one_pixel_off = a;
    one_pixel_off[7] = Rgb{1, 2, 3};
    write_bgr24(dir.path() + "/set/a.bmp", 6, 5, false, a);
    write_bgr24(dir.path() + "/set/a_again.bmp", 6, 5, true, a); // the same, stored top down
    write_bgr24(dir.path() + "/set/b.bmp", 6, 5, false, one_pixel_off);
    dir.write("set/info", "FILES: 5\na.bmp 10 255 0 255\nb.bmp 10 255 0 255\n"
                          "a_again.bmp 10 255 0 255\na.bmp 10 254 0 255\na.bmp 10 255 0 255\n");
    CSpriteBase base{};
    ASSERT_EQ(base.init("set"), 0);
    const KeyRuns* first = base.mAnim[0].runs;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(base.mAnim[1].runs, first);
    EXPECT_EQ(base.mAnim[2].runs, first);
    EXPECT_NE(base.mAnim[3].runs, first); // keyed on another colour
    EXPECT_EQ(base.mAnim[4].runs, first);
    // Each frame still draws its own picture.
    SDL_Surface* from_a = target(8, 7, kBlue);
    SDL_Surface* from_b = target(8, 7, kBlue);
    base.draw_frame(2, from_a, 1, 1);
    base.draw_frame(1, from_b, 1, 1);
    EXPECT_EQ(pixel(from_a, 2, 2), a[7]);
    EXPECT_EQ(pixel(from_b, 2, 2), (Rgb{1, 2, 3}));
}

namespace {

// A small shape of five colours on the key, at (`dx`, `dy`) in a `w` x `h` frame: three pixels
// in its first row and two in its second, or (`lengths_swapped`) two and three, the same colours
// in the same order.
std::vector<Rgb> shape_in_frame(int w, int h, int dx, int dy, bool lengths_swapped = false) {
    const Rgb colours[5] = {{200, 10, 10}, {10, 200, 10}, {10, 10, 200}, {90, 90, 0}, {0, 90, 90}};
    std::vector<Rgb> px(static_cast<size_t>(w * h), kKey);
    const int first_row = lengths_swapped ? 2 : 3;
    for (int k = 0; k < 5; ++k) {
        const int row = k < first_row ? 0 : 1;
        const int col = k < first_row ? k : k - first_row;
        px[static_cast<size_t>((dy + row) * w + dx + col)] = colours[k];
    }
    return px;
}

} // namespace

// Frames whose stretches hold the same colours in the same order, but on other rows, at other
// columns, in a frame of another size or split otherwise between the rows, are other pictures:
// each keeps its own stretches and draws where its own pixels are.
TEST_F(StretchFramesLimits, TheSameStretchesElsewhereInTheFrameAreNotShared) {
    const struct {
        const char* file;
        int w, h, dx, dy;
        bool swapped;
    } frames[] = {
        {"base.bmp", 6, 6, 1, 1, false},           {"down_a_row.bmp", 6, 6, 1, 2, false},
        {"up_a_row.bmp", 6, 6, 1, 0, false},       {"right_a_column.bmp", 6, 6, 2, 1, false},
        {"wider.bmp", 7, 6, 1, 1, false},          {"taller.bmp", 6, 7, 1, 1, false},
        {"split_otherwise.bmp", 6, 6, 1, 1, true},
    };
    dir.write("set/info", "");
    std::string info = "FILES: 8\n";
    for (const auto& f : frames) {
        write_bgr24(dir.path() + "/set/" + f.file, f.w, f.h, false,
                    shape_in_frame(f.w, f.h, f.dx, f.dy, f.swapped));
        info += std::string(f.file) + " 10 255 0 255\n";
    }
    info += "base.bmp 10 255 0 255\n"; // the first picture again: that one is shared
    dir.write("set/info", info);
    CSpriteBase base{};
    ASSERT_EQ(base.init("set"), 0);
    const int count = static_cast<int>(sizeof frames / sizeof frames[0]);
    for (int i = 0; i < count; ++i) {
        ASSERT_NE(base.mAnim[i].runs, nullptr) << frames[i].file;
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(base.mAnim[i].runs, base.mAnim[j].runs)
                << frames[i].file << " shares the stretches of " << frames[j].file;
        }
        // Drawn, the frame shows its own picture.
        const std::vector<Rgb> own =
            shape_in_frame(frames[i].w, frames[i].h, frames[i].dx, frames[i].dy, frames[i].swapped);
        SDL_Surface* t = target(9, 9, kBlue);
        base.draw_frame(i, t, 1, 1);
        for (int y = 0; y < frames[i].h; ++y) {
            for (int x = 0; x < frames[i].w; ++x) {
                const Rgb want = own[static_cast<size_t>(y * frames[i].w + x)];
                ASSERT_EQ(pixel(t, x + 1, y + 1), want == kKey ? kBlue : want)
                    << frames[i].file << " at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(base.mAnim[count].runs, base.mAnim[0].runs);
}

// Letting go of a set frees every frame's surface and every set of stretches once, shared ones
// included (the sanitizer build sees a second delete), and leaves the set empty, to be loaded
// again.
TEST_F(StretchFramesLimits, ReleasingASetLetsGoOfSharedStretchesOnce) {
    dir.write("set/info", "");
    const std::vector<Rgb> a = pattern(6, 5);
    write_bgr24(dir.path() + "/set/a.bmp", 6, 5, false, a);
    write_bgr24(dir.path() + "/set/b.bmp", 3, 4, false, pattern(3, 4));
    // a, b, a again, a surface of its own, a: the first picture's stretches held three times.
    dir.write("set/info", "FILES: 5\na.bmp 10 255 0 255\nb.bmp 10 255 0 255\n"
                          "a.bmp 10 255 0 255\nb.bmp 10 -1 0 0\na.bmp 10 255 0 255\n");
    CSpriteBase base{};
    ASSERT_EQ(base.init("set"), 0);
    ASSERT_EQ(base.mAnim[2].runs, base.mAnim[0].runs);
    ASSERT_EQ(base.mAnim[4].runs, base.mAnim[0].runs);
    ASSERT_NE(base.mAnim[3].image, nullptr);
    // Each picture is held once more here, so that its count shows whether the set let go of
    // it: the surface of its own, and the pictures made whole, which go with their stretches.
    SDL_Surface* held[] = {base.mAnim[3].image, base.frame_image(0), base.frame_image(1)};
    for (SDL_Surface* s : held) {
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->refcount, 1);
        ++s->refcount;
    }
    base.release();
    for (SDL_Surface* s : held) {
        EXPECT_EQ(s->refcount, 1) << "let go of once by the set";
        SDL_FreeSurface(s);
    }
    EXPECT_EQ(base.mAnim, nullptr);
    EXPECT_EQ(base.mBuilt, 0);
    EXPECT_EQ(base.mNumframes, 0);
    EXPECT_EQ(base.mW, 0);
    EXPECT_EQ(base.mH, 0);
    EXPECT_EQ(base.frame_image(0), nullptr);
    int w = -1, h = -1;
    EXPECT_FALSE(base.frame_size(0, &w, &h));
    SDL_Surface* t = target(8, 8, kBlue);
    base.draw_frame(0, t, 0, 0);
    EXPECT_EQ(pixel(t, 1, 0), kBlue) << "a released set draws nothing";
    base.release(); // twice is harmless

    // Loaded again, it is the set it was, sized by its first frame afresh.
    dir.write("set/info", "FILES: 2\nb.bmp 10 255 0 255\nb.bmp 10 255 0 255\n");
    ASSERT_EQ(base.init("set"), 0);
    EXPECT_EQ(base.mNumframes, 2);
    EXPECT_EQ(base.mW, 3);
    EXPECT_EQ(base.mH, 4);
    EXPECT_EQ(base.mAnim[1].runs, base.mAnim[0].runs);
    base.release();
}

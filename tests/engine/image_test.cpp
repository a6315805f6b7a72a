#include "game/game_state.h"
#include "engine/collide.h"
#include "engine_test_util.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine_test;

namespace {

// A 4 x 2 picture: two red columns, then a green and a blue one; the bottom row is white.
const std::vector<Rgb> kPicture = {kRed, kRed, kGreen, kBlue, kWhite, kWhite, kWhite, kWhite};

class ImageTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        screen = display;
        fill(display, kBlack);
    }
};

class ImageDepthTest : public ImageTest, public ::testing::WithParamInterface<int> {};

// A picture of any of the depths the data tree uses loads in the display format, keyless.
TEST_P(ImageDepthTest, ImageLoadConvertsToTheDisplayFormat) {
    write_bmp(dir.path() + "/pic.bmp", 4, 2, GetParam(), kPicture);
    SDL_Surface* img = ImageLoad("pic.bmp");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, 4);
    EXPECT_EQ(img->h, 2);
    EXPECT_EQ(img->format->BitsPerPixel, display->format->BitsPerPixel);
    EXPECT_EQ(img->format->Rmask, display->format->Rmask);
    EXPECT_EQ(img->flags & SDL_SRCCOLORKEY, 0u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pixel(img, i % 4, i / 4), kPicture[static_cast<size_t>(i)]) << i;
    }
    SDL_FreeSurface(img);
}

INSTANTIATE_TEST_SUITE_P(Image, ImageDepthTest, ::testing::Values(8, 24, 32),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::to_string(i.param) + "Bits";
                         });

TEST_F(ImageTest, ImageLoadGivesNullForAMissingOrBadFile) {
    dir.write("text.bmp", "BM but not really a picture");
    dir.write("empty.bmp", "");
    EXPECT_EQ(ImageLoad("missing.bmp"), nullptr);
    EXPECT_EQ(ImageLoad("text.bmp"), nullptr);
    EXPECT_EQ(ImageLoad("empty.bmp"), nullptr);
    EXPECT_EQ(ImageLoad(nullptr), nullptr);
}

TEST_F(ImageTest, ImageLoadFindsTheFileWhateverItsLetterCase) {
    dir.write("Data/Pic.bmp", "");
    write_bmp(dir.path() + "/Data/Pic.bmp", 4, 2, 24, kPicture);
    SDL_Surface* img = ImageLoad("data/PIC.BMP");
    ASSERT_NE(img, nullptr);
    SDL_FreeSurface(img);
}

TEST_F(ImageTest, DrawImgBlitsTheWholePictureOntoTheScreen) {
    write_bmp(dir.path() + "/pic.bmp", 4, 2, 32, kPicture);
    SDL_Surface* img = ImageLoad("pic.bmp");
    ASSERT_NE(img, nullptr);
    DrawIMG(img, 3, 5);
    for (int py = 4; py < 8; ++py) {
        for (int px = 2; px < 8; ++px) {
            bool inside = px >= 3 && px < 7 && py >= 5 && py < 7;
            Rgb want = inside ? kPicture[static_cast<size_t>((py - 5) * 4 + px - 3)] : kBlack;
            EXPECT_EQ(pixel(display, px, py), want) << px << "," << py;
        }
    }
    // What falls outside the screen is clipped.
    DrawIMG(img, -2, -1);
    EXPECT_EQ(pixel(display, 0, 0), kWhite);
    EXPECT_EQ(pixel(display, 1, 0), kWhite);
    EXPECT_EQ(pixel(display, 2, 0), kBlack);
    SDL_FreeSurface(img);
}

// Both take the w x h rectangle at (x2, y2) of the picture and put it at (x, y).
TEST_F(ImageTest, PartialBlitsTakeTheSourceRectangle) {
    write_bmp(dir.path() + "/pic.bmp", 4, 2, 32, kPicture);
    SDL_Surface* img = ImageLoad("pic.bmp");
    ASSERT_NE(img, nullptr);
    SDL_Surface* t = target(8, 8, kBlack);
    fontDrawIMG(t, img, 5, 6, 2, 2, 2, 0);
    DrawIMG(img, 1, 1, 1, 1, 3, 0);
    EXPECT_EQ(pixel(t, 5, 6), kGreen);
    EXPECT_EQ(pixel(t, 6, 6), kBlue);
    EXPECT_EQ(pixel(t, 5, 7), kWhite);
    EXPECT_EQ(pixel(t, 4, 6), kBlack);
    EXPECT_EQ(pixel(t, 7, 6), kBlack);
    EXPECT_EQ(pixel(t, 5, 5), kBlack);
    EXPECT_EQ(pixel(display, 1, 1), kBlue);
    EXPECT_EQ(pixel(display, 2, 1), kBlack);
    EXPECT_EQ(pixel(display, 1, 2), kBlack);
    SDL_FreeSurface(img);
}

// Every depth a picture of a frame set may have keeps its key colour transparent when drawn,
// and draws it when the set gives no key.
struct DepthKeyCase {
    const char* name;
    int bpp;
    bool keyed;
};

void PrintTo(const DepthKeyCase& c, std::ostream* os) {
    *os << c.name;
}

const DepthKeyCase kDepthKeyCases[] = {
    {"Paletted8BitKeyed", 8, true}, {"Paletted8BitUnkeyed", 8, false},
    {"Rgb24BitKeyed", 24, true},    {"Rgb24BitUnkeyed", 24, false},
    {"Rgb32BitKeyed", 32, true},    {"Rgb32BitUnkeyed", 32, false},
};

class ImageFrameDepthTest : public EngineTest,
                            public ::testing::WithParamInterface<DepthKeyCase> {};

TEST_P(ImageFrameDepthTest, FrameDrawsWithItsColourKey) {
    const DepthKeyCase& c = GetParam();
    // Magenta is the key; the picture also holds colours close to it that must stay visible.
    const Rgb magenta{255, 0, 255}, near{254, 0, 255}, dark{40, 20, 10};
    const std::vector<Rgb> pic = {magenta, kRed, near, magenta, dark, magenta};
    write_bmp(dir.path() + "/f.bmp", 3, 2, c.bpp, pic);
    dir.write("info",
              std::string("FILES: 1\nf.bmp 0 ") + (c.keyed ? "255 0 255" : "-1 0 255") + "\n");
    CSpriteBase base{};
    ASSERT_EQ(base.init("."), 0);
    SDL_Surface* t = target(5, 4, kBlue);
    CSprite s{};
    s.init(&base, t);
    s.set(1, 1);
    s.draw();
    for (int i = 0; i < 6; ++i) {
        int px = 1 + i % 3, py = 1 + i / 3;
        const Rgb& src = pic[static_cast<size_t>(i)];
        Rgb want = (c.keyed && src == magenta) ? kBlue : src;
        EXPECT_EQ(pixel(t, px, py), want) << px << "," << py;
    }
    EXPECT_EQ(pixel(t, 0, 0), kBlue);
    EXPECT_EQ(pixel(t, 4, 3), kBlue);
}

INSTANTIATE_TEST_SUITE_P(ImageFrameDepth, ImageFrameDepthTest, ::testing::ValuesIn(kDepthKeyCases),
                         [](const ::testing::TestParamInfo<DepthKeyCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace

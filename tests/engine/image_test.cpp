#include "game/game_state.h"
#include "engine/collide.h"
#include "engine_test_util.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine_test;

namespace {

// A 4 x 2 picture: two red columns, then a green and a blue one; the bottom row is white.
const std::vector<Rgb> kPicture = {kRed, kRed, kGreen, kBlue, kWhite, kWhite, kWhite, kWhite};

// Each channel within `slack` of the wanted colour; `where` names the pixel in a failure.
void expect_near_colour(const Rgb& got, const Rgb& want, int slack, int where) {
    EXPECT_NEAR(got.r, want.r, slack) << "pixel " << where << " is " << got << ", not " << want;
    EXPECT_NEAR(got.g, want.g, slack) << "pixel " << where << " is " << got << ", not " << want;
    EXPECT_NEAR(got.b, want.b, slack) << "pixel " << where << " is " << got << ", not " << want;
}

class ImageTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        screen = display;
        fill(display, kBlack);
    }
};

class ImageDepthTest : public ImageTest, public ::testing::WithParamInterface<BmpLayout> {};

// A picture in any layout other tools write loads in the display format, keyless.
TEST_P(ImageDepthTest, ImageLoadConvertsToTheDisplayFormat) {
    write_bmp_layout(dir.path() + "/pic.bmp", 4, 2, GetParam(), kPicture);
    SDL_Surface* img = ImageLoad("pic.bmp");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, 4);
    EXPECT_EQ(img->h, 2);
    EXPECT_EQ(img->format->BitsPerPixel, display->format->BitsPerPixel);
    EXPECT_EQ(img->format->Rmask, display->format->Rmask);
    EXPECT_EQ(img->flags & SDL_SRCCOLORKEY, 0u);
    // SDL widens 16-bit channels by scaling, so full scale may come out one short.
    const int slack = GetParam() == BmpLayout::Rgb555 || GetParam() == BmpLayout::Rgb565 ? 1 : 0;
    for (int i = 0; i < 8; ++i) {
        expect_near_colour(pixel(img, i % 4, i / 4), kPicture[static_cast<size_t>(i)], slack, i);
    }
    SDL_FreeSurface(img);
}

INSTANTIATE_TEST_SUITE_P(Image, ImageDepthTest,
                         ::testing::Values(BmpLayout::Indexed4, BmpLayout::Indexed8,
                                           BmpLayout::Rle8, BmpLayout::Rgb555, BmpLayout::Rgb565,
                                           BmpLayout::Rgb24, BmpLayout::Rgb32, BmpLayout::Rgba32V4),
                         [](const ::testing::TestParamInfo<BmpLayout>& i) {
                             return std::string(layout_name(i.param));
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

// Every layout a picture of a frame set may come in keeps its key colour transparent once it is
// converted to the display format, and draws it when the set gives no key. The colours are ones
// that 5 bits per channel hold exactly, so every layout stores the same picture.
struct DepthKeyCase {
    BmpLayout layout;
    bool keyed;
};

std::string depth_key_name(const DepthKeyCase& c) {
    return std::string(layout_name(c.layout)) + (c.keyed ? "Keyed" : "Unkeyed");
}

void PrintTo(const DepthKeyCase& c, std::ostream* os) {
    *os << depth_key_name(c);
}

const DepthKeyCase kDepthKeyCases[] = {
    {BmpLayout::Indexed1, true},  {BmpLayout::Indexed4, true}, {BmpLayout::Indexed8, true},
    {BmpLayout::Indexed8, false}, {BmpLayout::Rle8, true},     {BmpLayout::Rgb555, true},
    {BmpLayout::Rgb565, true},    {BmpLayout::Rgb565, false},  {BmpLayout::Rgb24, true},
    {BmpLayout::Rgb24, false},    {BmpLayout::Rgb32, true},    {BmpLayout::Rgb32, false},
    {BmpLayout::Rgba32V4, true},
};

class ImageFrameDepthTest : public EngineTest,
                            public ::testing::WithParamInterface<DepthKeyCase> {};

TEST_P(ImageFrameDepthTest, FrameDrawsWithItsColourKey) {
    const DepthKeyCase& c = GetParam();
    // Magenta is the key; the picture also holds colours close to it that must stay visible.
    const Rgb magenta{255, 0, 255}, near{247, 0, 255}, dark{41, 16, 8};
    std::vector<Rgb> pic = {magenta, kRed, near, magenta, dark, magenta};
    if (c.layout == BmpLayout::Indexed1) {
        pic = {magenta, kRed, kRed, magenta, kRed, magenta}; // two colours is all it holds
    }
    write_bmp_layout(dir.path() + "/f.bmp", 3, 2, c.layout, pic);
    dir.write("info",
              std::string("FILES: 1\nf.bmp 0 ") + (c.keyed ? "255 0 255" : "-1 0 255") + "\n");
    CSpriteBase base{};
    ASSERT_EQ(base.init("."), 0);
    SDL_Surface* t = target(5, 4, kBlue);
    CSprite s{};
    s.init(&base, t);
    s.set(1, 1);
    s.draw();
    // SDL widens 5-bit channels by scaling, not by repeating the top bits: 30 comes out as 246.
    const bool sixteen = c.layout == BmpLayout::Rgb555 || c.layout == BmpLayout::Rgb565;
    const int slack = sixteen ? 1 : 0;
    for (int i = 0; i < 6; ++i) {
        int px = 1 + i % 3, py = 1 + i / 3;
        const Rgb& src = pic[static_cast<size_t>(i)];
        Rgb want = (c.keyed && src == magenta) ? kBlue : src;
        expect_near_colour(pixel(t, px, py), want, slack, i);
    }
    EXPECT_EQ(pixel(t, 0, 0), kBlue);
    EXPECT_EQ(pixel(t, 4, 3), kBlue);
}

INSTANTIATE_TEST_SUITE_P(ImageFrameDepth, ImageFrameDepthTest, ::testing::ValuesIn(kDepthKeyCases),
                         [](const ::testing::TestParamInfo<DepthKeyCase>& i) {
                             return depth_key_name(i.param);
                         });

// A paletted picture is keyed only on a colour its palette really holds: with the default key,
// black, a frame without pure black keeps its darkest pixels instead of losing the entry nearest
// to black; one that holds black loses exactly its black pixels.
struct PaletteKeyCase {
    BmpLayout layout;
    bool holds_black;
};

std::string palette_key_name(const PaletteKeyCase& c) {
    return std::string(layout_name(c.layout)) + (c.holds_black ? "HoldingBlack" : "WithoutBlack");
}

void PrintTo(const PaletteKeyCase& c, std::ostream* os) {
    *os << palette_key_name(c);
}

const PaletteKeyCase kPaletteKeyCases[] = {
    {BmpLayout::Indexed1, false}, {BmpLayout::Indexed4, false}, {BmpLayout::Indexed8, false},
    {BmpLayout::Rle8, false},     {BmpLayout::Indexed4, true},  {BmpLayout::Indexed8, true},
    {BmpLayout::Rle8, true},
};

class PaletteKeyTest : public EngineTest, public ::testing::WithParamInterface<PaletteKeyCase> {};

TEST_P(PaletteKeyTest, KeysOnlyAColourThePaletteHolds) {
    const PaletteKeyCase& c = GetParam();
    const Rgb dark{16, 16, 16};
    std::vector<Rgb> pic = {dark, kRed, dark, kRed, dark, dark};
    if (c.holds_black) {
        pic = {dark, kRed, kBlack, kBlack, dark, kWhite};
    }
    write_bmp_layout(dir.path() + "/f.bmp", 3, 2, c.layout, pic);
    dir.write("info", "FILES: 1\nf.bmp 0\n"); // no key numbers: black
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
        EXPECT_EQ(pixel(t, px, py), src == kBlack ? kBlue : src) << px << "," << py;
    }
}

INSTANTIATE_TEST_SUITE_P(PaletteKey, PaletteKeyTest, ::testing::ValuesIn(kPaletteKeyCases),
                         [](const ::testing::TestParamInfo<PaletteKeyCase>& i) {
                             return palette_key_name(i.param);
                         });

} // namespace

namespace {

// A picture whose header lies about its size: the loader refuses it before SDL makes a surface
// of the claimed size, and a picture that really has those sizes still loads.
struct LyingHeader {
    const char* name;
    int32_t width, height; // written into the header of an 8 x 8, 24-bit picture
    size_t keep_bytes;     // 0: the whole file
    bool loads;
};

void PrintTo(const LyingHeader& c, std::ostream* os) {
    *os << c.name;
}

class LyingBmp : public ImageTest, public ::testing::WithParamInterface<LyingHeader> {};

void put_le32(std::string& s, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) {
        s[at + static_cast<size_t>(i)] =
            static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff);
    }
}

TEST_P(LyingBmp, IsRefusedUnlessItsPixelsAreThere) {
    const LyingHeader& c = GetParam();
    test_support::TempDir dir;
    write_solid_bmp(dir.path() + "/pic.bmp", 8, 8, kRed, 24);
    std::string bytes = dir.read("pic.bmp");
    put_le32(bytes, 18, c.width);
    put_le32(bytes, 22, c.height);
    if (c.keep_bytes) {
        bytes.resize(c.keep_bytes);
    }
    dir.write("pic.bmp", bytes);
    SDL_Surface* img = ImageLoad("pic.bmp");
    EXPECT_EQ(img != nullptr, c.loads);
    if (img) {
        SDL_FreeSurface(img);
    }
    // A frame set made of it fails to load, as with any unreadable picture, and draws nothing.
    dir.write("set/info", "FILES: 1\npic.bmp 100 -1 0 0\n");
    std::rename((dir.path() + "/pic.bmp").c_str(), (dir.path() + "/set/pic.bmp").c_str());
    CSpriteBase base{};
    EXPECT_EQ(base.init("set"), c.loads ? 0 : -1);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, LyingBmp,
    ::testing::Values(LyingHeader{"Honest", 8, 8, 0, true},
                      LyingHeader{"TopDownHonest", 8, -8, 0, true},
                      LyingHeader{"ClaimsGigapixels", 100000, 100000, 0, false},
                      LyingHeader{"ClaimsTwoBillionRows", 8, 0x7FFFFFFF, 0, false},
                      LyingHeader{"ClaimsMoreRowsThanTheFileHolds", 8, 4000, 0, false},
                      LyingHeader{"NoWidth", 0, 8, 0, false},
                      LyingHeader{"CutInHalf", 8, 8, 54 + 96, false}),
    [](const ::testing::TestParamInfo<LyingHeader>& info) { return std::string(info.param.name); });

} // namespace

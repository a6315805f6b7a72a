#include "engine/font.h"
#include "engine_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace engine_test;

namespace {

constexpr int kSide = 256; // the glyph picture; cells of 16 x 16
constexpr int kCell = 16;

// A font directory made for a test: the coverage picture and the advance widths.
struct FontFiles {
    std::string raw = std::string(kSide * kSide, '\0');
    std::string dat = std::string(256, '\x04');

    void opaque(int x, int y, int w, int h, unsigned char coverage = 255) {
        for (int py = y; py < y + h; ++py) {
            for (int px = x; px < x + w; ++px) {
                raw[static_cast<size_t>(py * kSide + px)] = static_cast<char>(coverage);
            }
        }
    }
    void write(const test_support::TempDir& dir, const std::string& sub = "font") const {
        dir.write(sub + "/font.ini", std::to_string(kSide) + "\n");
        dir.write(sub + "/font.raw", raw);
        dir.write(sub + "/font.dat", dat);
    }
};

// Pixel `i` (row by row) of the font's converted picture, as red, green, blue and alpha: the
// tint and coverage the font was built with.
struct Rgba {
    Uint8 r, g, b, a;
};

Rgba font_pixel(SDLFont* f, int i) {
    SDL_Surface* s = f->font;
    const int x = i % s->w, y = i / s->w;
    SDL_LockSurface(s);
    const Uint32 v =
        *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
    SDL_UnlockSurface(s);
    Rgba c;
    SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

class FontTest : public EngineTest {
  protected:
    void TearDown() override {
        freeFont(loaded);
        EngineTest::TearDown();
    }
    SDLFont* load(const char* sub = "font") { return loaded = initFont(sub); }
    SDLFont* loaded = nullptr;
};

// Which pixels of a target are lit (not the black background).
std::string lit_columns(SDL_Surface* t, int row) {
    std::string s;
    for (int x = 0; x < t->w; ++x) {
        s += pixel(t, x, row) == kBlack ? '.' : '#';
    }
    return s;
}

// A glyph is taken from the middle of its cell, its advance plus two pixels wide, a whole cell
// tall. Each case makes exactly that window of the picture opaque and nothing else, so a window
// that is off by a pixel shows as a missing or an extra column.
struct GlyphCase {
    const char* name;
    int code;
    int advance;
    int cell_x, cell_y; // the cell's top left corner in the picture
    int src_x;          // where the glyph's window starts in the picture
};

void PrintTo(const GlyphCase& c, std::ostream* os) {
    *os << c.name;
}

const GlyphCase kGlyphCases[] = {
    {"Code65IsColumn1Row4", 65, 6, 16, 64, 16 + 8 - 3},
    {"OddAdvanceHalvesTowardZero", 65, 7, 16, 64, 16 + 8 - 3},
    {"ZeroAdvanceStillDrawsTwoPixels", 66, 0, 32, 64, 32 + 8},
    {"UpperHalfCode200IsColumn8Row12", 200, 10, 128, 192, 128 + 8 - 5},
    {"Code255IsTheLastCell", 255, 12, 240, 240, 240 + 8 - 6},
};

class FontGlyphTest : public FontTest, public ::testing::WithParamInterface<GlyphCase> {};

TEST_P(FontGlyphTest, IsDrawnFromTheMiddleOfItsCell) {
    const GlyphCase& c = GetParam();
    FontFiles files;
    files.dat[static_cast<size_t>(c.code)] = static_cast<char>(c.advance);
    files.opaque(c.src_x, c.cell_y, c.advance + 2, kCell);
    files.write(dir);
    SDLFont* f = load();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->charWidth, 16);

    SDL_Surface* t = target(24, 24, kBlack);
    const char text[2] = {static_cast<char>(c.code), '\0'};
    drawString(t, f, 3, 4, "%s", text);
    std::string want_row =
        std::string(3, '.') + std::string(static_cast<size_t>(c.advance + 2), '#');
    want_row += std::string(static_cast<size_t>(24 - 3 - c.advance - 2), '.');
    EXPECT_EQ(lit_columns(t, 4), want_row);
    EXPECT_EQ(lit_columns(t, 19), want_row);
    EXPECT_EQ(lit_columns(t, 3), std::string(24, '.'));
    EXPECT_EQ(lit_columns(t, 20), std::string(24, '.'));
    EXPECT_EQ(stringWidth(f, "%s", text), c.advance);
}

INSTANTIATE_TEST_SUITE_P(FontGlyph, FontGlyphTest, ::testing::ValuesIn(kGlyphCases),
                         [](const ::testing::TestParamInfo<GlyphCase>& i) {
                             return std::string(i.param.name);
                         });

// With advance 6 the next glyph starts six pixels on: only the first column of each glyph's
// window is opaque here, so the lit columns show where each glyph begins.
TEST_F(FontTest, NextGlyphStartsOneAdvanceToTheRight) {
    FontFiles files;
    files.dat['A'] = 6;
    files.dat['B'] = 3;
    files.opaque(16 + 8 - 3, 64, 1, kCell); // 'A'
    files.opaque(32 + 8 - 1, 64, 1, kCell); // 'B'
    files.write(dir);
    SDLFont* f = load();
    ASSERT_NE(f, nullptr);
    SDL_Surface* t = target(24, 20, kBlack);
    drawString(t, f, 2, 0, "AAB%c", 'A');
    EXPECT_EQ(lit_columns(t, 5), "..#.....#.....#..#......");
    EXPECT_EQ(stringWidth(f, "AAB%c", 'A'), 6 + 6 + 3 + 6);
}

TEST_F(FontTest, GlyphsBlendOntoTheTargetByTheirCoverage) {
    FontFiles files;
    files.dat['A'] = 6;
    files.opaque(16 + 8 - 3, 64, 8, kCell, 128);
    files.write(dir);
    SDLFont* f = load();
    ASSERT_NE(f, nullptr);
    SDL_Surface* t = target(12, 16, kRed);
    drawString(t, f, 0, 0, "A");
    Rgb half = pixel(t, 2, 2);
    EXPECT_NEAR(half.r, 255, 2); // SDL's blend divides by 256, not 255
    EXPECT_NEAR(half.g, 128, 2);
    EXPECT_NEAR(half.b, 128, 2);
    EXPECT_EQ(pixel(t, 9, 2), kRed); // outside the glyph: coverage 0 leaves the target alone
}

TEST_F(FontTest, EmptyTextDrawsNothingAndHasNoWidth) {
    FontFiles files;
    files.opaque(0, 0, kSide, kSide);
    files.write(dir);
    SDLFont* f = load();
    ASSERT_NE(f, nullptr);
    SDL_Surface* t = target(8, 8, kBlack);
    drawString(t, f, 0, 0, "%s", "");
    EXPECT_EQ(lit_columns(t, 0), "........");
    EXPECT_EQ(stringWidth(f, "%s", ""), 0);
}

TEST_F(FontTest, TextIsFormattedPrintfStyleAndCutAt1023Characters) {
    FontFiles files;
    for (int c = 0; c < 256; ++c) {
        files.dat[static_cast<size_t>(c)] = static_cast<char>(c % 7 + 1);
    }
    files.write(dir);
    SDLFont* f = load();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(stringWidth(f, "%d%s", 42, "x"), ('4' % 7 + 1) + ('2' % 7 + 1) + ('x' % 7 + 1));
    files.dat = std::string(256, '\x01');
    files.write(dir, "ones");
    SDLFont* ones = initFont("ones");
    ASSERT_NE(ones, nullptr);
    std::string longer(3000, 'W');
    EXPECT_EQ(stringWidth(ones, "%s", longer.c_str()), 1023);
    freeFont(ones);

    // Drawn: glyph i lands at x + i and is three pixels wide. From x = -1020 only glyphs 1019
    // to 1022 reach the target, the last covering columns 2 to 4; a glyph past the cut would
    // light the columns after them.
    files.dat = std::string(256, '\x01');
    files.opaque(('W' % 16) * kCell + 8, ('W' / 16) * kCell, 3, kCell);
    files.write(dir, "lit");
    SDLFont* lit = initFont("lit");
    ASSERT_NE(lit, nullptr);
    SDL_Surface* t = target(8, 8, kBlack);
    drawString(t, lit, -1020, 0, "%s", longer.c_str());
    EXPECT_EQ(lit_columns(t, 3), "#####...");
    freeFont(lit);
}

// Glyph positions are kept to the 16-bit range of SDL's rectangles by pinning, not wrapping: with
// advances of 255 (a damaged "font.dat") the 257th glyph of a line starting at the right edge
// would otherwise land back on the screen.
TEST_F(FontTest, FarRightTextDoesNotWrapBackOntoTheScreen) {
    FontFiles files;
    files.dat = std::string(256, '\xff');
    files.opaque(0, 0, kSide, kSide);
    files.write(dir);
    SDLFont* f = load();
    ASSERT_NE(f, nullptr);
    SDL_Surface* t = target(64, 20, kBlack);
    const std::string line(1023, 'W');
    drawString(t, f, 64, 0, "%s", line.c_str());
    drawString(t, f, 40000, 0, "%s", line.c_str());
    drawString(t, f, 2147483000, 0, "%s", line.c_str());
    for (int row : {0, 10, 19}) {
        EXPECT_EQ(lit_columns(t, row), std::string(64, '.')) << "row " << row;
    }
    // The same text from the left edge does light the target: the glyphs are there to be seen.
    drawString(t, f, 0, 0, "%s", line.c_str());
    EXPECT_NE(lit_columns(t, 10), std::string(64, '.'));
}

// Likewise far up, down and to the left: nothing wraps round onto the target.
TEST_F(FontTest, FarOffTextInAnyDirectionDrawsNothing) {
    FontFiles files;
    files.dat = std::string(256, '\x10');
    files.opaque(0, 0, kSide, kSide);
    files.write(dir);
    SDLFont* f = load();
    ASSERT_NE(f, nullptr);
    SDL_Surface* t = target(64, 20, kBlack);
    for (int y : {-65536 + 5, 65536 + 5, -40000, 40000, -2147483647, 2147483647}) {
        drawString(t, f, 0, y, "WWWW");
    }
    for (int x : {-65536 + 10, 65536 + 10, -2147483647 - 1}) {
        drawString(t, f, x, 0, "WWWW");
    }
    for (int row : {0, 10, 19}) {
        EXPECT_EQ(lit_columns(t, row), std::string(64, '.')) << "row " << row;
    }
}

// The colour arguments: the whole-number part of r, g, b times 255 (kept to 8 bits), and the
// coverage scaled by a.
struct TintCase {
    const char* name;
    float r, g, b, a;
    unsigned char coverage;
    unsigned char want[4]; // red, green, blue, alpha in memory order
};

void PrintTo(const TintCase& c, std::ostream* os) {
    *os << c.name;
}

const TintCase kTintCases[] = {
    {"WhiteKeepsTheCoverage", 1, 1, 1, 1, 200, {255, 255, 255, 200}},
    {"RedAtHalfAlpha", 1, 0, 0, 0.5f, 255, {255, 0, 0, 127}},
    {"FractionsAreDropped", 0.9f, 1.9f, 0, 1, 10, {0, 255, 0, 10}},
    {"TwoWrapsToEightBits", 2, 0, 0, 2, 200, {254, 0, 0, 144}},
};

class FontTintTest : public FontTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(FontTintTest, BuildsThePixelsOfThePicture) {
    const TintCase& c = GetParam();
    FontFiles files;
    files.raw[0] = static_cast<char>(c.coverage);
    files.write(dir);
    loaded = initFont("font", c.r, c.g, c.b, c.a);
    ASSERT_NE(loaded, nullptr);
    const Rgba got = font_pixel(loaded, 0);
    const unsigned char bytes[4] = {got.r, got.g, got.b, got.a};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bytes[i], c.want[i]) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(FontTint, FontTintTest, ::testing::ValuesIn(kTintCases),
                         [](const ::testing::TestParamInfo<TintCase>& i) {
                             return std::string(i.param.name);
                         });

// A "font.raw" cut short reads as opaque pixels past its end.
TEST_F(FontTest, ShortPictureFileReadsAsOpaquePixels) {
    FontFiles files;
    files.raw.resize(files.raw.size() - 3);
    files.write(dir);
    SDLFont* f = load();
    ASSERT_NE(f, nullptr);
    const int last = kSide * kSide - 1;
    EXPECT_EQ(font_pixel(f, last).a, 255);
    EXPECT_EQ(font_pixel(f, last - 2).a, 255);
    EXPECT_EQ(font_pixel(f, last - 3).a, 0); // the last byte that was in the file
}

// "font.dat" gives each code its advance; a code the file does not reach (the file missing, a
// directory, or cut short) is one cell wide, never 255 pixels.
enum class WidthsFile { Missing, Directory, Bytes };

struct WidthsCase {
    const char* name;
    WidthsFile kind;
    std::string bytes;
};

void PrintTo(const WidthsCase& c, std::ostream* os) {
    *os << c.name;
}

const WidthsCase kWidthsCases[] = {
    {"Missing", WidthsFile::Missing, ""},
    {"Directory", WidthsFile::Directory, ""},
    {"Empty", WidthsFile::Bytes, ""},
    {"TwoBytes", WidthsFile::Bytes, "\x05\x06"},
    {"AllButTheLastCode", WidthsFile::Bytes, std::string(255, '\x03')},
    {"Complete", WidthsFile::Bytes, std::string(256, '\x03')},
    {"LongerThanTheCodes", WidthsFile::Bytes, std::string(300, '\xfe')},
};

class FontWidthsTest : public FontTest, public ::testing::WithParamInterface<WidthsCase> {};

TEST_P(FontWidthsTest, CodesTheFileDoesNotReachAreOneCellWide) {
    const WidthsCase& c = GetParam();
    dir.write("font/font.ini", "128\n");
    dir.write("font/font.raw", std::string(128 * 128, '\0'));
    if (c.kind == WidthsFile::Directory) {
        dir.write("font/font.dat/inside", std::string(256, '\x01'));
    } else if (c.kind == WidthsFile::Bytes) {
        dir.write("font/font.dat", c.bytes);
    }
    SDLFont* f = load();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->charWidth, 8);
    for (int code = 0; code < 256; ++code) {
        const size_t i = static_cast<size_t>(code);
        const int want = i < c.bytes.size() ? static_cast<unsigned char>(c.bytes[i]) : 8;
        ASSERT_EQ(f->widths[code], want) << "code " << code;
    }
}

INSTANTIATE_TEST_SUITE_P(FontWidths, FontWidthsTest, ::testing::ValuesIn(kWidthsCases),
                         [](const ::testing::TestParamInfo<WidthsCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(FontTest, MissingWidthsFileMakesEveryGlyphOneCellWide) {
    dir.write("font/font.ini", "  \n 100 and the rest is never read");
    dir.write("font/font.raw", std::string(100 * 100, '\0'));
    SDLFont* f = load();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->width, 100);
    EXPECT_EQ(f->charWidth, 6);
    for (int c : {0, 65, 128, 255}) {
        EXPECT_EQ(f->widths[c], 6) << c;
    }
    EXPECT_EQ(stringWidth(f, "abc"), 18);
}

// A font that cannot be made gives null; text through a null font draws nothing.
struct BadFontCase {
    const char* name;
    const char* ini; // null: no "font.ini"
    bool raw;
    const char* directory = nullptr; // a file of the font that is a directory instead
};

void PrintTo(const BadFontCase& c, std::ostream* os) {
    *os << c.name;
}

const BadFontCase kBadFonts[] = {
    {"NoIni", nullptr, true},
    {"IniWithoutANumber", "wide\n", true},
    {"EmptyIni", "", true},
    {"ZeroWidth", "0\n", true},
    {"NegativeWidth", "-256\n", true},
    {"AbsurdWidth", "5000\n", true},
    {"NoRaw", "16\n", false},
    // A directory where a file is expected is a missing file.
    {"IniIsADirectory", nullptr, true, "font.ini"},
    {"RawIsADirectory", "16\n", false, "font.raw"},
};

class FontBadTest : public FontTest, public ::testing::WithParamInterface<BadFontCase> {};

TEST_P(FontBadTest, InitFontGivesNull) {
    const BadFontCase& c = GetParam();
    if (c.ini) {
        dir.write("font/font.ini", c.ini);
    }
    if (c.raw) {
        dir.write("font/font.raw", std::string(16 * 16, '\x7f'));
    }
    if (c.directory) {
        dir.write(std::string("font/") + c.directory + "/inside", "16\n");
    }
    dir.write("font/font.dat", std::string(256, '\x01'));
    EXPECT_EQ(load(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(FontBad, FontBadTest, ::testing::ValuesIn(kBadFonts),
                         [](const ::testing::TestParamInfo<BadFontCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(FontTest, NullFontDrawsNothingAndMeasuresZero) {
    SDL_Surface* t = target(8, 8, kBlack);
    drawString(t, nullptr, 0, 0, "%s", "text");
    EXPECT_EQ(lit_columns(t, 0), "........");
    EXPECT_EQ(stringWidth(nullptr, "%s", "text"), 0);
    freeFont(nullptr);
}

TEST_F(FontTest, FontDirectoryIsFoundWhateverItsLetterCase) {
    FontFiles files;
    files.write(dir, "Data/Font");
    EXPECT_NE(load("data/font"), nullptr);
}

} // namespace

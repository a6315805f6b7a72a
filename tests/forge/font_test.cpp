// The forged HUD font: file sizes, glyphs inside the window the game cuts out of each cell,
// a common baseline, and the same bytes on every run.
#include "forge.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The forged font, read back as the game reads it.
struct Font {
    int width = 0;
    int cell = 0;
    std::vector<unsigned char> raw;
    std::vector<unsigned char> widths;

    unsigned char at(int x, int y) const { return raw[static_cast<size_t>(y) * width + x]; }
    // The window the game blits for code c: [left, left + w + 2) in the atlas.
    int window_left(int c) const { return (c % 16) * cell + cell / 2 - widths[c] / 2; }
    bool has_ink(int c) const {
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                if (at((c % 16) * cell + x, (c / 16) * cell + y) != 0) {
                    return true;
                }
            }
        }
        return false;
    }
    // Lowest row inside the cell that has ink, -1 for none.
    int bottom_row(int c) const {
        int bottom = -1;
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                if (at((c % 16) * cell + x, (c / 16) * cell + y) != 0) {
                    bottom = y;
                }
            }
        }
        return bottom;
    }
};

class ForgedFont : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(forge::write_font(dir.path()));
        const std::string base = dir.path() + "/data/font/";
        FILE* ini = std::fopen((base + "font.ini").c_str(), "r");
        ASSERT_NE(ini, nullptr);
        ASSERT_EQ(std::fscanf(ini, "%d", &font.width), 1);
        std::fclose(ini);
        font.cell = font.width / 16;
        font.raw = read_bytes(base + "font.raw");
        font.widths = read_bytes(base + "font.dat");
    }
    test_support::TempDir dir{false};
    Font font;
};

TEST_F(ForgedFont, FilesHaveTheSizesTheLoaderExpects) {
    EXPECT_GE(font.width, 256);
    EXPECT_EQ(font.width % 16, 0);
    EXPECT_EQ(font.raw.size(), static_cast<size_t>(font.width) * font.width);
    EXPECT_EQ(font.widths.size(), 256u);
}

// The game cuts w + 2 columns from the middle of the cell: ink anywhere else would either be
// lost or show up as a stray sliver next to the neighbouring glyph.
TEST_F(ForgedFont, EveryGlyphLiesInsideTheWindowTheGameCuts) {
    ASSERT_EQ(font.widths.size(), 256u);
    for (int c = 0; c < 256; ++c) {
        const int col0 = (c % 16) * font.cell, row0 = (c / 16) * font.cell;
        const int left = font.window_left(c), right = left + font.widths[c] + 2;
        ASSERT_GE(left, col0) << "code " << c;
        ASSERT_LE(right, col0 + font.cell) << "code " << c;
        for (int y = row0; y < row0 + font.cell; ++y) {
            for (int x = col0; x < col0 + font.cell; ++x) {
                if (x < left || x >= right) {
                    ASSERT_EQ(font.at(x, y), 0) << "code " << c << " ink at column " << x - col0;
                }
            }
        }
    }
}

// Symmetric glyphs sit in the middle of their window with a column of air on each side: a
// glyph pushed to one side would be clipped by the cut and would crowd its neighbour.
TEST_F(ForgedFont, SymmetricGlyphsAreCentredInTheirWindowAndNotClipped) {
    for (char ch : std::string("HOAVXox0IlTWMmniv-=+*")) {
        const int c = static_cast<unsigned char>(ch);
        const int left = font.window_left(c), span = font.widths[c] + 2, top = (c / 16) * font.cell;
        int first = -1, last = -1;
        for (int k = 0; k < span; ++k) {
            for (int y = top; y < top + font.cell; ++y) {
                if (font.at(left + k, y) != 0) {
                    first = first < 0 ? k : first;
                    last = k;
                    break;
                }
            }
        }
        ASSERT_GE(first, 0) << ch;
        const int left_air = first, right_air = span - 1 - last;
        EXPECT_GE(left_air, 1) << ch;
        EXPECT_GE(right_air, 1) << ch;
        EXPECT_LE(std::abs(left_air - right_air), 1) << ch;
    }
}

TEST_F(ForgedFont, PrintableCodesHaveInkAndBlankCodesHaveNone) {
    struct Range {
        int from, to;
        bool ink;
    };
    const Range table[] = {
        {0, 32, false},    // control codes and the space
        {33, 126, true},   // printable ASCII
        {127, 160, false}, // DEL, the C1 block, the no-break space
        {161, 255, true},  // Latin-1 letters and signs
    };
    for (const Range& r : table) {
        for (int c = r.from; c <= r.to; ++c) {
            EXPECT_EQ(font.has_ink(c), r.ink) << "code " << c;
        }
    }
    EXPECT_TRUE(font.has_ink('A'));
    EXPECT_FALSE(font.has_ink(' '));
}

TEST_F(ForgedFont, AdvanceWidthsAreProportionalWithEvenDigits) {
    ASSERT_EQ(font.widths.size(), 256u);
    EXPECT_GT(font.widths[' '], 0);
    EXPECT_LT(font.widths['i'], font.widths['W']);
    EXPECT_LT(font.widths['.'], font.widths['m']);
    // Counters on the HUD ("Fired %d times.") must not jitter as their digits change.
    for (int c = '1'; c <= '9'; ++c) {
        EXPECT_EQ(font.widths[c], font.widths['0']) << static_cast<char>(c);
    }
    // Blank codes still move the pen, like a space.
    for (int c : {0, 9, 127, 150, 160}) {
        EXPECT_EQ(font.widths[c], font.widths[' ']) << "code " << c;
    }
}

// Letters that sit on the baseline end on the same row of their cells, wherever the cell is.
TEST_F(ForgedFont, GlyphsShareOneBaseline) {
    const int expected = font.bottom_row('H');
    ASSERT_GT(expected, 0);
    // Flat-bottomed letters only: round ones may overshoot by a faint row, as they should.
    for (int c : std::vector<int>{'A', 'x', '1', '7', 'E', 'z', 'M', '!', 0xC4, 0xC9, 0xD1}) {
        EXPECT_EQ(font.bottom_row(c), expected) << "code " << c;
    }
    // Descenders go below it and stay in the cell.
    EXPECT_GT(font.bottom_row('g'), expected);
    EXPECT_LT(font.bottom_row('g'), font.cell);
}

TEST(ForgedFontRuns, TwoRunsWriteTheSameBytes) {
    test_support::TempDir a(false), b(false);
    ASSERT_TRUE(forge::write_font(a.path()));
    ASSERT_TRUE(forge::write_font(b.path()));
    for (const char* name : {"font.ini", "font.raw", "font.dat"}) {
        const std::string rel = std::string("/data/font/") + name;
        EXPECT_EQ(read_bytes(a.path() + rel), read_bytes(b.path() + rel)) << name;
    }
}

} // namespace

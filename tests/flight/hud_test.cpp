// The cockpit display: the layout file, and what Draw_Hud puts on the screen for every weapon
// and for the shield and hull readouts.
#include "enemy_fixture.h"

#include "app/startup.h"
#include "engine/display.h"
#include "engine/font.h"
#include "flight/framework.h"
#include "flight/hud.h"
#include "flight/weapons.h"
#include "game/game_state.h"

#include <sstream>
#include <string>
#include <vector>

using namespace enemy_test;
using test_support::TempDir;

namespace {

// The eighteen layout values in the order the file gives them, so a case's expected vector is
// checked position by position: for example the fifth number of Framework.ini must land in w2sx,
// which is index 4 here.
int* const kLayout[18] = {&whx,  &why,  &w1sx, &w1sy,   &w2sx,   &w2sy, &w3sx, &w3sy, &ss1x,
                          &ss1y, &ss2x, &ss2y, &framex, &framey, &kmx,  &kmy,  &ssx,  &ssy};

// ---------------------------------------------------------------- "Framework.ini"

struct LayoutCase {
    // Becomes the test's suffix through the generator lambda of the instantiation and is what
    // PrintTo shows.
    const char* name;
    const char* file; // null: no file
    // One value per entry of kLayout, in the same order.
    std::vector<int> expected;
};
// Lets a failing case be reported by its name rather than as the struct's raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

// Needs no set-up of its own: each case makes its own temporary directory, so no file is carried
// from one case to the next.
class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, ReadsEighteenNumbersInFileOrder) {
    // Held by reference, since the parameter lives for the whole test.
    const LayoutCase& c = GetParam();
    TempDir dir;
    // The NoFile case writes nothing, so get_posit runs with no Framework.ini at all and every
    // value must come out 0.
    if (c.file) {
        dir.write("Framework.ini", c.file);
    }
    // Runs after the write so that it reads this case's file. The zeros expected after a short
    // file also show that it clears each of the eighteen values, rather than keeping what the case
    // before left in them.
    get_posit();
    for (int i = 0; i < 18; ++i) {
        // Indexing by size_t keeps the vector access free of a sign conversion; the message names
        // the failing slot.
        EXPECT_EQ(*kLayout[i], c.expected[static_cast<size_t>(i)]) << "value " << i;
    }
}

// The cases cover the parsing rules. CRLF, tabs and a leading '+' are all accepted. A word such as
// "nine" stops the reading, so "7 8 nine 10 11" gives 7, 8 and then zeros. Values past int's range
// clamp: 99999999999 becomes 2147483647. The lower bound is written as -2147483647 - 1 because
// 2147483648 does not fit in an int literal.
INSTANTIATE_TEST_SUITE_P(
    Files, Layout,
    ::testing::Values(
        LayoutCase{"EighteenNumbers",
                   "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18",
                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        LayoutCase{
            "PairsOnLinesWithSigns",
            "26 497\r\n32 566\n-32 +544\n\t32 544\n620 509\n620 551\n0 0\n300 560\n480 "
            "560\n",
            {26, 497, 32, 566, -32, 544, 32, 544, 620, 509, 620, 551, 0, 0, 300, 560, 480, 560}},
        LayoutCase{"NothingAfterTheEighteenthIsRead",
                   "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 notes",
                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        LayoutCase{"ShortFileLeavesTheRestAtZero",
                   "7 8 9",
                   {7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        LayoutCase{"AWordEndsTheReading",
                   "7 8 nine 10 11",
                   {7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        LayoutCase{"HugeNumbersSaturate",
                   "99999999999 -99999999999",
                   {2147483647, -2147483647 - 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        LayoutCase{"NoFile", nullptr, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks that a normal start reaches the layout read: after start_up the eighteen slots hold 1 to
// 18.
TEST(HudStartUp, AStartReadsTheLayout) {
    TempDir dir;
    // Options.ini is given as well, so that start-up has its options file before it comes to the
    // layout.
    dir.write("Options.ini", "a b 0");
    dir.write("Framework.ini", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18");
    // What start-up prints is captured and then thrown away, keeping the test's output clean.
    testing::internal::CaptureStdout();
    // argv needs non-const char pointers, so the program name sits in a writable array, and the
    // list ends in a null as a real argv does.
    char name[] = "korvessa";
    char* argv[] = {name, nullptr};
    start_up(1, argv);
    testing::internal::GetCapturedStdout();
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(*kLayout[i], i + 1) << "value " << i;
    }
}

// ---------------------------------------------------------------- Draw_Hud

// A font of 8 x 8 cells whose glyph for character c shows the bits of c on its even rows, so
// that no two characters look alike and a wrong digit, a missing letter or a stray '%' changes
// the picture.
void write_test_font(const TempDir& dir) {
    // One byte per pixel of a 128 x 128 sheet: 16 x 16 cells of 8 x 8 pixels, one cell for each of
    // the 256 characters.
    std::string raw(128 * 128, '\0');
    for (int c = 0; c < 256; ++c) {
        // Character c sits in column c % 16 and row c / 16 of cells. For 'A' (65): cx = 8, cy =
        // 32; bits 0 and 6 are set, so pixels 8 and 14 light on rows 32, 34, 36 and 38.
        int cx = (c % 16) * 8, cy = (c / 16) * 8;
        // Only the even rows are drawn, so each glyph is its bit pattern repeated four times with
        // blank rows between.
        for (int r = 0; r < 8; r += 2) {
            for (int k = 0; k < 8; ++k) {
                if ((c >> k) & 1) {
                    raw[static_cast<size_t>((cy + r) * 128 + cx + k)] = '\xFF';
                }
            }
        }
    }
    // Gives the sheet's side as 128, matching the raw buffer above.
    dir.write("data/font/font.ini", "128");
    dir.write("data/font/font.raw", raw);
    // Every character advances 8 pixels, exactly one cell, so neighbouring glyphs never overlap.
    dir.write("data/font/font.dat", std::string(256, '\x08'));
}

// Every colour differs from the others and from black, so one pixel tells which image was drawn
// there.
constexpr Rgb kFrameColour{60, 60, 60};
constexpr Rgb kAcColour{200, 0, 0};
constexpr Rgb kHydraColour{0, 200, 0};
constexpr Rgb kBushColour{0, 0, 200};
constexpr Rgb kSonicaColour{200, 200, 0};
// The size each weapon icon is written with, and the rectangle the expected picture paints for it.
constexpr int kIconW = 24, kIconH = 8;

struct HudCase {
    const char* name;
    // Becomes Weap: 0 to 3 select a weapon, and 4 is one with no icon or status lines.
    int weapon;
    // Becomes tfired. The cases show the autocannon's count from index 0, the Hydra's from 1 and
    // the Bushwhacker's from 2.
    int fired[3];
    // The trailing underscores keep these fields apart from the globals of the same names that the
    // test assigns from them.
    int cannon_to_fire_, hydra_to_fire_, bushwhacker_to_fire_, sonica_to_fire_;
    // Becomes SonicRemain: 0 shows "DEPLETED", any other value "AMMO: n".
    int sonic_remain;
    int shield_, hull;
    Rgb icon; // the frame's colour when no icon is drawn
    // Expected text at (w3sx, w3sy), (w2sx, w2sy), (w1sx, w1sy), (ss1x, ss1y), (ss2x, ss2y);
    // empty: nothing drawn there.
    const char* fired_line;
    // An empty string means the expected picture has no text at that place, so Draw_Hud must draw
    // none there either.
    const char* ammo_line;
    const char* status_line;
    const char* shield_line;
    const char* hull_line;
};
void PrintTo(const HudCase& c, std::ostream* os) {
    *os << c.name;
}

class Hud : public EnemyTest, public ::testing::WithParamInterface<HudCase> {
  protected:
    // Builds a fresh font, the frame and the four icons, then a layout, before each test. Each
    // image set is loaded and checked for 0 before its screen-bound copy is initialised from it.
    void SetUp() override {
        EnemyTest::SetUp();
        write_test_font(dir);
        font = initFont("data/font");
        ASSERT_NE(font, nullptr);
        // 200 x 110 is large enough to cover every text and icon position below.
        write_set(dir, "hud/frame", 200, 110, kFrameColour);
        write_set(dir, "hud/ac", kIconW, kIconH, kAcColour);
        write_set(dir, "hud/hydra", kIconW, kIconH, kHydraColour);
        write_set(dir, "hud/bush", kIconW, kIconH, kBushColour);
        write_set(dir, "hud/sonica", kIconW, kIconH, kSonicaColour);
        ASSERT_EQ(hud_FRAMEbase.init("hud/frame"), 0);
        ASSERT_EQ(hud_ACbase.init("hud/ac"), 0);
        ASSERT_EQ(hud_HYDRAbase.init("hud/hydra"), 0);
        ASSERT_EQ(hud_BUSHWHACKERbase.init("hud/bush"), 0);
        ASSERT_EQ(hud_SONICAbase.init("hud/sonica"), 0);
        // The drawable copies point at the loaded bases and draw onto screen.
        hud_FRAME.init(&hud_FRAMEbase, screen);
        hud_AC.init(&hud_ACbase, screen);
        hud_HYDRA.init(&hud_HYDRAbase, screen);
        hud_BUSHWHACKER.init(&hud_BUSHWHACKERbase, screen);
        hud_SONICA.init(&hud_SONICAbase, screen);
        // Every element in a place of its own, all inside the frame's picture, so that drawing
        // the frame last would hide them.
        dir.write("Framework.ini", "20 10  20 30  20 45  20 60  20 75  20 90  5 5  150 20  150 40");
        // Reads the layout just written. In file order that puts the icon at (20, 10), the status
        // line at (20, 30), the ammo line at (20, 45), the fired line at (20, 60), shields at (20,
        // 75), hull at (20, 90) and the frame at (5, 5).
        get_posit();
    }
    void TearDown() override {
        // The global is set back to null after it is freed, so no later test holds the freed font.
        freeFont(font);
        font = nullptr;
        EnemyTest::TearDown();
    }
};

// Where the two pictures differ, as a short report; empty when they are the same.
std::string difference(SDL_Surface* actual, SDL_Surface* expected) {
    // The bounds start outside any 800 x 600 pixel, so the first difference sets both corners of
    // the box.
    int count = 0, x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
    for (int y = 0; y < actual->h; ++y) {
        for (int x = 0; x < actual->w; ++x) {
            // Only actual's size is walked, so the two surfaces are compared as being the same
            // size.
            if (pixel(actual, x, y) != pixel(expected, x, y)) {
                ++count;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    // An empty result makes EXPECT_EQ(..., "") pass, while a failure shows the count and the box.
    if (count == 0) {
        return "";
    }
    std::ostringstream os;
    os << count << " pixels differ, from (" << x0 << "," << y0 << ") to (" << x1 << "," << y1
       << ")";
    return os.str();
}

TEST_P(Hud, DrawsTheFrameTheWeaponRowAndTheReadouts) {
    const HudCase& c = GetParam();
    // Every global Draw_Hud reads is set from the case, so nothing left by an earlier case leaks
    // into the picture.
    Weap = c.weapon;
    tfired[0] = c.fired[0];
    tfired[1] = c.fired[1];
    tfired[2] = c.fired[2];
    cannon_to_fire = c.cannon_to_fire_;
    hydra_to_fire = c.hydra_to_fire_;
    bushwhacker_to_fire = c.bushwhacker_to_fire_;
    sonica_to_fire = c.sonica_to_fire_;
    SonicRemain = c.sonic_remain;
    shield = c.shield_;
    hp = c.hull;

    // Clearing to black first lets untouched pixels match the black-filled expected surface.
    fill(screen, kBlack);
    Draw_Hud();

    // The picture as it should be: the frame, the one icon, then the lines at their places.
    SDL_PixelFormat* f = screen->format;
    // The expected picture has the screen's masks and 32 bits per pixel, so pixel() decodes both
    // surfaces to the same colours.
    SDL_Surface* expected =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 32, f->Rmask, f->Gmask, f->Bmask, 0);
    fill(expected, kBlack);
    // The painting order matches the order Draw_Hud must use: frame first, then icon, then text.
    // Since everything lies inside the frame, drawing the frame last would hide the rest and the
    // comparison would fail.
    SDL_Rect frame_rect{5, 5, 200, 110};
    SDL_FillRect(expected, &frame_rect,
                 SDL_MapRGB(expected->format, kFrameColour.r, kFrameColour.g, kFrameColour.b));
    // An icon colour equal to the frame's means no icon: the UnknownWeapon case expects (21, 11)
    // to show the frame.
    if (c.icon != kFrameColour) {
        SDL_Rect icon_rect{20, 10, kIconW, kIconH};
        SDL_FillRect(expected, &icon_rect,
                     SDL_MapRGB(expected->format, c.icon.r, c.icon.g, c.icon.b));
    }
    struct Line {
        int x, y;
        const char* text;
    };
    // Each expected text goes to its layout position: fired at w3, ammo at w2, status at w1,
    // shields at ss1, hull at ss2.
    const Line lines[] = {{20, 60, c.fired_line},
                          {20, 45, c.ammo_line},
                          {20, 30, c.status_line},
                          {20, 75, c.shield_line},
                          {20, 90, c.hull_line}};
    for (const Line& l : lines) {
        if (*l.text) {
            // Passed through "%s" so the text is never read as a format string.
            drawString(expected, font, l.x, l.y, "%s", l.text);
        }
    }

    // Checked on its own first, so a wrong or missing icon is reported by its colour before the
    // coarser whole-picture report.
    EXPECT_EQ(pixel(screen, 21, 11), c.icon);
    EXPECT_EQ(difference(screen, expected), "");
    SDL_FreeSurface(expected);
}

// These cases fix the status rules. A reload counter of 0 or below reads "Ready to fire!", so
// HydraCountdownBelowZero with -2 is ready, while any positive value, as 1 or 120, reads
// "RELOADING". The autocannon shows only its fired line. The Sonica shows an ammo line but no
// fired line.
INSTANTIATE_TEST_SUITE_P(Weapons, Hud,
                         ::testing::Values(
                             // The autocannon shows only its counter, whatever its reload.
                             HudCase{"Autocannon",
                                     0,
                                     {12, 3, 45},
                                     5,
                                     9,
                                     9,
                                     9,
                                     5,
                                     100,
                                     100,
                                     kAcColour,
                                     "Fired 12 times.",
                                     "",
                                     "",
                                     "Shields: 100",
                                     "Ship Life: 100"},
                             HudCase{"HydraReady",
                                     1,
                                     {12, 3, 45},
                                     5,
                                     0,
                                     9,
                                     9,
                                     5,
                                     7,
                                     100,
                                     kHydraColour,
                                     "Fired 3 times.",
                                     "",
                                     "Ready to fire!",
                                     "Shields: 7",
                                     "Ship Life: 100"},
                             HudCase{"HydraReloading",
                                     1,
                                     {12, 3, 45},
                                     0,
                                     1,
                                     0,
                                     0,
                                     5,
                                     100,
                                     7,
                                     kHydraColour,
                                     "Fired 3 times.",
                                     "",
                                     "RELOADING",
                                     "Shields: 100",
                                     "Ship Life: 7"},
                             HudCase{"HydraCountdownBelowZero",
                                     1,
                                     {0, 0, 0},
                                     0,
                                     -2,
                                     9,
                                     9,
                                     5,
                                     0,
                                     100,
                                     kHydraColour,
                                     "Fired 0 times.",
                                     "",
                                     "Ready to fire!",
                                     "Shields: 0",
                                     "Ship Life: 100"},
                             HudCase{"BushwhackerReloading",
                                     2,
                                     {12, 3, 45},
                                     0,
                                     0,
                                     7,
                                     0,
                                     5,
                                     0,
                                     7,
                                     kBushColour,
                                     "Fired 45 times.",
                                     "",
                                     "RELOADING",
                                     "Shields: 0",
                                     "Ship Life: 7"},
                             HudCase{"BushwhackerReady",
                                     2,
                                     {12, 3, 45},
                                     9,
                                     9,
                                     0,
                                     9,
                                     5,
                                     7,
                                     0,
                                     kBushColour,
                                     "Fired 45 times.",
                                     "",
                                     "Ready to fire!",
                                     "Shields: 7",
                                     "Ship Life: 0"},
                             HudCase{"SonicaWithAmmo",
                                     3,
                                     {12, 3, 45},
                                     9,
                                     9,
                                     9,
                                     0,
                                     5,
                                     0,
                                     0,
                                     kSonicaColour,
                                     "",
                                     "AMMO: 5",
                                     "Ready to fire!",
                                     "Shields: 0",
                                     "Ship Life: 0"},
                             HudCase{"SonicaReloading",
                                     3,
                                     {12, 3, 45},
                                     0,
                                     0,
                                     0,
                                     120,
                                     1,
                                     0,
                                     37,
                                     kSonicaColour,
                                     "",
                                     "AMMO: 1",
                                     "RELOADING",
                                     "Shields: 0",
                                     "Ship Life: 37"},
                             HudCase{"SonicaDepleted",
                                     3,
                                     {12, 3, 45},
                                     9,
                                     9,
                                     9,
                                     0,
                                     0,
                                     100,
                                     100,
                                     kSonicaColour,
                                     "",
                                     "DEPLETED",
                                     "Ready to fire!",
                                     "Shields: 100",
                                     "Ship Life: 100"},
                             HudCase{"UnknownWeapon",
                                     4,
                                     {12, 3, 45},
                                     0,
                                     0,
                                     0,
                                     0,
                                     5,
                                     100,
                                     100,
                                     kFrameColour,
                                     "",
                                     "",
                                     "",
                                     "Shields: 100",
                                     "Ship Life: 100"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The HUD's picture changes with every number it shows, even when only the order of the digits
// does: the comparisons above would see a wrong or a stale number.
TEST_F(Hud, ThePictureFollowsEveryNumberShown) {
    // Captureless lambdas convert to these plain function pointers.
    struct Change {
        const char* what;
        void (*before)();
        void (*after)();
    };
    // Each pair changes only the number shown. 12 against 21 differs only in digit order, which
    // the bit-pattern font makes visible.
    const Change changes[] = {
        {"shield", [] { shield = 12; }, [] { shield = 21; }},
        {"hull", [] { hp = 10; }, [] { hp = 100; }},
        {"cannon shots", [] { Weap = 0, tfired[0] = 12; }, [] { Weap = 0, tfired[0] = 21; }},
        {"Sonica charges", [] { Weap = 3, SonicRemain = 5; }, [] { Weap = 3, SonicRemain = 6; }},
    };
    SDL_PixelFormat* f = screen->format;
    // Holds the picture from before the change.
    SDL_Surface* first =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 32, f->Rmask, f->Gmask, f->Bmask, 0);
    for (const Change& c : changes) {
        c.before();
        fill(screen, kBlack);
        Draw_Hud();
        // Copies the first picture before the second draw overwrites screen.
        SDL_BlitSurface(screen, nullptr, first, nullptr);
        c.after();
        fill(screen, kBlack);
        Draw_Hud();
        // A non-empty difference proves the second picture is not the first, so a stale number
        // would fail here.
        EXPECT_NE(difference(screen, first), "") << c.what;
    }
    // Freed once, after all the changes, because the same surface is reused for each.
    SDL_FreeSurface(first);
}

} // namespace

// The menu's pictures as start-up leaves them, and the menu's starfield.
#include "menu_harness.h"

#include "app/startup.h"
#include "engine/csprite.h"
#include "game/game_state.h"
#include "menu/menu.h"
#include "menu/options_screen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using test_support::TempDir;

namespace {

// One row of the table below: where a sprite should stand and the width of its first frame. Each
// set of the test tree has its own width: the nine plain menu sets run from 40 to 48 in load
// order, the options header is 60, Back is 61, and the ship sets are 12 and 13.
struct Placed {
    const char* name;
    CSprite* sprite;
    float x, y;
    int w; // tells which frame set of the test tree the sprite shows
};

TEST(MenuPictures, EverySpriteStandsInItsPlaceOnItsOwnFrameSet) {
    TempDir dir;
    menu_test::write_menu_tree(dir);
    menu_test::start_game();
    // MShip[0] is expected 13 wide, which is the tr set, and MShip[1] 12 wide, which is the tl
    // set, so the left ship shows the right-hand picture and the right ship the left-hand one.
    const std::vector<Placed> table = {
        {"title", &title, 123, 23, 40},
        {"ng", &ng, 224, 252, 41},
        {"sng", &sng, 224, 252, 42},
        {"lg", &lg, 224, 307, 43},
        {"slg", &slg, 224, 307, 44},
        {"op", &op, 224, 362, 45},
        {"sop", &sop, 224, 362, 46},
        {"qg", &qg, 224, 417, 47},
        {"sqg", &sqg, 224, 417, 48},
        {"opt_head", &opt_head, 123, 23, 60},
        {"opt_mvol", &opt_mvol, 224, 252, 100},
        {"opt_svol", &opt_svol, 224, 307, 120},
        {"opt_back", &opt_back, 224, 417, 61},
        {"MShip[0]", &MShip[0], 130, 40, 13},
        {"MShip[1]", &MShip[1], 563, 40, 12},
    };
    // A speed of 1.0 is checked on every row, alongside the position and the width.
    for (const Placed& p : table) {
        EXPECT_EQ(p.sprite->getx(), p.x) << p.name;
        EXPECT_EQ(p.sprite->gety(), p.y) << p.name;
        EXPECT_EQ(p.sprite->getw(), p.w) << p.name;
        EXPECT_EQ(p.sprite->getSpeed(), 1.0f) << p.name;
    }
}

// Only Options.ini is written, so every picture set is missing and start-up prints one error line
// per set; the order of those lines is the order in which the sets were loaded.
TEST(MenuPictures, LoadsItsSetsInOrderBeforeTheFlightPictures) {
    TempDir dir;
    dir.write("Options.ini", "a b 0");
    char name[] = "korvessa";
    char* argv[] = {name, nullptr};
    testing::internal::CaptureStdout();
    start_up(1, argv);
    const std::string said = testing::internal::GetCapturedStdout();
    const char* order[] = {"title",
                           "new",
                           "snew",
                           "load",
                           "sload",
                           "option",
                           "soption",
                           "quit",
                           "squit",
                           "option screen/header",
                           "option screen/mvol",
                           "option screen/svol",
                           "option screen/back"};
    // Each search starts just past the previous match, so a set found earlier in the output than
    // the one before it fails as missing.
    size_t at = 0;
    for (const char* set : order) {
        const std::string line = "ERROR opening file data/menu/" + std::string(set) + "/info\n";
        const size_t found = said.find(line, at);
        ASSERT_NE(found, std::string::npos) << set << " after position " << at << " in\n" << said;
        at = found + line.size();
    }
    // The first mention of a flight set must come after the last menu error line.
    EXPECT_LT(at, said.find("data/pics/player/str")) << "the menu loads before the flight";
}

// The ships are attached before their sets are loaded: they show frame 0 for ever, while the
// flight's own sprite on the same set animates.
TEST(MenuPictures, TheMenuShipsNeverAnimate) {
    TempDir dir;
    menu_test::write_menu_tree(dir);
    menu_test::start_game();
    // The counter is static so the captureless lambda can use it; each call moves the clock on by
    // 1000, so every draw sees time pass.
    static uint32_t now = 0;
    set_sprite_clock_for_tests([] { return now += 1000; });
    bool flight_ship_moved_on = false;
    playertr.set(300, 300);
    // Over six draws the menu ships must stay red (frame 0) at their spots, while the flight ship
    // at (300, 300) must turn blue at least once.
    for (int i = 0; i < 6; ++i) {
        SDL_FillRect(screen, nullptr, 0);
        MShip[0].draw();
        MShip[1].draw();
        playertr.draw();
        EXPECT_EQ(menu_test::screen_rgb(130, 40), 0xFF0000u) << "draw " << i;
        EXPECT_EQ(menu_test::screen_rgb(563, 40), 0xFF0000u) << "draw " << i;
        flight_ship_moved_on |= menu_test::screen_rgb(300, 300) == 0x0000FFu;
    }
    EXPECT_TRUE(flight_ship_moved_on);
    // Restores the sprite clock so later tests are not affected.
    set_sprite_clock_for_tests(nullptr);
}

// res is the value put in cur_res, wraps says whether a star past limit respawns, and width bounds
// the respawn x.
struct StarLimitCase {
    const char* name;
    int res;
    bool wraps;
    float limit;
    int width;
};

// Test names say what a case is; so does the log.
void PrintTo(const StarLimitCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuStarLimits : public ::testing::TestWithParam<StarLimitCase> {};

// A star that falls past the limit comes back at row -5, across the mode's width; one that only
// reaches the limit falls on.
TEST_P(MenuStarLimits, FollowTheDisplayMode) {
    const StarLimitCase& c = GetParam();
    cur_res = c.res;
    bool beyond_800 = false;
    for (int round = 0; round < 30; ++round) {
        for (int i = 0; i < 15; ++i) {
            fs_spd[i] = 1;
            ns_spd[i] = 2;
            // Far stars move 1 from limit to limit + 1, and near stars move 2 from limit - 2 to
            // exactly limit.
            fs[i].set(7, c.limit);     // lands at limit + 1: past it
            ns[i].set(9, c.limit - 2); // lands on the limit: not past it
        }
        draw_menu_stars();
        for (int i = 0; i < 15; ++i) {
            EXPECT_EQ(ns[i].gety(), c.limit);
            EXPECT_EQ(ns[i].getx(), 9.0f);
            if (!c.wraps) {
                EXPECT_EQ(fs[i].gety(), c.limit + 1);
                continue;
            }
            // ASSERT stops at the first star that did not wrap, so its x and speed are not checked
            // against stale values.
            ASSERT_EQ(fs[i].gety(), -5.0f);
            EXPECT_EQ(fsy[i], -5.0f);
            EXPECT_EQ(fs[i].getx(), fsx[i]);
            EXPECT_GE(fsx[i], 0.0f);
            EXPECT_LT(fsx[i], static_cast<float>(c.width));
            EXPECT_GE(fs_spd[i], 1);
            EXPECT_LE(fs_spd[i], 3);
            // Thirty rounds of 15 stars give 450 respawns, enough for some x at or above 800
            // whenever the width is over 800.
            beyond_800 |= fsx[i] >= 800.0f;
        }
    }
    // For example, Width1024 (width 1154) must put some star at x ≥ 800, while Width800 never may.
    EXPECT_EQ(beyond_800, c.wraps && c.width > 800);
}

INSTANTIATE_TEST_SUITE_P(Modes, MenuStarLimits,
                         ::testing::Values(StarLimitCase{"Width320", 0, true, 805, 800},
                                           StarLimitCase{"Width640", 1, true, 805, 800},
                                           StarLimitCase{"Width800", 2, true, 805, 800},
                                           StarLimitCase{"Width1024", 3, true, 900, 1154},
                                           StarLimitCase{"Width1152", 4, true, 900, 1154},
                                           StarLimitCase{"Width1280", 5, true, 900, 1300},
                                           StarLimitCase{"UnknownMode", 6, false, 900, 0}),
                         [](const ::testing::TestParamInfo<StarLimitCase>& info) {
                             return std::string(info.param.name);
                         });

// In mode 2 the limit is 805: near stars at 805 with speed 1 reach 806 and respawn at -5 with a
// speed from 1 to 5, while far stars at 0 move on to 1.
TEST(MenuStars, TheNearStarsComeBackWithTheirOwnSpeedRange) {
    cur_res = 2;
    for (int i = 0; i < 15; ++i) {
        ns_spd[i] = 1;
        fs_spd[i] = 1;
        ns[i].set(3, 805);
        fs[i].set(3, 0);
    }
    draw_menu_stars();
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(ns[i].gety(), -5.0f);
        EXPECT_EQ(nsy[i], -5.0f);
        EXPECT_EQ(ns[i].getx(), nsx[i]);
        EXPECT_LT(nsx[i], 800.0f);
        EXPECT_GE(ns_spd[i], 1);
        EXPECT_LE(ns_spd[i], 5);
        EXPECT_EQ(fs[i].gety(), 1.0f);
    }
}

} // namespace

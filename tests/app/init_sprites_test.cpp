/*
 * Checks that start-up puts each sprite on the right picture set. It writes a tree of frame sets
 * whose widths differ, runs start_up in this process, and reads each sprite's width and speed
 * factor back. A second test gives only the options file and checks that missing sets are reported
 * while start-up still finishes.
 */
#include "game/game_state.h"
#include "app/startup.h"
#include "flight/brass.h"
#include "flight/frame.h"
#include "flight/hud.h"
#include "flight/star.h"
#include "flight/weapons.h"
#include "menu/menu.h"
#include "support/support.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>

using test_support::TempDir;

namespace {

// Listed in the order start-up loads them; write_tree makes the first set 4 pixels wide and each
// next one a pixel wider, so data/pics/player/str is 4 wide and data/pics/hud/framework 18.
const char* kFlightSets[] = {"data/pics/player/str",
                             "data/pics/player/tl",
                             "data/pics/player/tr",
                             "data/pics/dmg",
                             "data/pics/bullets/cannon",
                             "data/pics/bullets/hydra",
                             "data/pics/hud/weaps/hydra",
                             "data/pics/hud/weaps/autocannon",
                             "data/pics/hud/weaps/Bushwhacker",
                             "data/pics/hud/weaps/Sonica",
                             "data/pics/bullets/sonica",
                             "data/pics/bullets/bushwhacker",
                             "data/pics/stars/far",
                             "data/pics/stars/close",
                             "data/pics/hud/framework"};

// A frame set of two magenta-keyed frames, `w` pixels wide.
void write_set(const TempDir& dir, const std::string& set, int w) {
    // A w by 6 surface of one flat colour: only its width matters to the tests.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, 6, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 10, 200, 30));
    ASSERT_EQ(SDL_SaveBMP(s, (dir.path() + "/" + set + "/a.bmp").c_str()), 0);
    SDL_FreeSurface(s);
    // Both frames name the same a.bmp, so a sprite on this set is w pixels wide whichever frame it
    // shows.
    dir.write(set + "/info", "FILES: 2\na.bmp 50 255 0 255\na.bmp\n");
}

void write_tree(const TempDir& dir) {
    dir.write("Options.ini", "a b 0 c d e 1 f g h 2 i j k 3");
    int w = 4;
    for (const char* set : kFlightSets) {
        // The empty .keep is written first so that the set's directory exists when write_set saves
        // its bitmap into it.
        dir.write(std::string(set) + "/.keep", "");
        write_set(dir, set, w++);
    }
    // The casings and smoke load their own sets, last.
    for (const char* set : {"data/pics/brass/cannon", "data/pics/brass/hydra"}) {
        dir.write(std::string(set) + "/.keep", "");
        // w carries on from 19, so the cannon casings' set is 19 wide and the hydra casings' set
        // 20.
        write_set(dir, set, w++);
    }
    dir.write("data/font/font.ini", "256");
    dir.write("data/font/font.raw", std::string(256 * 256, '\x80'));
    dir.write("data/font/font.dat", std::string(256, '\x07'));
}

void start() {
    char name[] = "korvessa";
    char* argv[] = {name, nullptr};
    // No sizes on the command line, so start_up opens its default 800 by 600 display, as the
    // CommandLine test checks.
    start_up(1, argv);
}

TEST(InitSprites, AttachesEverySpriteOfTheFlightToItsFrameSet) {
    TempDir dir;
    write_tree(dir);
    testing::internal::CaptureStdout();
    start();
    std::string said = testing::internal::GetCapturedStdout();
    // A set that fails to load prints an ERROR line naming its path, so none may appear for the
    // tree just written.
    EXPECT_EQ(said.find("ERROR opening file data/pics"), std::string::npos) << said;

    // Each set was written one pixel wider than the one before, in load order, so a sprite's
    // width tells which set it is on.
    EXPECT_EQ(player.getw(), 4);
    EXPECT_EQ(playertl.getw(), 5);
    EXPECT_EQ(playertr.getw(), 6);
    EXPECT_EQ(damaged.getw(), 7);
    EXPECT_EQ(hydra[0].getw(), 9);
    EXPECT_EQ(hud_HYDRA.getw(), 10);
    EXPECT_EQ(hud_AC.getw(), 11);
    EXPECT_EQ(hud_BUSHWHACKER.getw(), 12);
    EXPECT_EQ(hud_SONICA.getw(), 13);
    EXPECT_EQ(sonica.getw(), 14);
    EXPECT_EQ(hud_FRAME.getw(), 18);
    // All 30 cannon bullets share the cannon bullet set (width 8), with speed factor 1 and cdraw
    // 0.
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(cannon[i].getw(), 8);
        EXPECT_EQ(cannon[i].getSpeed(), 1.0f);
        EXPECT_EQ(cdraw[i], 0);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bushwhacker[i].getw(), 15);
        EXPECT_EQ(bushwhacker[i].getSpeed(), 1.0f);
    }
    // fstar and fs are on the far stars' set (16), cstar and ns on the close stars' set (17).
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(fstar[i].getw(), 16);
        EXPECT_EQ(fs[i].getw(), 16);
        EXPECT_EQ(cstar[i].getw(), 17);
        EXPECT_EQ(ns[i].getw(), 17);
        EXPECT_EQ(fstar[i].getSpeed(), 1.0f);
        EXPECT_EQ(fs[i].getSpeed(), 0.0f); // the menu sets its own stars going
    }
    // Speed factors: 1 where the table gives one, 0 elsewhere.
    EXPECT_EQ(player.getSpeed(), 1.0f);
    EXPECT_EQ(damaged.getSpeed(), 1.0f);
    EXPECT_EQ(hud_FRAME.getSpeed(), 1.0f);
    EXPECT_EQ(hydra[0].getSpeed(), 0.0f);
    EXPECT_EQ(hud_AC.getSpeed(), 0.0f);
    EXPECT_EQ(sonica.getSpeed(), 0.0f);
    EXPECT_EQ(cannon_brass[0].getw(), 19);
    EXPECT_EQ(smoke[99].getw(), 20);
    // The ship starts where the game state puts it.
    EXPECT_EQ(player.getx(), 320.0f);
    EXPECT_EQ(player.gety(), 240.0f);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->charWidth, 16);
}

TEST(InitSprites, MissingPicturesAreReportedAndStartUpGoesOn) {
    TempDir dir;
    dir.write("Options.ini", "a b 0");
    testing::internal::CaptureStdout();
    start();
    std::string said = testing::internal::GetCapturedStdout();
    // A missing set is named by its info file, followed by an empty line; the first set and the
    // last of the flight table are checked.
    EXPECT_NE(said.find("ERROR opening file data/pics/player/str/info\n\n"), std::string::npos);
    EXPECT_NE(said.find("ERROR opening file data/pics/hud/framework/info\n\n"), std::string::npos);
    EXPECT_NE(screen, nullptr);
    // Without data/font no font is made, yet the display is still opened, and a sprite with no
    // frames has width 0.
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(player.getw(), 0);
    // Drawing a sprite whose pictures are missing is harmless.
    player.draw();
}

} // namespace

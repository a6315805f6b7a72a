/*
 * Checks the game's shared globals before any code has changed them. It covers the ship's position
 * and state, the weapon and Sonica count, both volumes, two mode values and the null screen and
 * font, along with the fixed coordinates of the options screen's items.
 */
#include "game/game_state.h"
#include "menu/menu.h"
#include "menu/options_screen.h"
#include "flight/weapons.h"

#include <gtest/gtest.h>

// Before anything runs, the globals hold their documented starting values.
TEST(GameState, StartsWithTheShipCentredAndWholeAndTheVolumesFull) {
    EXPECT_EQ(x, 320.0f);
    EXPECT_EQ(y, 240.0f);
    EXPECT_EQ(shield, 100);
    EXPECT_EQ(hp, 100);
    EXPECT_EQ(Weap, 0);
    EXPECT_EQ(SonicRemain, 5);
    EXPECT_EQ(cur_res, 2);
    EXPECT_EQ(mvol, 240);
    EXPECT_EQ(svol, 255);
    EXPECT_EQ(pfmode, 1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(screen, nullptr);
    EXPECT_EQ(font, nullptr);
}

TEST(GameState, OptionsScreenIsLaidOutOnTheMenuPositions) {
    // Exact float equality is sound here, since each expected coordinate is a whole number that a
    // float holds exactly.
    EXPECT_EQ(opt_hx, 123.0f);
    EXPECT_EQ(opt_hy, 23.0f);
    EXPECT_EQ(opt_mvx, 224.0f);
    EXPECT_EQ(opt_svx, 224.0f);
    EXPECT_EQ(opt_bx, 224.0f);
    EXPECT_EQ(opt_mvy, 252.0f);
    EXPECT_EQ(opt_svy, 307.0f);
    EXPECT_EQ(opt_by, 417.0f);
}

// The enemies of a flight: loading at start-up, hits per weapon, ramming, leaving the area,
// and the return of a wreck once its explosion has played.
#include "enemy_fixture.h"

#include "app/startup.h"
#include "engine/display.h"
#include "flight/framework.h"
#include "flight/waves.h"
#include "flight/weapons.h"
#include "game/game_state.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace enemy_test;
using test_support::TempDir;

namespace {

// ---------------------------------------------------------------- start-up

TEST(WavesStartUp, AStartLoadsThreeEnemiesAndLogsTheirPaths) {
    // stats_ini(3, 16, 4) shows up below as spd 3, bhp 16 and dir 4 in each loaded record.
    TempDir dir;
    dir.write("Options.ini", "a b 0");
    write_enemy_dir(dir, "data/enemy/kam", stats_ini(3, 16, 4));
    // "enemyload.txt" starts with longer old content. After start-up it must hold exactly the
    // three new lines, so the file is replaced rather than appended to.
    dir.write("enemyload.txt", "from an older start\nwith more lines than now\n\n\n");
    // stdout is captured and thrown away so that start-up's output does not mix with the test
    // report.
    testing::internal::CaptureStdout();
    char name[] = "korvessa";
    char* argv[] = {name, nullptr};
    start_up(1, argv);
    testing::internal::GetCapturedStdout();

    // One line for each image set of the kam directory, in the order norm, die, hit.
    EXPECT_EQ(dir.read("enemyload.txt"),
              "data/enemy/kam/norm\ndata/enemy/kam/die\ndata/enemy/kam/hit\n");
    // Each of the first three records is loaded with the fixture's set sizes and the stats, but
    // endraw stays 0: loaded, not yet in play.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("enemy " + std::to_string(i));
        EXPECT_EQ(tenemy[i].nor.getw(), kNormSize);
        EXPECT_EQ(tenemy[i].die.getw(), kDieSize);
        EXPECT_EQ(tenemy[i].hit.getw(), kHitSize);
        EXPECT_EQ(tenemy[i].spd, 3);
        EXPECT_EQ(tenemy[i].bhp, 16);
        EXPECT_EQ(tenemy[i].dir, 4);
        EXPECT_EQ(endraw[i], 0);
    }
    // The fourth record is never used.
    EXPECT_EQ(tenemy[3].nor.getw(), 0);

    // They draw on the display.
    tenemy[0].Set(20, 30);
    // Drawn at (20, 30), the normal set covers (21, 31) with its colour.
    tenemy[0].Draw();
    EXPECT_EQ(pixel(screen, 21, 31), kNormColour);
}

// The first enemy_frame brings enemies 0 to 2 into play at y -20, each at a random x in 0 to 799
// and with full hit points of 16. Slot 3 stays out.
TEST_F(EnemyTest, TheFirstFrameBringsTheThreeEnemiesIntoPlay) {
    write_enemy_dir(dir, "data/enemy/kam", stats_ini(3, 16, 4));
    init_enemy();
    enemy_frame();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("enemy " + std::to_string(i));
        EXPECT_EQ(endraw[i], 1);
        EXPECT_EQ(tenemy[i].gety(), -20);
        EXPECT_GE(tenemy[i].getx(), 0);
        EXPECT_LT(tenemy[i].getx(), 800);
        EXPECT_EQ(tenemy[i].gethp(), 16);
    }
    EXPECT_EQ(endraw[3], 0);
    // With spd 3 and dir code 4, the next frame moves enemy 0 from y -20 to -17.
    enemy_frame();
    EXPECT_EQ(tenemy[0].gety(), -17);
}

// ---------------------------------------------------------------- hits

enum Family { Cannon, Hydra, Bush };

// Names one shot by its array (family) and its index in that array.
struct Shot {
    Family family;
    int slot;
};

CSprite& sprite_of(const Shot& s) {
    return s.family == Cannon ? cannon[s.slot]
                              : (s.family == Hydra ? hydra[s.slot] : bushwhacker[s.slot]);
}
// Returns a reference so the test can both arm a shot (1) and read whether it was spent (0).
int& flag_of(const Shot& s) {
    return s.family == Cannon ? cdraw[s.slot] : (s.family == Hydra ? hdraw[s.slot] : bdraw[s.slot]);
}

// Shots put on enemy 0 before one frame's hit test, and what that test leaves.
struct Volley {
    // `fired` are aimed at enemy 0 and armed just before check_enemy. `left_in_flight` are those
    // expected to keep flag 1. hp and mode are enemy 0's expected values afterwards.
    std::vector<Shot> fired;
    std::vector<Shot> left_in_flight; // of those fired
    int hp;
    int mode;
};

struct HitCase {
    const char* name;
    std::vector<Volley> volleys;
};
void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.name;
}

class Hits : public EnemyTest, public ::testing::WithParamInterface<HitCase> {};

// start_wave(0, 10, 4) gives every enemy 10 hit points. One enemy is carried through all the
// volleys of a case, so its damage adds up.
TEST_P(Hits, ShotsDamageByFamilyAndAreSpentOnTheEnemyTheyHit) {
    start_wave(0, 10, 4);
    int frame = 0;
    for (const Volley& v : GetParam().volleys) {
        SCOPED_TRACE("volley " + std::to_string(++frame));
        for (int i = 0; i < 3; ++i) {
            tenemy[i].update();
        }
        for (const Shot& s : v.fired) {
            aim(sprite_of(s), tenemy[0]);
            flag_of(s) = 1;
        }
        check_enemy();
        EXPECT_EQ(tenemy[0].gethp(), v.hp);
        EXPECT_EQ(tenemy[0].getmode(), v.mode);
        for (const Shot& s : v.fired) {
            bool stays = false;
            for (const Shot& l : v.left_in_flight) {
                stays = stays || (l.family == s.family && l.slot == s.slot);
            }
            EXPECT_EQ(flag_of(s), stays ? 1 : 0) << "family " << s.family << " slot " << s.slot;
        }
        // Only enemy 0 is aimed at, so enemies 1 and 2 must still have 10 hit points after every
        // volley.
        add_enemy();
        // The other enemies were nowhere near.
        EXPECT_EQ(tenemy[1].gethp(), 10);
        EXPECT_EQ(tenemy[2].gethp(), 10);
    }
}

// A cannon hit takes 4, a Hydra 8 and a Bushwhacker 7. Mode goes from 0 to 1 on a hit and to 2
// once hit points reach 0 or less; hit points can go below 0, as in 2 - 4 = -2. Families are
// tested cannon, Hydra, Bushwhacker: 10 - 4 = 6, then the Hydra makes it -2 and kills, so the
// Bushwhacker's shot stays in flight. A wreck (mode 2) takes no later shot.
INSTANTIATE_TEST_SUITE_P(
    Weapons, Hits,
    ::testing::Values(
        HitCase{
            "TwoCannonHitsThenTheKill",
            {{{{Cannon, 0}}, {}, 6, 1}, {{{Cannon, 5}}, {}, 2, 1}, {{{Cannon, 29}}, {}, -2, 2}}},
        HitCase{"HydraThenBushwhackerKill", {{{{Hydra, 0}}, {}, 2, 1}, {{{Bush, 1}}, {}, -5, 2}}},
        HitCase{"BushwhackerThenHydraKill", {{{{Bush, 2}}, {}, 3, 1}, {{{Hydra, 0}}, {}, -5, 2}}},
        HitCase{"TwoCannonShotsInOneFrame", {{{{Cannon, 3}, {Cannon, 4}}, {}, 2, 1}}},
        // Cannon before Hydra before Bushwhacker: the Hydra kills, so the Bushwhacker's shot
        // passes the wreck by and stays in flight.
        HitCase{"FamiliesInOrderUntilTheKill",
                {{{{Bush, 0}, {Hydra, 0}, {Cannon, 7}}, {{Bush, 0}}, -2, 2}}},
        HitCase{"ShotsAfterTheKillStayInFlight",
                {{{{Cannon, 0}, {Cannon, 1}, {Cannon, 2}, {Cannon, 3}}, {{Cannon, 3}}, -2, 2}}},
        HitCase{"AWreckIsNotHit",
                {{{{Hydra, 0}, {Cannon, 0}}, {}, -2, 2}, {{{Cannon, 1}}, {{Cannon, 1}}, -2, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Shots lie on enemy 0 with their flags left at 0, so the frame's hit test must leave its hit
// points and mode untouched.
TEST_F(EnemyTest, AShotNotInFlightHitsNothing) {
    start_wave(0, 10, 4);
    aim(cannon[0], tenemy[0]);
    aim(hydra[0], tenemy[0]);
    aim(bushwhacker[0], tenemy[0]);
    enemy_frame();
    EXPECT_EQ(tenemy[0].gethp(), 10);
    EXPECT_EQ(tenemy[0].getmode(), 0);
}

struct OverlapCase {
    const char* name;
    bool first_dying;
    int hp0, mode0, hp1, mode1;
};
void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

class Overlap : public EnemyTest, public ::testing::WithParamInterface<OverlapCase> {};

// The shot at (99, 99) touches both enemies, but it is spent on the lower index only. If enemy 0
// is already dying (make_mode(2), hit points still 10), it is passed over and enemy 1 takes the 4
// points instead: 10 becomes 6, mode 1.
TEST_P(Overlap, OneShotHitsTheLowerNumberedEnemyOnly) {
    const OverlapCase& c = GetParam();
    start_wave(0, 10, 4);
    tenemy[0].Set(100, 100);
    tenemy[1].Set(102, 102);
    if (c.first_dying) {
        tenemy[0].make_mode(2);
    }
    // The shot's box holds the top left corner of both enemies.
    cannon[0].set(99, 99);
    cdraw[0] = 1;
    check_enemy();
    EXPECT_EQ(cdraw[0], 0);
    EXPECT_EQ(tenemy[0].gethp(), c.hp0);
    EXPECT_EQ(tenemy[0].getmode(), c.mode0);
    EXPECT_EQ(tenemy[1].gethp(), c.hp1);
    EXPECT_EQ(tenemy[1].getmode(), c.mode1);
}

INSTANTIATE_TEST_SUITE_P(TwoEnemies, Overlap,
                         ::testing::Values(OverlapCase{"BothInPlay", false, 6, 1, 10, 0},
                                           OverlapCase{"LowerOneDying", true, 10, 2, 6, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- ramming

struct RamCase {
    const char* name;
    int shield, hull;
    int shield_after, hull_after;
};
void PrintTo(const RamCase& c, std::ostream* os) {
    *os << c.name;
}

class Ram : public EnemyTest, public ::testing::WithParamInterface<RamCase> {};

// The ship at (96, 96) overlaps enemy 0 where start_wave put it. A ram takes 3 from the shield
// while the shield is above 0, but never below 0: 2 becomes 0 and the hull is spared. With no
// shield, the hull loses 3, down to 0 at least. The enemy turns to mode 2 with its hit points
// unchanged.
TEST_P(Ram, TheShieldTakesTheBlowWhileItHasPointsThenTheHull) {
    const RamCase& c = GetParam();
    start_wave(0, 10, 4);
    shield = c.shield;
    hp = c.hull;
    player.set(96, 96);
    check_enemy();
    EXPECT_EQ(shield, c.shield_after);
    EXPECT_EQ(hp, c.hull_after);
    EXPECT_EQ(tenemy[0].getmode(), 2);
    EXPECT_EQ(tenemy[0].gethp(), 10); // it dies whatever its hit points
    EXPECT_EQ(tenemy[1].getmode(), 0);
}

// Shield 100 becomes 97; shields 3, 2 and 1 all end at 0 with the hull untouched. With no shield,
// hull 100 becomes 97, and hulls 2 and 0 both end at 0.
INSTANTIATE_TEST_SUITE_P(Damage, Ram,
                         ::testing::Values(RamCase{"FullShield", 100, 100, 97, 100},
                                           RamCase{"ShieldThree", 3, 100, 0, 100},
                                           RamCase{"ShieldTwoLosesTheRest", 2, 100, 0, 100},
                                           RamCase{"ShieldOne", 1, 40, 0, 40},
                                           RamCase{"NoShield", 0, 100, 0, 97},
                                           RamCase{"NoShieldHullTwo", 0, 2, 0, 0},
                                           RamCase{"NoShieldHullZero", 0, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shield of 2 absorbs the whole first ram. The wreck does not ram again on the second frame.
// Moved onto enemy 1, the ship then has no shield left, so the hull drops from 100 to 97.
TEST_F(EnemyTest, ShieldAtTwoThenZeroThenTheHull) {
    start_wave(0, 10, 4);
    shield = 2;
    player.set(96, 96);
    enemy_frame();
    EXPECT_EQ(shield, 0);
    EXPECT_EQ(hp, 100);
    // The wreck does not ram again.
    enemy_frame();
    EXPECT_EQ(hp, 100);
    // The next enemy reaches the ship.
    player.set(196, 96);
    enemy_frame();
    EXPECT_EQ(shield, 0);
    EXPECT_EQ(hp, 97);
    EXPECT_EQ(tenemy[1].getmode(), 2);
}

struct RamAttitudeCase {
    const char* name;
    int attitude;
    bool rams;
};
void PrintTo(const RamAttitudeCase& c, std::ostream* os) {
    *os << c.name;
}

class RamAttitude : public EnemyTest, public ::testing::WithParamInterface<RamAttitudeCase> {};

// Only the sprite on show rams: the enemy sits on the left-turning ship's sprite alone.
TEST_P(RamAttitude, OnlyTheShipSpriteOnShowIsTested) {
    const RamAttitudeCase& c = GetParam();
    start_wave(0, 10, 4);
    playertl.set(96, 96);
    // pfmode picks which ship sprite check_enemy tests. Only 0, the left-turning sprite moved onto
    // the enemy, rams; 1, 2 and 3 leave mode 0 and shield 100.
    pfmode = c.attitude;
    check_enemy();
    EXPECT_EQ(tenemy[0].getmode(), c.rams ? 2 : 0);
    EXPECT_EQ(shield, c.rams ? 97 : 100);
}

INSTANTIATE_TEST_SUITE_P(Ship, RamAttitude,
                         ::testing::Values(RamAttitudeCase{"TurningLeft", 0, true},
                                           RamAttitudeCase{"Straight", 1, false},
                                           RamAttitudeCase{"TurningRight", 2, false},
                                           RamAttitudeCase{"NoShipShown", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- both halves of the corner test

// A hit or a ram needs only one box to hold a corner of the other: a shot or ship smaller than
// the 8 x 8 raider lies wholly inside it (no corner of the raider inside the shot), one larger
// covers it whole (no corner of its own inside the raider).
struct CornerCase {
    const char* name;
    bool ship; // the ship rams, else a cannon shot hits
    int size;
    int dx, dy; // from the raider's top left corner
};
void PrintTo(const CornerCase& c, std::ostream* os) {
    *os << c.name;
}

class Corners : public EnemyTest, public ::testing::WithParamInterface<CornerCase> {};

// One size × size set is loaded into either the ship or cannon[0]. A shot hit leaves enemy 0 in
// mode 1, since 4 of its 10 points is not a kill. A ram puts it in mode 2 and takes the shield to
// 97.
TEST_P(Corners, EitherBoxHoldingACornerOfTheOtherCounts) {
    const CornerCase& c = GetParam();
    start_wave(0, 10, 4);
    shield = 100;
    write_set(dir, "sized", c.size, c.size, Rgb{0, 255, 0});
    CSpriteBase sized{};
    // The ASSERT stops the test if the set fails to load, since an unloaded sprite would be
    // attached and tested below.
    ASSERT_EQ(sized.init("sized"), 0);
    CSprite& thing = c.ship ? player : cannon[0];
    thing.init(&sized, screen);
    thing.set(static_cast<float>(100 + c.dx), static_cast<float>(100 + c.dy));
    cdraw[0] = c.ship ? 0 : 1;
    check_enemy();
    EXPECT_EQ(tenemy[0].getmode(), c.ship ? 2 : 1);
    EXPECT_EQ(shield, c.ship ? 97 : 100);
    // cdraw[0] is 0 in both halves: spent by the hit in the shot cases, never set in the ship
    // cases.
    EXPECT_EQ(cdraw[0], 0);
}

// Against the raider's 8 × 8 box at 100 to 107, a 2-wide thing at offset 3 lies inside it (103 to
// 104). A 20-wide thing at offset -6 spans 94 to 113 and covers it whole.
INSTANTIATE_TEST_SUITE_P(Sizes, Corners,
                         ::testing::Values(CornerCase{"SmallShotInside", false, 2, 3, 3},
                                           CornerCase{"LargeShotOver", false, 20, -6, -6},
                                           CornerCase{"SmallShipInside", true, 2, 3, 3},
                                           CornerCase{"LargeShipOver", true, 20, -6, -6}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- leaving the area

struct LeaveCase {
    const char* name;
    int x, y;
    bool dying;
    bool back; // reset and placed again
};
void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class Leave : public EnemyTest, public ::testing::WithParamInterface<LeaveCase> {};

// Taking 4 hit points first (10 to 6) means that a reset shows up as 10 again.
TEST_P(Leave, AnEnemyOutsideMinus100To900ComesBackInTheSameFrame) {
    const LeaveCase& c = GetParam();
    start_wave(0, 10, 4);
    tenemy[0].Set(c.x, c.y);
    tenemy[0].addhp(-4);
    if (c.dying) {
        tenemy[0].make_mode(2);
    }
    // Seeding twice with 7 records the first three random numbers and then replays the same
    // sequence, so the test can tell which draw each placement used.
    std::srand(7);
    int draws[3] = {std::rand(), std::rand(), std::rand()};
    std::srand(7);

    check_enemy();
    // check_enemy takes an enemy out (endraw 0) when x or y lies outside -100 to 900, bounds
    // included as inside. add_enemy then brings it back in the same frame.
    EXPECT_EQ(endraw[0], c.back ? 0 : 1);
    add_enemy();
    EXPECT_EQ(endraw[0], 1);
    if (c.back) {
        EXPECT_EQ(tenemy[0].gethp(), 10);
        EXPECT_EQ(tenemy[0].getmode(), 0);
        // Placed by the reset of the leaving test, then by the reset and the second placement
        // of add_enemy: the last of the three draws decides.
        EXPECT_EQ(tenemy[0].getx(), draws[2] % 800);
        EXPECT_EQ(tenemy[0].gety(), -20);
    } else {
        EXPECT_EQ(tenemy[0].gethp(), 6);
        EXPECT_EQ(tenemy[0].getmode(), c.dying ? 2 : 0);
        EXPECT_EQ(tenemy[0].getx(), c.x);
        EXPECT_EQ(tenemy[0].gety(), c.y);
        // A kept enemy draws no random number, so the next draw is still the first one recorded.
        EXPECT_EQ(std::rand(), draws[0]);
    }
}

// 900 and -100 are kept on each axis, while 901 and -101 come back. A dying enemy is never reset,
// however far out it is.
INSTANTIATE_TEST_SUITE_P(Bounds, Leave,
                         ::testing::Values(LeaveCase{"X900Kept", 900, 100, false, false},
                                           LeaveCase{"X901Back", 901, 100, false, true},
                                           LeaveCase{"XMinus100Kept", -100, 100, false, false},
                                           LeaveCase{"XMinus101Back", -101, 100, false, true},
                                           LeaveCase{"Y900Kept", 100, 900, false, false},
                                           LeaveCase{"Y901Back", 100, 901, false, true},
                                           LeaveCase{"YMinus100Kept", 100, -100, false, false},
                                           LeaveCase{"YMinus101Back", 100, -101, false, true},
                                           LeaveCase{"BothOut", -500, 5000, false, true},
                                           LeaveCase{"DyingFarOutKept", 5000, -5000, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the return of a wreck

struct ReturnCase {
    const char* name;
    bool rammed; // killed by ramming the ship, else by a cannon shot
    int spd, dir_code;
    int x, y;
};
void PrintTo(const ReturnCase& c, std::ostream* os) {
    *os << c.name;
}

class Return : public EnemyTest, public ::testing::WithParamInterface<ReturnCase> {};

// The kill, by ram or shot, is found by check_enemy, but the wreck is not yet shown (endie 0).
// Each of the kDyingFrames frames then shows the die colour and ignores a shot and the ship laid
// on the wreck. endie counts up frame by frame and resets to 0 with endraw 0 on the last frame,
// and add_enemy returns the enemy in mode 0.
TEST_P(Return, AWreckShowsItsExplosionFor45FramesThenComesBack) {
    const ReturnCase& c = GetParam();
    start_wave(c.spd, 4, c.dir_code);
    Kam_Enemy& e = tenemy[0];
    e.Set(c.x, c.y);
    for (int i = 0; i < 3; ++i) {
        tenemy[i].update();
    }
    if (c.rammed) {
        // Four rows and columns up and left of the enemy, the same offset as the (96, 96) ship
        // against (100, 100) in the ram cases.
        player.set(static_cast<float>(e.getx() - 4), static_cast<float>(e.gety() - 4));
    } else {
        aim(cannon[0], e);
        cdraw[0] = 1;
    }
    check_enemy();
    add_enemy();
    ASSERT_EQ(e.getmode(), 2);
    EXPECT_EQ(endie[0], 0); // not yet shown
    const int shield_after_kill = shield;

    for (int frame = 1; frame <= kDyingFrames; ++frame) {
        SCOPED_TRACE("dying frame " + std::to_string(frame));
        fill(screen, kBlack);
        for (int i = 0; i < 3; ++i) {
            tenemy[i].update();
        }
        // The die pixel is checked only while its column is on the 800-wide display; the drifting
        // case goes past it.
        if (e.getx() + 2 < 800) {
            EXPECT_EQ(pixel(screen, e.getx() + 2, e.gety() + 2), kDieColour);
        }
        // A shot and the ship on the wreck, wherever it drifts: neither is touched.
        aim(cannon[1], e);
        cdraw[1] = 1;
        player.set(static_cast<float>(e.getx() - 4), static_cast<float>(e.gety() - 4));
        check_enemy();
        EXPECT_EQ(cdraw[1], 1);
        EXPECT_EQ(shield, shield_after_kill);
        if (frame < kDyingFrames) {
            EXPECT_EQ(endie[0], frame);
            EXPECT_EQ(endraw[0], 1);
        } else {
            EXPECT_EQ(endie[0], 0);
            EXPECT_EQ(endraw[0], 0);
        }
        // The shot is disarmed and the ship moved away before add_enemy, so the next frame starts
        // with nothing on the enemy.
        cdraw[1] = 0;
        player.set(500, 500);
        add_enemy();
        EXPECT_EQ(endraw[0], 1);
        EXPECT_EQ(e.getmode(), frame < kDyingFrames ? 2 : 0);
    }
    // Back in play with full hit points at a new start position, in its normal look.
    EXPECT_EQ(e.gethp(), 4);
    // With dir code 4 the enemy re-enters at y -20; with the other code used here (2) it re-enters
    // at x -20.
    if (c.dir_code == 4) {
        EXPECT_EQ(e.gety(), -20);
    } else {
        EXPECT_EQ(e.getx(), -20);
    }
    e.Set(50, 50);
    fill(screen, kBlack);
    e.update();
    // update moves the enemy by spd before drawing. At spd 0 the checked pixel is (52, 52); in the
    // drifting case, with spd 4 and dir code 2, it is (56, 52).
    EXPECT_EQ(pixel(screen, 52 + c.spd, 52), kNormColour);
}

// In "DriftsOutWhileDying" the wreck starts at x 850 and moves 4 a frame while dying. It passes
// 900, yet it is not reset before its explosion ends.
INSTANTIATE_TEST_SUITE_P(Kills, Return,
                         ::testing::Values(ReturnCase{"ShotDown", false, 0, 4, 100, 100},
                                           ReturnCase{"RammedTheShip", true, 0, 4, 100, 100},
                                           // Drifts past x 900 while dying and is left alone.
                                           ReturnCase{"DriftsOutWhileDying", false, 4, 2, 850,
                                                      300}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The enemy type: placement, movement, the three looks, the collision box, reset and loading.
#include "enemy_fixture.h"

#include "engine/display.h"
#include "flight/kam_enemy.h"

#include <climits>
#include <cstdlib>
#include <string>

using namespace enemy_test;

namespace {

Kam_Enemy raider;

// ---------------------------------------------------------------- placement and movement

enum class Random { X, Y, None };

struct PlaceCase {
    const char* name;
    int dir;
    Random axis; // the coordinate that rand() picks
    int mod;     // rand() % mod + offset
    int offset;
    int fixed;  // the other coordinate
    int dx, dy; // one update's step at speed 3
};
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class PlaceAndMove : public EnemyTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceAndMove, StartsOutsideTheScreenWithOneDrawAndFliesStraight) {
    const PlaceCase& c = GetParam();
    load_enemy(raider, 3, 10, c.dir);
    for (unsigned seed : {1u, 2u, 12345u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::srand(seed);
        int first = std::rand();
        int second = std::rand();
        std::srand(seed);
        raider.Set(123, 456);
        raider.place();

        int random = first % (c.mod ? c.mod : 1) + c.offset;
        switch (c.axis) {
        case Random::X:
            EXPECT_EQ(raider.getx(), random);
            EXPECT_EQ(raider.gety(), c.fixed);
            break;
        case Random::Y:
            EXPECT_EQ(raider.getx(), c.fixed);
            EXPECT_EQ(raider.gety(), random);
            break;
        case Random::None:
            EXPECT_EQ(raider.getx(), 123);
            EXPECT_EQ(raider.gety(), 456);
            break;
        }
        // Exactly one draw for a known direction, none for an unknown one.
        EXPECT_EQ(std::rand(), c.axis == Random::None ? first : second);

        int x0 = raider.getx(), y0 = raider.gety();
        raider.update();
        EXPECT_EQ(raider.getx(), x0 + c.dx);
        EXPECT_EQ(raider.gety(), y0 + c.dy);
        raider.update();
        EXPECT_EQ(raider.getx(), x0 + 2 * c.dx);
        EXPECT_EQ(raider.gety(), y0 + 2 * c.dy);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Directions, PlaceAndMove,
    ::testing::Values(PlaceCase{"Up", 0, Random::X, 800, 0, 620, 0, -3},
                      PlaceCase{"UpRight", 1, Random::Y, 600, 200, -20, 3, -3},
                      PlaceCase{"Right", 2, Random::Y, 600, 0, -20, 3, 0},
                      PlaceCase{"DownRight", 3, Random::Y, 600, -300, -20, 3, 3},
                      PlaceCase{"Down", 4, Random::X, 800, 0, -20, 0, 3},
                      PlaceCase{"DownLeft", 5, Random::Y, 600, -300, 820, -3, 3},
                      PlaceCase{"Left", 6, Random::Y, 600, 0, 820, -3, 0},
                      PlaceCase{"UpLeft", 7, Random::Y, 300, 600, 820, -3, -3},
                      PlaceCase{"Eight", 8, Random::None, 0, 0, 0, 0, 0},
                      PlaceCase{"MinusOne", -1, Random::None, 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, HugeSpeedStopsAtTheEndOfTheIntRange) {
    load_enemy(raider, INT_MAX, 10, 1);
    raider.Set(5, -5);
    raider.update();
    EXPECT_EQ(raider.getx(), INT_MAX);
    EXPECT_EQ(raider.gety(), INT_MIN);
    raider.update();
    EXPECT_EQ(raider.getx(), INT_MAX);
    EXPECT_EQ(raider.gety(), INT_MIN);
}

// ---------------------------------------------------------------- looks

struct LookCase {
    const char* name;
    int mode;       // set before the update
    Rgb drawn;      // what the update shows
    int mode_after; // right after it
    Rgb drawn_next; // what the update after that shows
};
void PrintTo(const LookCase& c, std::ostream* os) {
    *os << c.name;
}

class Looks : public EnemyTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(Looks, TheHitLookLastsOneFrameAndTheDyingLookStays) {
    const LookCase& c = GetParam();
    load_enemy(raider, 0, 10, 4);
    raider.Set(50, 60);
    raider.make_mode(c.mode);

    fill(screen, kBlack);
    raider.update();
    EXPECT_EQ(pixel(screen, 52, 62), c.drawn);
    EXPECT_EQ(raider.getmode(), c.mode_after);

    fill(screen, kBlack);
    raider.update();
    EXPECT_EQ(pixel(screen, 52, 62), c.drawn_next);
}

INSTANTIATE_TEST_SUITE_P(Modes, Looks,
                         ::testing::Values(LookCase{"Normal", 0, kNormColour, 0, kNormColour},
                                           LookCase{"Hit", 1, kHitColour, 0, kNormColour},
                                           LookCase{"Dying", 2, kDieColour, 2, kDieColour},
                                           LookCase{"Unknown", 7, kBlack, 0, kNormColour}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, EveryLookIsDrawnWhereTheEnemyIsAfterItsStep) {
    load_enemy(raider, 5, 10, 2);
    raider.Set(100, 200);
    fill(screen, kBlack);
    raider.update(); // now at (105, 200)
    EXPECT_EQ(pixel(screen, 104, 200), kBlack);
    EXPECT_EQ(pixel(screen, 105, 200), kNormColour);
    EXPECT_EQ(pixel(screen, 112, 207), kNormColour);
    EXPECT_EQ(pixel(screen, 113, 207), kBlack);
    raider.make_mode(2);
    raider.update(); // now at (110, 200)
    EXPECT_EQ(pixel(screen, 110 + kDieSize - 1, 200 + kDieSize - 1), kDieColour);
}

// ---------------------------------------------------------------- collision

struct CollideCase {
    const char* name;
    int mode;
    int shot_size; // square shot picture
    int dx, dy;    // shot position relative to the enemy
    int expected;
};
void PrintTo(const CollideCase& c, std::ostream* os) {
    *os << c.name;
}

class Collide : public EnemyTest, public ::testing::WithParamInterface<CollideCase> {};

TEST_P(Collide, UsesTheCurrentLooksBoxAgainstTheShotBothWays) {
    const CollideCase& c = GetParam();
    load_enemy(raider, 0, 10, 4);
    raider.Set(200, 200);
    write_set(dir, "shot", c.shot_size, c.shot_size, Rgb{0, 255, 0});
    CSpriteBase shot_set{};
    ASSERT_EQ(shot_set.init("shot"), 0);
    CSprite shot{};
    shot.init(&shot_set, screen);
    shot.set(static_cast<float>(200 + c.dx), static_cast<float>(200 + c.dy));
    raider.make_mode(c.mode);
    EXPECT_EQ(raider.collide_with(shot), c.expected);
    EXPECT_EQ(raider.getmode(), c.mode); // testing changes nothing
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, Collide,
    ::testing::Values(CollideCase{"NormalCornerInsideTheShot", 0, 8, -4, -4, 1},
                      CollideCase{"NormalOnlyTouching", 0, 8, -8, -8, 0},
                      // A small shot wholly inside the enemy's box has no corner of the enemy
                      // inside it, but one of its own corners lies inside the enemy: a hit.
                      CollideCase{"NormalShotWhollyInside", 0, 2, 3, 3, 1},
                      // A shot that covers the enemy whole has none of its corners inside it.
                      CollideCase{"NormalWhollyInsideTheShot", 0, 20, -6, -6, 1},
                      CollideCase{"HitShotWhollyInside", 1, 2, 5, 5, 1},
                      CollideCase{"NormalShotCornerInsideTheEnemy", 0, 4, 6, -2, 1},
                      CollideCase{"NormalShotOnlyTouchingTheRightEdge", 0, 4, 8, 2, 0},
                      CollideCase{"NormalIgnoresTheBiggerHitBox", 0, 8, 10, 10, 0},
                      CollideCase{"HitUsesItsOwnBox", 1, 8, 10, 10, 1},
                      CollideCase{"HitCornerInsideTheShot", 1, 8, -4, -4, 1},
                      CollideCase{"DyingNeverCollides", 2, 8, -4, -4, 0},
                      CollideCase{"DyingNeverCollidesWithItsOwnBox", 2, 8, 12, 12, 0},
                      CollideCase{"UnknownModeNeverCollides", 5, 8, -4, -4, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- reset

struct ResetCase {
    const char* name;
    int damage;
    int mode;
};
void PrintTo(const ResetCase& c, std::ostream* os) {
    *os << c.name;
}

class Reset : public EnemyTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(Reset, GivesBackTheHitPointsOfTheStatsFileAndPlacesAnew) {
    const ResetCase& c = GetParam();
    load_enemy(raider, 2, 12, 4);
    raider.Set(300, 300);
    raider.addhp(-c.damage);
    EXPECT_EQ(raider.gethp(), 12 - c.damage);
    raider.make_mode(c.mode);

    std::srand(3);
    int expected_x = std::rand() % 800;
    std::srand(3);
    raider.reset();
    EXPECT_EQ(raider.gethp(), 12);
    EXPECT_EQ(raider.getmode(), 0);
    EXPECT_EQ(raider.getx(), expected_x);
    EXPECT_EQ(raider.gety(), -20);
}

INSTANTIATE_TEST_SUITE_P(Damage, Reset,
                         ::testing::Values(ResetCase{"Untouched", 0, 0},
                                           ResetCase{"Flashing", 4, 1},
                                           ResetCase{"KilledExactly", 12, 2},
                                           ResetCase{"Overkilled", 30, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the explosion

// An explosion of four frames, each its own colour, 100 ms apart; the clock is the test's.
constexpr Rgb kBlastColours[4] = {{255, 255, 160}, {255, 140, 0}, {160, 60, 0}, {60, 20, 0}};
uint32_t blast_now = 0;
uint32_t blast_clock() {
    return blast_now;
}

struct ExplosionCase {
    const char* name;
    int kill_mode;   // the look the raider has when it is killed
    int later_draws; // draws of the first explosion after its first two, 150 ms apart
};
void PrintTo(const ExplosionCase& c, std::ostream* os) {
    *os << c.name;
}

class Explosion : public EnemyTest, public ::testing::WithParamInterface<ExplosionCase> {};

// Every death of a raider shows its explosion from the flash: the first one, though the raider
// has flown for a long while before it, and the next one, however far the explosion of its
// last life had got (not from the frame that wreck last showed).
TEST_P(Explosion, EveryDeathStartsWithTheFirstFrameForItsWholePause) {
    const ExplosionCase& c = GetParam();
    write_enemy_dir(dir, "enemy", stats_ini(0, 10, 4));
    std::string info = "FILES: 4\n";
    for (int i = 0; i < 4; ++i) {
        std::string name = "f" + std::to_string(i) + ".bmp";
        info += name + " 100 -1 0 0\n";
        write_solid_bmp(dir.path() + "/enemy/die/" + name, kDieSize, kDieSize, kBlastColours[i]);
    }
    dir.write("enemy/die/info", info);
    set_sprite_clock_for_tests(blast_clock);
    blast_now = 1000;
    raider.Init("enemy", screen);
    raider.Set(50, 60);

    auto draw = [](uint32_t ms) {
        blast_now += ms;
        fill(screen, kBlack);
        raider.update();
        return pixel(screen, 52, 62);
    };
    draw(5000);
    for (int life = 1; life <= 2; ++life) {
        SCOPED_TRACE("life " + std::to_string(life));
        raider.make_mode(c.kill_mode);
        raider.make_mode(2);
        EXPECT_EQ(draw(100), kBlastColours[0]); // due 100 ms after the kill, not past it
        EXPECT_EQ(draw(1), kBlastColours[1]);
        raider.make_mode(2); // told again while dying: plays on
        EXPECT_EQ(draw(150), kBlastColours[2]);
        for (int i = 0; i < c.later_draws; ++i) {
            draw(150);
        }
        raider.reset();
        raider.Set(50, 60);
        EXPECT_EQ(draw(3000), kNormColour);
    }
}

INSTANTIATE_TEST_SUITE_P(Deaths, Explosion,
                         ::testing::Values(ExplosionCase{"ShotDownStoppedHalfway", 1, 0},
                                           ExplosionCase{"ShotDownStoppedOnItsLastFrame", 1, 1},
                                           ExplosionCase{"RammedWrappedRound", 0, 2},
                                           ExplosionCase{"RammedPlayedTwice", 0, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, AddhpHasNoBoundsBelowOrAboveButStaysAnInt) {
    load_enemy(raider, 0, 12, 4);
    raider.addhp(-20);
    EXPECT_EQ(raider.gethp(), -8);
    raider.addhp(100);
    EXPECT_EQ(raider.gethp(), 92);
    raider.addhp(INT_MIN);
    raider.addhp(INT_MIN);
    EXPECT_EQ(raider.gethp(), INT_MIN);
}

// ---------------------------------------------------------------- loading

struct StatsCase {
    const char* name;
    std::string stats; // empty: no stats file at all
    int spd, hp, dir, bhp;
};
void PrintTo(const StatsCase& c, std::ostream* os) {
    *os << c.name;
}

class Stats : public EnemyTest, public ::testing::WithParamInterface<StatsCase> {};

TEST_P(Stats, ReadsThreeWordsAndANumberThreeTimes) {
    const StatsCase& c = GetParam();
    write_enemy_dir(dir, "enemy", c.stats);
    if (c.stats.empty()) {
        std::remove("enemy/stats.ini");
    }
    raider.make_mode(2);
    raider.Init("enemy", screen);
    EXPECT_EQ(raider.spd, c.spd);
    EXPECT_EQ(raider.gethp(), c.hp);
    EXPECT_EQ(raider.dir, c.dir);
    EXPECT_EQ(raider.bhp, c.bhp);
    EXPECT_EQ(raider.getmode(), 0);
    EXPECT_STREQ(raider.direc, "enemy/stats.ini");
}

std::string words(size_t length) {
    std::string w(length, 'w');
    return w + " " + w + " " + w + " ";
}

INSTANTIATE_TEST_SUITE_P(
    Files, Stats,
    ::testing::Values(
        StatsCase{"ThreeLabelledLines", stats_ini(3, 12, 5), 3, 12, 5, 12},
        StatsCase{"LabelsOf99Characters", words(99) + "4" + words(99) + "9" + words(99) + "6", 4, 9,
                  6, 9},
        StatsCase{"LabelsOf100Characters",
                  words(100) + "4\n" + words(100) + "9\n" + words(100) + "6\n", 4, 9, 6, 9},
        // Words far longer than the label buffer, the whole file still within its 4 KiB.
        StatsCase{"LabelsOf400Characters",
                  words(400) + "4\n" + words(400) + "9\n" + words(400) + "6\n", 4, 9, 6, 9},
        // Over the limit the file is not read at all: the enemy has no stats, as without one.
        StatsCase{"LabelsOf5000CharactersOverTheLimit",
                  words(5000) + "4\n" + words(5000) + "9\n" + words(5000) + "6\n", 0, 0, 0, 0},
        StatsCase{"AnyWhiteSpaceAndTrailingNotes",
                  "a\tb\n\nc 5 d e f\r\n7 g h i -1 notes after the last 9 9", 5, 7, -1, 7},
        StatsCase{"SignsAndHugeNumbers", "a b c +2 d e f 99999999999 g h i -3", 2, INT_MAX, -3,
                  INT_MAX},
        StatsCase{"AWordWhereTheHitPointsBelong", "a b c 5 d e f none g h i 3", 5, 0, 0, 0},
        StatsCase{"ShortFile", "a b c 5 d e", 5, 0, 0, 0},
        StatsCase{"NoStatsFile", "", 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, InitBindsTheThreeLooksAndLogsTheirPaths) {
    write_enemy_dir(dir, "enemy", stats_ini(3, 12, 5));
    raider.Init("enemy", screen);
    EXPECT_EQ(dir.read("enemyload.txt"), "enemy/norm\nenemy/die\nenemy/hit\n");
    EXPECT_EQ(raider.nor.getw(), kNormSize);
    EXPECT_EQ(raider.hit.getw(), kHitSize);
    EXPECT_EQ(raider.die.getw(), kDieSize);
    EXPECT_EQ(raider.nor.getSpeed(), 1.0f);
    EXPECT_EQ(raider.hit.getSpeed(), 1.0f);
    EXPECT_EQ(raider.die.getSpeed(), 1.0f);
}

TEST_F(EnemyTest, TheLogHoldsOnlyTheEnemyLoadedLast) {
    static Kam_Enemy second;
    write_enemy_dir(dir, "enemy", stats_ini(3, 12, 5));
    write_enemy_dir(dir, "other", stats_ini(1, 2, 3));
    raider.Init("enemy", screen);
    second.Init("other", screen);
    EXPECT_EQ(dir.read("enemyload.txt"), "other/norm\nother/die\nother/hit\n");
}

struct NameCase {
    const char* name;
    size_t length; // of the enemy directory's name
    bool loads;
};
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class LongNames : public EnemyTest, public ::testing::WithParamInterface<NameCase> {};

// The stats path is the longest one built; it has to fit the path buffer with its terminating
// zero, so 89 characters is the longest directory name. A longer one loads nothing, says
// nothing, and leaves an invisible enemy that hits nothing, rather than cutting the name and
// opening whatever the cut-off name happens to point at.
TEST_P(LongNames, ANameThatDoesNotFitTheBufferLoadsNothing) {
    const NameCase& c = GetParam();
    std::string name(c.length, 'e');
    if (c.length < 200) {
        write_enemy_dir(dir, name, stats_ini(3, 12, 5));
    }
    dir.write("enemyload.txt", "left over from an earlier start\n");
    testing::internal::CaptureStdout();
    raider.Init(name.c_str(), screen);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    if (c.loads) {
        EXPECT_EQ(dir.read("enemyload.txt"), name + "/norm\n" + name + "/die\n" + name + "/hit\n");
        EXPECT_EQ(std::string(raider.direc), name + "/stats.ini");
        EXPECT_EQ(raider.spd, 3);
        EXPECT_EQ(raider.gethp(), 12);
        EXPECT_EQ(raider.nor.getw(), kNormSize);
    } else {
        EXPECT_EQ(dir.read("enemyload.txt"), "");
        EXPECT_STREQ(raider.direc, "");
        EXPECT_EQ(raider.spd, 0);
        EXPECT_EQ(raider.gethp(), 0);
        EXPECT_EQ(raider.nor.getw(), 0);
        // Harmless in play: drawn nowhere, colliding with nothing.
        raider.Set(10, 10);
        fill(screen, kBlack);
        raider.update();
        EXPECT_EQ(pixel(screen, 12, 12), kBlack);
        CSprite copy = raider.nor;
        EXPECT_EQ(raider.collide_with(copy), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongNames,
                         ::testing::Values(NameCase{"Fits89", 89, true},
                                           NameCase{"TooLong90", 90, false},
                                           NameCase{"TooLong99", 99, false},
                                           NameCase{"TooLong5000", 5000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, SetPlacesTheLooksWithoutDrawingAndDrawShowsTheNormalLook) {
    load_enemy(raider, 0, 10, 4);
    fill(screen, kBlack);
    raider.Set(30, 40);
    EXPECT_EQ(raider.getx(), 30);
    EXPECT_EQ(raider.gety(), 40);
    EXPECT_EQ(raider.nor.getx(), 30.0f);
    EXPECT_EQ(raider.hit.gety(), 40.0f);
    EXPECT_EQ(raider.die.getx(), 30.0f);
    EXPECT_EQ(pixel(screen, 31, 41), kBlack);
    raider.make_mode(2);
    raider.Draw();
    EXPECT_EQ(pixel(screen, 31, 41), kNormColour);
}

} // namespace

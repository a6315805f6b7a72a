// Casings and smoke: where they are released, their random motion drawn in order, the sideways
// rhythm, their end, and the full pools.
#include "flight_fixture.h"

#include "flight/brass.h"
#include "flight/frame.h"
#include "flight/weapons.h"
#include "game/game_state.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace flight_test {
namespace {

struct Motion {
    int speed, wait, strafe;
};

// What the generator gives for one particle after srand(seed).
Motion expected_motion() {
    Motion m{};
    m.speed = std::rand() % 5 + 1;
    m.wait = std::rand() % 14 + 5;
    m.strafe = std::rand() % 5 + 1;
    if (std::rand() % 2 == 0) {
        m.strafe = -m.strafe;
    }
    return m;
}

class CasingRelease : public FlightTest, public ::testing::WithParamInterface<int> {};

// The casing leaves from the level ship's ejection port of the gun that fired, whatever the
// ship's bank, with its numbers drawn in the order speed, wait, step, sign.
TEST_P(CasingRelease, LeavesFromTheGunsPortWithItsRandomMotion) {
    const int gun = GetParam();
    place_ship(300.5f, 200.25f);
    playertl.set(250, 150);
    pfmode = 0;
    for (unsigned seed = 1; seed <= 50; ++seed) {
        std::srand(seed);
        const Motion m = expected_motion();
        std::srand(seed);
        cbrass_draw[0] = 0;
        add_cannon_brass(gun);
        ASSERT_EQ(cbrass_draw[0], 1);
        EXPECT_EQ(cannon_brass[0].getx(), 300.5f + (gun == 0 ? 47.0f : 23.0f));
        EXPECT_EQ(cannon_brass[0].gety(), 200.25f + 18.0f);
        EXPECT_EQ(cbrass_spd[0], m.speed) << seed;
        EXPECT_EQ(cbrass_add_strafe_frame[0], m.wait) << seed;
        EXPECT_EQ(cur_cbrass_strafe_frame[0], 3);
        EXPECT_EQ(cbrass_strafe_spd[0], m.strafe) << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Guns, CasingRelease, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Right") : std::string("Left");
                         });

// Released at 500 falling 5: drawn at 505, 510, ..., 1005, and freed in the update that drew it
// at 1005. With a wait of 5 its sideways steps come in updates 4, 10, 16, ...
TEST_F(FlightTest, ACasingFallsDriftsAndIsFreedPast1000) {
    cbrass_draw[7] = 1;
    cannon_brass[7].set(100, 500);
    cbrass_spd[7] = 5;
    cbrass_add_strafe_frame[7] = 5;
    cur_cbrass_strafe_frame[7] = 3;
    cbrass_strafe_spd[7] = -2;
    std::vector<int> steps;
    int updates = 0;
    while (cbrass_draw[7] == 1 && updates < 200) {
        const float before = cannon_brass[7].getx();
        update_cannon_brass();
        ++updates;
        EXPECT_EQ(cannon_brass[7].gety(), 500.0f + 5.0f * updates);
        if (cannon_brass[7].getx() != before) {
            EXPECT_EQ(cannon_brass[7].getx(), before - 2.0f);
            steps.push_back(updates);
        }
    }
    EXPECT_EQ(updates, 101);
    EXPECT_EQ(cannon_brass[7].gety(), 1005.0f);
    EXPECT_EQ(steps, (std::vector<int>{4, 10, 16, 22, 28, 34, 40, 46, 52, 58, 64, 70, 76, 82, 88,
                                       94, 100}));
}

TEST_F(FlightTest, WithEveryCasingAliveAShotReleasesNone) {
    for (int i = 0; i < kBrassSlots; ++i) {
        cbrass_draw[i] = 1;
        cannon_brass[i].set(5, 5);
    }
    place_ship(300, 300);
    std::srand(4);
    const int next = std::rand();
    std::srand(4);
    add_cannon_brass(0);
    EXPECT_EQ(cannon_brass[0].getx(), 5.0f);
    EXPECT_EQ(std::rand(), next) << "no number drawn";
    cbrass_draw[63] = 0;
    add_cannon_brass(1);
    EXPECT_EQ(cbrass_draw[63], 1);
    EXPECT_EQ(cannon_brass[63].getx(), 323.0f);
}

// One burst takes every free slot, all from one point, each with its own motion.
TEST_F(FlightTest, ASmokeBurstFillsEveryFreeSlot) {
    place_ship(300, 240.7f);
    for (int i = 0; i < kSmokeSlots; ++i) {
        smoke_draw[i] = i < 63 ? 1 : 0; // 37 free
    }
    std::srand(9);
    std::vector<Motion> motions;
    for (int i = 0; i < 37; ++i) {
        motions.push_back(expected_motion());
    }
    std::srand(9);
    add_smoke();
    for (int i = 63; i < kSmokeSlots; ++i) {
        EXPECT_EQ(smoke_draw[i], 1) << i;
        EXPECT_EQ(smoke[i].getx(), 344.0f);
        EXPECT_FLOAT_EQ(smoke[i].gety(), 258.7f);
        EXPECT_EQ(smoke_end[i], 240);
        EXPECT_EQ(smoke_spd[i], motions[i - 63].speed) << i;
        EXPECT_EQ(smoke_add_strafe_frame[i], motions[i - 63].wait) << i;
        EXPECT_EQ(smoke_strafe_spd[i], motions[i - 63].strafe) << i;
        EXPECT_EQ(cur_smoke_strafe_frame[i], 3);
    }
    EXPECT_EQ(smoke_end[0], 0) << "a busy slot is left alone";
    add_smoke(); // none free: nothing happens
    EXPECT_EQ(smoke_draw[0] + smoke_draw[99], 2);
}

// A puff dies 300 below the ship's row at release (the row rounded down), falling 1 a frame from
// 18 below the ship: released at 240.7 it is alive at 539.7 and freed in the update that brings
// it to 540.7; released at 240 it is still alive exactly on the floor, 540, and freed at 541.
struct PuffCase {
    const char* name;
    float ship_y;
    int updates; // the update that frees it
    float freed_at;
};

void PrintTo(const PuffCase& c, std::ostream* os) {
    *os << c.name;
}

class PuffFloor : public FlightTest, public ::testing::WithParamInterface<PuffCase> {};

TEST_P(PuffFloor, APuffDies300PixelsBelowTheShipsRowAtRelease) {
    const PuffCase& c = GetParam();
    place_ship(300, c.ship_y);
    add_smoke();
    for (int i = 0; i < kSmokeSlots; ++i) {
        smoke_spd[i] = 1;
    }
    int updates = 0;
    while (smoke_draw[50] == 1 && updates < 1000) {
        update_smoke();
        ++updates;
        if (smoke_draw[50] == 1) {
            ASSERT_LE(smoke[50].gety(), 540.0f);
        }
    }
    EXPECT_EQ(updates, c.updates);
    EXPECT_NEAR(smoke[50].gety(), c.freed_at, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Release, PuffFloor,
    ::testing::Values(PuffCase{"BetweenRows", 240.7f, 282, 540.7f},
                      PuffCase{"OnARowReachesTheFloorExactly", 240.0f, 283, 541.0f}),
    [](const ::testing::TestParamInfo<PuffCase>& info) { return std::string(info.param.name); });

// The particles are drawn where they are, each update, and the pools load with the sprites'
// animation rates drawn from 1 to 4.
TEST_F(FlightTest, ParticlesAreDrawnEveryFrame) {
    park_stars();
    place_ship(600, 100);
    cbrass_draw[0] = 1;
    cannon_brass[0].set(100, 300);
    cbrass_spd[0] = 2;
    cur_cbrass_strafe_frame[0] = 3;
    smoke_draw[1] = 1;
    smoke[1].set(200, 300);
    smoke_spd[1] = 3;
    cur_smoke_strafe_frame[1] = 3;
    smoke_end[1] = 300;
    DrawScene();
    EXPECT_EQ(pixel(101, 303), kCasing);
    EXPECT_EQ(pixel(201, 304), kSmoke);
    for (int i = 0; i < kBrassSlots; ++i) {
        const float a = cannon_brass[i].getSpeed(), b = smoke[i].getSpeed();
        ASSERT_TRUE(a == 1 || a == 2 || a == 3 || a == 4) << a;
        ASSERT_TRUE(b == 1 || b == 2 || b == 3 || b == 4) << b;
    }
}

TEST_F(FlightTest, LoadingThePoolsDrawsTheirRatesInSlotOrder) {
    std::srand(77);
    std::vector<float> rates;
    for (int i = 0; i < 2 * kBrassSlots; ++i) {
        rates.push_back(static_cast<float>(std::rand() % 4 + 1));
    }
    std::srand(77);
    load_brasses();
    for (int i = 0; i < kBrassSlots; ++i) {
        EXPECT_EQ(cannon_brass[i].getSpeed(), rates[2 * i]) << i;
        EXPECT_EQ(smoke[i].getSpeed(), rates[2 * i + 1]) << i;
        EXPECT_EQ(cannon_brass[i].getw(), 4);
    }
}

} // namespace
} // namespace flight_test

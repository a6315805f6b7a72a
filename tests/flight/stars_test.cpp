// The starfield: the four routines that give a star its random values, the fall step with its
// return at the top, and the two layers' places in the frame.
#include "flight_fixture.h"

#include "flight/frame.h"
#include "flight/star.h"

#include <cstdlib>
#include <string>

namespace flight_test {
namespace {

struct RoutineCase {
    const char* name;
    void (*routine)(star&);
    bool scattered; // a random row too, or the top row
    int speeds;     // speeds run from 1 to this
};

void PrintTo(const RoutineCase& c, std::ostream* os) {
    *os << c.name;
}

class StarRoutine : public ::testing::TestWithParam<RoutineCase> {};

// The numbers are drawn in the order x, (y,) speed, and every star of the field is reachable.
TEST_P(StarRoutine, DrawsItsNumbersInOrderWithinTheField) {
    const RoutineCase& c = GetParam();
    bool speed_seen[6] = {};
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::srand(seed);
        const int ex = std::rand() % 800;
        const int ey = c.scattered ? std::rand() % 600 : 0;
        const int es = std::rand() % c.speeds + 1;
        std::srand(seed);
        star s{-1, -1, -1};
        c.routine(s);
        ASSERT_EQ(s.x, ex) << seed;
        ASSERT_EQ(s.y, ey) << seed;
        ASSERT_EQ(s.speed, es) << seed;
        ASSERT_GE(s.speed, 1);
        ASSERT_LE(s.speed, c.speeds);
        speed_seen[s.speed] = true;
    }
    for (int v = 1; v <= c.speeds; ++v) {
        EXPECT_TRUE(speed_seen[v]) << "speed " << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Routines, StarRoutine,
                         ::testing::Values(RoutineCase{"setfarstar", setfarstar, true, 2},
                                           RoutineCase{"setclosestar", setclosestar, true, 5},
                                           RoutineCase{"resetfarstar", resetfarstar, false, 2},
                                           RoutineCase{"resetclosestar", resetclosestar, false, 5}),
                         [](const ::testing::TestParamInfo<RoutineCase>& info) {
                             return std::string(info.param.name);
                         });

struct FallCase {
    const char* name;
    bool close;
    int y, speed;
    bool returns; // put back at the top in this frame
};

void PrintTo(const FallCase& c, std::ostream* os) {
    *os << c.name;
}

class StarFall : public FlightTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(StarFall, FallsByItsSpeedAndComesBackAtTheTopOncePast600) {
    const FallCase& c = GetParam();
    park_stars();
    place_ship(100, 100);
    star& s = c.close ? closestar[5] : farstar[5];
    s = star{400, c.y, c.speed};
    DrawScene();
    if (c.returns) {
        EXPECT_EQ(s.y, 0);
        EXPECT_GE(s.speed, 1);
        EXPECT_LE(s.speed, c.close ? 5 : 2);
    } else {
        EXPECT_EQ(s.y, c.y + c.speed);
        EXPECT_EQ(s.x, 400);
        EXPECT_EQ(s.speed, c.speed);
        if (s.y + 1 < 600) {
            EXPECT_EQ(pixel(401, s.y + 1), c.close ? kCloseStar : kFarStar);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stars, StarFall,
                         ::testing::Values(FallCase{"FarFalls", false, 100, 2, false},
                                           FallCase{"CloseFalls", true, 100, 5, false},
                                           FallCase{"FarLandsOn600AndStays", false, 598, 2, false},
                                           FallCase{"CloseLandsOn600AndStays", true, 595, 5, false},
                                           FallCase{"FarPast600Returns", false, 599, 2, true},
                                           FallCase{"ClosePast600Returns", true, 596, 5, true},
                                           FallCase{"FarAt600Returns", false, 600, 1, true}),
                         [](const ::testing::TestParamInfo<FallCase>& info) {
                             return std::string(info.param.name);
                         });

// Both layers draw at their records' positions; the sprites follow the records every frame.
TEST_F(FlightTest, EveryStarOfBothLayersIsDrawnWhereItsRecordSays) {
    place_ship(700, 500);
    for (int i = 0; i < kStarsPerLayer; ++i) {
        farstar[i] = star{20 + 40 * i, 100, 1};
        closestar[i] = star{20 + 40 * i, 300, 2};
    }
    DrawScene();
    for (int i = 0; i < kStarsPerLayer; ++i) {
        EXPECT_EQ(pixel(21 + 40 * i, 102), kFarStar) << i;
        EXPECT_EQ(pixel(21 + 40 * i, 303), kCloseStar) << i;
        EXPECT_EQ(fstar[i].gety(), 101.0f);
        EXPECT_EQ(cstar[i].gety(), 302.0f);
    }
}

} // namespace
} // namespace flight_test

// Shot flight: each kind's step, the row past which it has left the play field of the display
// mode, the parking place of a retired shot, and that only shots in flight move and are drawn.
#include "flight_fixture.h"

#include "flight/frame.h"
#include "flight/shots.h"
#include "flight/speed.h"
#include "flight/weapons.h"
#include "game/game_state.h"

#include <string>

namespace flight_test {
namespace {

// Picks which shot array, and which fixed slot in it, a RetireCase exercises.
enum class Kind { Cannon, Hydra, Bushwhacker };

// y1 is checked only when the shot is still in flight. A retired shot must instead be parked and
// undrawn.
struct RetireCase {
    const char* name;
    Kind kind;
    int res;
    float y0;
    bool retired;
    float y1; // after the frame, when still in flight
};

void PrintTo(const RetireCase& c, std::ostream* os) {
    *os << c.name;
}

// sprite() and flag() return references to one slot per kind (cannon 4, hydra 0, bushwhacker 2),
// so one test body can set up and check any kind.
class ShotRetirement : public FlightTest, public ::testing::WithParamInterface<RetireCase> {
  protected:
    CSprite& sprite() {
        switch (GetParam().kind) {
        case Kind::Cannon:
            return cannon[4];
        case Kind::Hydra:
            return hydra[0];
        default:
            return bushwhacker[2];
        }
    }
    int& flag() {
        switch (GetParam().kind) {
        case Kind::Cannon:
            return cdraw[4];
        case Kind::Hydra:
            return hdraw[0];
        default:
            return bdraw[2];
        }
    }
};

// The ship sits at (100, 100) with the stars parked, so column 401 shows nothing but the shot.
TEST_P(ShotRetirement, LeavesOncePastTheEdgeAndIsParked) {
    const RetireCase& c = GetParam();
    cur_res = c.res;
    park_stars();
    place_ship(100, 100);
    sprite().set(400, c.y0);
    flag() = 1;
    DrawScene();
    if (c.retired) {
        EXPECT_EQ(flag(), 0);
        EXPECT_EQ(sprite().getx(), kShotParking);
        EXPECT_EQ(sprite().gety(), kShotParking);
        for (int row = 0; row < 600; ++row) {
            ASSERT_EQ(pixel(401, row), kBlack) << "not drawn; row " << row;
        }
    } else {
        EXPECT_EQ(flag(), 1);
        EXPECT_EQ(sprite().getx(), 400.0f) << "never sideways";
        EXPECT_EQ(sprite().gety(), c.y1);
        // A shot on row 600 is beyond the 600 rows scanned, so its pixel is not checked.
        if (c.y1 < 600) {
            EXPECT_NE(pixel(401, static_cast<int>(c.y1)), kBlack) << "drawn where it flew";
        }
    }
}

// Cannon shots rise 14 per frame (300 to 286) and Hydra shots 8. Either retires once below row 0,
// so 13.9 retires but 14 lands on 0 and flies. Bushwhacker shots fall 3 and retire once past the
// mode's bottom row: 200 in mode 0, 640 in mode 1, 600 in mode 2, 768 in modes 3 and 5, and 864 in
// mode 4. In mode 9 the cannon shot neither moves nor retires.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShotRetirement,
    ::testing::Values(
        RetireCase{"CannonPastTheTop", Kind::Cannon, 2, 10, true, 0},
        RetireCase{"CannonOnRowZeroFlies", Kind::Cannon, 2, 14, false, 0},
        RetireCase{"CannonFromRowZeroLeaves", Kind::Cannon, 2, 0, true, 0},
        RetireCase{"CannonJustPast", Kind::Cannon, 2, 13.9f, true, 0},
        RetireCase{"CannonMidScreen", Kind::Cannon, 2, 300, false, 286},
        RetireCase{"HydraOnRowZeroFlies", Kind::Hydra, 2, 8, false, 0},
        RetireCase{"HydraPastTheTop", Kind::Hydra, 2, 7.5f, true, 0},
        RetireCase{"BushwhackerOnTheBottomRowFlies", Kind::Bushwhacker, 2, 597, false, 600},
        RetireCase{"BushwhackerPastTheBottom", Kind::Bushwhacker, 2, 597.5f, true, 0},
        RetireCase{"Bushwhacker320OnRow200", Kind::Bushwhacker, 0, 197, false, 200},
        RetireCase{"Bushwhacker320Past200", Kind::Bushwhacker, 0, 198, true, 0},
        RetireCase{"Bushwhacker640GoesOnTo640", Kind::Bushwhacker, 1, 630, false, 633},
        RetireCase{"Bushwhacker640Past640", Kind::Bushwhacker, 1, 638, true, 0},
        RetireCase{"Bushwhacker1024Past768", Kind::Bushwhacker, 3, 766, true, 0},
        RetireCase{"Bushwhacker1152On864", Kind::Bushwhacker, 4, 861, false, 864},
        RetireCase{"Bushwhacker1280Past768", Kind::Bushwhacker, 5, 765.5f, true, 0},
        RetireCase{"CannonInAnUnknownModeStays", Kind::Cannon, 9, 10, false, 10}),
    [](const ::testing::TestParamInfo<RetireCase>& info) { return std::string(info.param.name); });

// Only a flag of exactly 1 moves and draws its shot.
TEST_F(FlightTest, OnlyShotsInFlightMoveAndAreDrawn) {
    // Flags cycle through 1, 0 and 2 over the slots. Only slots with flag 1 rise from 400 to 386
    // and cover row 390; flags 0 and 2 leave the shot unmoved and unpainted.
    park_stars();
    place_ship(100, 300);
    for (int i = 0; i < kCannonSlots; ++i) {
        cannon[i].set(200 + 10 * i, 400);
        cdraw[i] = i % 3 == 0 ? 1 : i % 3 == 1 ? 0 : 2;
    }
    DrawScene();
    for (int i = 0; i < kCannonSlots; ++i) {
        const bool flying = i % 3 == 0;
        EXPECT_EQ(cannon[i].gety(), flying ? 386.0f : 400.0f) << i;
        EXPECT_EQ(pixel(201 + 10 * i, 390), flying ? kCannonShot : kBlack) << i;
    }
}

// A shot keeps its column while the ship moves under it.
TEST_F(FlightTest, AShotFliesStraightUpWhileTheShipMovesSideways) {
    // The first pass fires cannon[0] while moving right. The next ten passes move right only, so x
    // ends at 300 + 11 × 6 = 366.
    reg_move_right = 6;
    park_stars();
    place_ship(300, 400);
    hold({SDLK_SPACE, SDLK_RIGHT});
    pass();
    release_all();
    hold({SDLK_RIGHT});
    // The column is read after the firing pass, and it must stay the same however far the ship
    // moves.
    const float column = cannon[0].getx();
    for (int i = 0; i < 10; ++i) {
        pass();
        EXPECT_EQ(cannon[0].getx(), column);
    }
    EXPECT_EQ(cannon[0].gety(), 400.0f + 18.0f - 14.0f * 11);
    EXPECT_EQ(x, 366.0f);
}

} // namespace
} // namespace flight_test

// The flight frame: the order of its steps is the layering of the picture, checked on the pixels
// of the display; the ship of each attitude, the damage overlay, the reseed from the tick count.
#include "flight_fixture.h"

#include "flight/brass.h"
#include "flight/frame.h"
#include "flight/star.h"
#include "flight/weapons.h"
#include "game/game_state.h"
#include "platform/ticks.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace flight_test {
namespace {

// Everything of a layering case covers this pixel once the frame has moved it.
constexpr int kProbeX = 30, kProbeY = 40;

enum class Layer { FarStar, Casing, Smoke, Ship, Overlay, CloseStar, Cannon, Hydra, Bush, Sonica };

struct LayerCase {
    const char* name;
    std::vector<Layer> layers;
    Rgb on_top;
};

void PrintTo(const LayerCase& c, std::ostream* os) {
    *os << c.name;
}

class Layering : public FlightTest, public ::testing::WithParamInterface<LayerCase> {
  protected:
    // Puts one thing where the frame's own motion will bring it over the probe.
    void put(Layer layer) {
        switch (layer) {
        case Layer::FarStar: // falls 1
            farstar[0] = star{kProbeX - 1, kProbeY - 2, 1};
            break;
        case Layer::Casing: // falls 1, no sideways step before its fourth update
            cbrass_draw[0] = 1;
            cannon_brass[0].set(kProbeX - 2, kProbeY - 3);
            cbrass_spd[0] = 1;
            cur_cbrass_strafe_frame[0] = 3;
            break;
        case Layer::Smoke:
            smoke_draw[0] = 1;
            smoke[0].set(kProbeX - 2, kProbeY - 3);
            smoke_spd[0] = 1;
            cur_smoke_strafe_frame[0] = 3;
            smoke_end[0] = 500;
            break;
        case Layer::Ship:
            place_ship(kProbeX - 10, kProbeY - 10);
            break;
        case Layer::Overlay: // drawn at the ship's (x, y)
            place_ship(kProbeX - 10, kProbeY - 10);
            hp = 49;
            break;
        case Layer::CloseStar:
            closestar[0] = star{kProbeX - 1, kProbeY - 2, 1};
            break;
        case Layer::Cannon: // climbs 14
            cdraw[0] = 1;
            cannon[0].set(kProbeX - 1, kProbeY - 2 + 14);
            break;
        case Layer::Hydra: // climbs 8
            hdraw[0] = 1;
            hydra[0].set(kProbeX - 2, kProbeY - 4 + 8);
            break;
        case Layer::Bush: // falls 3
            bdraw[0] = 1;
            bushwhacker[0].set(kProbeX - 2, kProbeY - 2 - 3);
            break;
        case Layer::Sonica:
            sdraw = 1;
            sonica.set(0, 0);
            break;
        }
    }
};

TEST_P(Layering, TheLaterStepIsDrawnOver) {
    park_stars();
    place_ship(500, 300); // away from the probe unless the case puts it there
    for (Layer layer : GetParam().layers) {
        put(layer);
    }
    DrawScene();
    EXPECT_EQ(pixel(kProbeX, kProbeY), GetParam().on_top);
}

INSTANTIATE_TEST_SUITE_P(
    Frame, Layering,
    ::testing::Values(
        LayerCase{"NothingIsBlack", {}, kBlack},
        LayerCase{"CloseStarOverShip", {Layer::Ship, Layer::CloseStar}, kCloseStar},
        LayerCase{"FarStarUnderShip", {Layer::FarStar, Layer::Ship}, kShip},
        LayerCase{"CasingUnderShip", {Layer::Casing, Layer::Ship}, kShip},
        LayerCase{"SmokeUnderShip", {Layer::Smoke, Layer::Ship}, kShip},
        LayerCase{"CasingOverFarStar", {Layer::FarStar, Layer::Casing}, kCasing},
        LayerCase{"SmokeOverCasing", {Layer::Casing, Layer::Smoke}, kSmoke},
        LayerCase{"OverlayOverShip", {Layer::Ship, Layer::Overlay}, kDamage},
        LayerCase{"CloseStarOverOverlay", {Layer::Overlay, Layer::CloseStar}, kCloseStar},
        LayerCase{"CannonShotOverShip", {Layer::Ship, Layer::Cannon}, kCannonShot},
        LayerCase{"CannonShotOverCloseStar", {Layer::CloseStar, Layer::Cannon}, kCannonShot},
        LayerCase{"HydraOverShip", {Layer::Ship, Layer::Hydra}, kHydraShot},
        LayerCase{"HydraOverCannonShot", {Layer::Cannon, Layer::Hydra}, kHydraShot},
        LayerCase{"BushwhackerOverShip", {Layer::Ship, Layer::Bush}, kBushShot},
        LayerCase{"BushwhackerOverHydra", {Layer::Hydra, Layer::Bush}, kBushShot},
        LayerCase{"SonicaOverEveryShot",
                  {Layer::Ship, Layer::CloseStar, Layer::Cannon, Layer::Hydra, Layer::Bush,
                   Layer::Sonica},
                  kSonica}),
    [](const ::testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

struct HullCase {
    int hp;
    Rgb seen;
};

void PrintTo(const HullCase& c, std::ostream* os) {
    *os << "hp " << c.hp;
}

class DamageOverlay : public FlightTest, public ::testing::WithParamInterface<HullCase> {};

TEST_P(DamageOverlay, CoversTheShipBelowFiftyHullPoints) {
    park_stars();
    place_ship(100, 200);
    hp = GetParam().hp;
    DrawScene();
    EXPECT_EQ(pixel(110, 210), GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(Hull, DamageOverlay,
                         ::testing::Values(HullCase{100, kShip}, HullCase{50, kShip},
                                           HullCase{49, kDamage}, HullCase{0, kDamage}),
                         [](const ::testing::TestParamInfo<HullCase>& info) {
                             return "hp" + std::to_string(info.param.hp);
                         });

// The overlay follows (x, y), which the play field may already have corrected, while the ship's
// sprite shows where the keys took it in this pass.
TEST_F(FlightTest, TheDamageOverlayIsPlacedAtTheShipPositionNotAtItsSprite) {
    park_stars();
    place_ship(100, 200);
    player.set(300, 200);
    hp = 10;
    DrawScene();
    EXPECT_EQ(pixel(105, 205), kDamage);
    EXPECT_EQ(pixel(305, 205), kShip);
    EXPECT_EQ(damaged.getx(), 100.0f);
}

struct AttitudeCase {
    int pfmode;
    Rgb seen;
};

void PrintTo(const AttitudeCase& c, std::ostream* os) {
    *os << "pfmode " << c.pfmode;
}

class Attitude : public FlightTest, public ::testing::WithParamInterface<AttitudeCase> {};

TEST_P(Attitude, ShowsTheShipOfTheAttitude) {
    park_stars();
    place_ship(100, 200);
    pfmode = GetParam().pfmode;
    DrawScene();
    EXPECT_EQ(pixel(110, 210), GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(Ships, Attitude,
                         ::testing::Values(AttitudeCase{0, kShipLeft}, AttitudeCase{1, kShip},
                                           AttitudeCase{2, kShipRight}, AttitudeCase{3, kBlack},
                                           AttitudeCase{-1, kBlack}),
                         [](const ::testing::TestParamInfo<AttitudeCase>& info) {
                             return "pfmode" + std::to_string(info.param.pfmode + 1);
                         });

TEST_F(FlightTest, EveryFrameStartsFromBlack) {
    park_stars();
    place_ship(100, 200);
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 9, 99, 199));
    DrawScene();
    EXPECT_EQ(pixel(400, 400), kBlack);
    EXPECT_EQ(pixel(110, 210), kShip);
}

uint32_t tick_now = 0;
uint32_t chosen_tick() {
    return tick_now;
}

// The tick count seeds the frame: a far star that falls past the bottom comes back at a column
// drawn from that seed, the first number drawn in the frame.
TEST_F(FlightTest, TheFrameReseedsFromTheTickCount) {
    set_tick_source(chosen_tick);
    for (uint32_t tick : {7u, 123456u, 4000000000u}) {
        park_stars();
        place_ship(100, 200);
        farstar[3] = star{50, 599, 2};
        std::rand(); // whatever came before the frame does not matter
        tick_now = tick;
        DrawScene();
        std::srand(tick);
        const int column = std::rand() % 800;
        const int speed = std::rand() % 2 + 1;
        EXPECT_EQ(farstar[3].x, column) << tick;
        EXPECT_EQ(farstar[3].y, 0) << tick;
        EXPECT_EQ(farstar[3].speed, speed) << tick;
        EXPECT_EQ(pixel(column, 0), kFarStar) << "drawn at the top in the same frame";
    }
}

} // namespace
} // namespace flight_test

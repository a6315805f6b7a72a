// The flight frame: the order of its steps is the layering of the picture, checked on the pixels
// of the display; the ship of each attitude, the damage overlay, the reseed from the tick count.
#include "enemy_fixture.h"
#include "flight_fixture.h"

#include "engine/display.h"
#include "engine/font.h"
#include "flight/brass.h"
#include "flight/frame.h"
#include "flight/framework.h"
#include "flight/hud_collision.h"
#include "flight/speed.h"
#include "flight/star.h"
#include "flight/waves.h"
#include "flight/weapons.h"
#include "game/game_state.h"
#include "game/sound.h"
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

int delay_waits = 0;
uint32_t delay_waited = 0;
void count_delay(uint32_t ms) {
    ++delay_waits;
    delay_waited += ms;
}

// The frame delay of Options.ini: every delay from 1 ms up is waited once a frame, exactly as
// long; none, or a negative one, makes no wait at all.
TEST_F(FlightTest, TheFrameDelayIsWaitedOnceFromOneMillisecondUp) {
    const struct {
        int delay;
        int waits;
        uint32_t waited;
    } cases[] = {{1, 1, 1}, {2, 1, 2}, {15, 1, 15}, {0, 0, 0}, {-1, 0, 0}, {-2147483647, 0, 0}};
    set_wait_sink(count_delay);
    for (const auto& c : cases) {
        park_stars();
        place_ship(100, 200);
        frameskip = c.delay;
        delay_waits = 0;
        delay_waited = 0;
        DrawScene();
        EXPECT_EQ(delay_waits, c.waits) << "delay " << c.delay;
        EXPECT_EQ(delay_waited, c.waited) << "delay " << c.delay;
    }
    set_wait_sink(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The frame's wiring. Three moments of a frame can be seen from outside it: the pause (the wait
// seam), the reseed (its one read of the tick count) and the flip (the present hook). What the
// state and the picture hold at each of them places every step of the frame between two of
// them; the picture's layers, and the hits that need the enemies moved first, order the rest.

struct Moment {
    int count = 0; // times it came
    int order = 0; // 1 for the first moment of the frame to come
    uint32_t waited = 0;
    float ship_x = 0;
    int music_lock = 0;
    Rgb corner{};
    int cannon_reload = 0, bush_reload = 0, echo = 0;
};
Moment paused, reseeded, presented;
int moments = 0;

void note(Moment& m) {
    m.count += 1;
    m.order = ++moments;
    m.ship_x = x;
    m.music_lock = music_change_frame;
    m.cannon_reload = cannon_to_fire;
    m.bush_reload = bushwhacker_to_fire;
    m.echo = CEcho[0];
}
Rgb corner_of(SDL_Surface* s) {
    const Uint32 v =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + 599 * s->pitch)[799];
    Rgb c{};
    SDL_GetRGB(v, s->format, &c.r, &c.g, &c.b);
    return c;
}
void on_wait(uint32_t ms) {
    note(paused);
    paused.waited = ms;
    paused.corner = corner_of(screen);
}
uint32_t on_tick() {
    if (reseeded.count == 0) {
        note(reseeded);
        reseeded.corner = corner_of(screen);
    } else {
        reseeded.count += 1;
    }
    return 4242;
}
void on_present(SDL_Surface*) {
    note(presented);
}

constexpr Rgb kStale{9, 99, 199};
constexpr Rgb kFontWhite{255, 255, 255};
constexpr Rgb kRaider{200, 0, 0};  // the enemy's normal look, 8 x 8
constexpr Rgb kWreck{255, 140, 0}; // its dying look, 16 x 16
constexpr int kGlyph = 7;          // the advance of the wiring test's font

TEST_F(FlightTest, EveryStepOfTheFrameLeavesItsMarkInItsPlace) {
    // An opaque white font, so that the HUD's lines show; its lines where nothing else is.
    dir.write("data/font/font.raw", std::string(256 * 256, '\xFF'));
    dir.write("data/font/font.dat", std::string(256, static_cast<char>(kGlyph)));
    freeFont(font);
    font = initFont("data/font");
    ASSERT_NE(font, nullptr);
    prepare_font_for(screen, font);
    ss2x = 5, ss2y = 5;     // "Ship Life", over the Sonica's blast at (0, 0)
    w1sx = 600, w1sy = 300; // the Bushwhacker's reload line
    w3sx = 600, w3sy = 340;
    ss1x = 600, ss1y = 380;
    // Three raiders heading down 2 pixels a frame.
    enemy_test::write_enemy_dir(dir, "data/enemy/kam", enemy_test::stats_ini(2, 50, 4));
    init_enemy();

    park_stars();
    place_ship(300, 200);
    hp = 10; // the damage overlay shows where (x, y) is when it is drawn
    // 1: one rule, broken: the ship is right of x 100 (and below y 0), pushed left by 5.
    reg_move_left = 5;
    HCol[0] = hud_col{0, 0, 0, 100, 0};
    num_col = 1;
    frameskip = 3;                                                                           // 2
    music_change_frame = 5;                                                                  // 3
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, kStale.r, kStale.g, kStale.b)); // 4
    cannon_to_fire = 2;                                                                      // 6
    CEcho[0] = 26; // 12: its first echo falls due
    gun_echo[0] = test_sample();
    // 13, 14: raider 0 moves onto a cannon shot that is below it before the move and above it
    // after the shot's own climb, so it is hit only with the raiders moved first and the shots
    // after. Raider 1 is a wreck (tested against nothing) with a shot flying over it. Raider 2
    // has left the area: it is taken out and sent back in the same frame.
    tenemy[0].Set(400, 100);
    tenemy[1].Set(500, 100);
    tenemy[1].make_mode(2);
    tenemy[2].Set(200, 950);
    for (int i = 0; i < 3; ++i) {
        endraw[i] = 1;
    }
    cdraw[0] = 1;
    cannon[0].set(402, 108);
    cdraw[1] = 1;
    cannon[1].set(505, 120);          // climbs to 106, over the wreck at 102
    closestar[0] = star{400, 102, 1}; // falls to 103, under raider 0
    sdraw = 1;                        // 17
    sonica.set(0, 0);
    Weap = 2;
    bushwhacker_to_fire = 1; // 18: ready in this frame, before the HUD says so

    set_wait_sink(on_wait);
    set_tick_source(on_tick);
    set_present_hook(on_present);
    DrawScene();
    set_present_hook(nullptr);
    set_wait_sink(nullptr);

    // 2: one pause of the configured length, the first moment; 1 came before it.
    EXPECT_EQ(paused.count, 1);
    EXPECT_EQ(paused.waited, 3u);
    EXPECT_EQ(paused.order, 1);
    EXPECT_EQ(paused.ship_x, 295.0f) << "1: the rule pushes before the pause";
    EXPECT_EQ(paused.music_lock, 5) << "3 comes after the pause";
    EXPECT_EQ(paused.corner, kStale) << "4 comes after the pause";
    // 5: one read of the tick count, between the pause and the flip; 3 and 4 before it, 6 after.
    EXPECT_EQ(reseeded.count, 1);
    EXPECT_EQ(reseeded.order, 2);
    EXPECT_EQ(reseeded.music_lock, 4);
    EXPECT_EQ(reseeded.corner, kBlack);
    EXPECT_EQ(reseeded.cannon_reload, 2);
    EXPECT_EQ(reseeded.echo, 26);
    EXPECT_EQ(reseeded.bush_reload, 1);
    // 20: the flip, once, last; 6, 12 and 18 have counted down by then.
    EXPECT_EQ(presented.count, 1);
    EXPECT_EQ(presented.order, 3);
    EXPECT_EQ(presented.cannon_reload, 1);
    EXPECT_EQ(presented.echo, 25);
    EXPECT_EQ(busy_channels(), 1) << "12: the first echo sounds";
    EXPECT_EQ(presented.bush_reload, 0);
    // 10 after 1: the overlay stands at the pushed x, left of the ship's sprite.
    EXPECT_EQ(pixel(296, 205), kDamage);
    // 13 after 11: raider 0 over the close star. 14 after 13, before 15: the shot hit it.
    EXPECT_EQ(pixel(401, 104), kRaider);
    EXPECT_EQ(cdraw[0], 0);
    EXPECT_EQ(tenemy[0].getmode(), 1);
    EXPECT_LT(tenemy[0].gethp(), 50);
    // 16 after 13: the shot over the wreck; around it the wreck.
    EXPECT_EQ(pixel(506, 108), kCannonShot);
    EXPECT_EQ(pixel(502, 108), kWreck);
    // 14: check, then return: the raider that left is back in play, placed anew above the top.
    EXPECT_EQ(endraw[2], 1);
    EXPECT_EQ(tenemy[2].gety(), -20);
    // 19 after 17: the HUD over the blast; after 18: the reload line says ready (14 glyphs, not
    // the 9 of "RELOADING").
    EXPECT_EQ(pixel(6, 6), kFontWhite);
    EXPECT_EQ(pixel(39, 49), kSonica);
    EXPECT_EQ(pixel(600 + 12 * kGlyph, 301), kFontWhite);
}

} // namespace
} // namespace flight_test

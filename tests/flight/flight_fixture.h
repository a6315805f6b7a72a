// The flight under test: a headless 800 x 600 display, the flight's frame sets as small solid
// pictures of colours that tell them apart, scripted keys and events, a fixed tick count and
// samples that keep sounding, so that a test can count what was played.
#pragma once

#include "platform/sound_library.h"
#include "support/support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <ostream>
#include <string>

namespace flight_test {

struct Rgb {
    Uint8 r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);

// The colour and size of every frame set the tests load.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kShip{200, 0, 0};           // "player/str", 20 x 20
constexpr Rgb kShipLeft{150, 0, 0};       // "player/tl", 20 x 20
constexpr Rgb kShipRight{100, 0, 0};      // "player/tr", 20 x 20
constexpr Rgb kDamage{255, 128, 0};       // "dmg", 20 x 20
constexpr Rgb kCannonShot{255, 255, 255}; // 4 x 8
constexpr Rgb kHydraShot{0, 255, 255};    // 6 x 12
constexpr Rgb kBushShot{255, 255, 0};     // 6 x 6
constexpr Rgb kSonica{128, 0, 255};       // 40 x 50, always shown at (0, 0)
constexpr Rgb kFarStar{0, 0, 255};        // 3 x 3
constexpr Rgb kCloseStar{0, 255, 0};      // 3 x 3
constexpr Rgb kCasing{255, 200, 0};       // 4 x 4
constexpr Rgb kSmoke{128, 128, 128};      // 4 x 4
constexpr int kShipSize = 20;

// A sample that keeps its channel busy: without FSOUND_Init nothing is mixed, so a sound that
// was started stays playing and the busy channels count the sounds played.
FSOUND_SAMPLE* test_sample();
// Channels that are sounding.
int busy_channels();

// The flight's frame sets below `dir`, as the colours and sizes above, and a font that draws
// nothing.
void write_flight_tree(const test_support::TempDir& dir);

// Keys held and events queued for the input step.
struct Script {
    Uint8 keys[SDLK_LAST] = {};
    std::deque<SDL_Event> events;
    int key_reads = 0; // one per input step
};
Script& script();

class FlightTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Holds exactly these keys from now on.
    void hold(std::initializer_list<SDLKey> keys);
    void release_all();
    void press_escape();
    void close_window();

    // One pass of the flight loop (sprites placed, input step, frame). True when F2 asked for
    // the menu.
    bool pass();
    void passes(int n);

    // Moves every star out of the way: the far ones to the right edge, the close ones below it,
    // all falling 1 pixel a frame and far from the bottom row.
    void park_stars();
    // The ship at (sx, sy), straight, its sprites there too.
    void place_ship(float sx, float sy);

    Rgb pixel(int px, int py) const;

    test_support::TempDir dir;
};

} // namespace flight_test

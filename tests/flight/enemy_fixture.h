// Helpers for the enemy, wave and HUD tests: a headless 800 x 600 display, tiny frame sets
// written on the fly, an enemy directory, shot and ship sprites, and pixel reads.
#pragma once

#include "engine/csprite.h"
#include "flight/kam_enemy.h"
#include "support/support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace enemy_test {

struct Rgb {
    Uint8 r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

constexpr Rgb kBlack{0, 0, 0};
// The enemy's three looks, each a single frame of its own size and colour, so that a pixel
// tells which look was drawn and a collision tells which look's box was used.
constexpr Rgb kNormColour{200, 0, 0};
constexpr Rgb kHitColour{255, 255, 255};
constexpr Rgb kDieColour{255, 140, 0};
constexpr int kNormSize = 8;
constexpr int kHitSize = 12;
constexpr int kDieSize = 16;

// The sprite clock in these tests stands still: every set shows its first frame.
inline uint32_t still_clock() {
    return 1000;
}

// A w x h BMP of one colour, 32 bits per pixel.
void write_solid_bmp(const std::string& path, int w, int h, Rgb c);
// A frame set of one solid frame in `set_dir` below `dir`.
void write_set(const test_support::TempDir& dir, const std::string& set_dir, int w, int h,
               Rgb colour);
// "stats.ini" with label words between the numbers, as an artist would write it.
std::string stats_ini(int spd, int hp, int dir_code);
// An enemy directory: "norm", "die" and "hit" (sizes and colours above) and "stats.ini".
void write_enemy_dir(const test_support::TempDir& dir, const std::string& enemy_dir,
                     const std::string& stats);

// Colour of one pixel of a 32-bit surface.
Rgb pixel(SDL_Surface* s, int x, int y);
void fill(SDL_Surface* s, Rgb c);

// Opens an 800 x 600 display on the dummy driver (the game's own play-field size) as `screen`,
// works in a fresh temporary directory and stops the sprite clock.
class EnemyTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Loads `e` from a fresh enemy directory with these stats.
    void load_enemy(Kam_Enemy& e, int spd, int hp, int dir_code);
    // Loads the three flight enemies from "data/enemy/kam" with these stats, puts them in play
    // at (100, 100), (200, 100) and (300, 100) and parks the ship far from them.
    void start_wave(int spd, int hp, int dir_code);
    // 8 x 8 shot frame sets for the three shot families and 8 x 8 ship sprites (attitudes at
    // different places so a test can tell which one is tested).
    void arm();
    // One shot of a family placed so that the top left corner of enemy `e` lies inside it.
    static void aim(CSprite& shot, Kam_Enemy& e);
    // The enemy part of a flight frame: the three updates, the hit tests, the returns.
    static void enemy_frame();

    test_support::TempDir dir;
    CSpriteBase shot_base{};
    CSpriteBase ship_base{};
};

} // namespace enemy_test

/*
 * Builds enemy test worlds on disk and on screen. Solid-colour bitmap sets and a stats file are
 * written into the temporary directory, and then one enemy is loaded or a three-enemy wave is
 * started. SetUp opens an 800x600 32-bit window and swaps in the test sprite clock; TearDown puts
 * the clock back and quits SDL. arm gives the shots and ship sprites their bitmaps and places the
 * ships.
 */
#include "enemy_fixture.h"

#include "engine/display.h"
#include "flight/waves.h"
#include "flight/weapons.h"
#include "game/game_state.h"

#include <stdexcept>

namespace enemy_test {

void write_solid_bmp(const std::string& path, int w, int h, Rgb c) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, c.r, c.g, c.b));
    int saved = SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
    // The surface is freed before the throw, so a failed save does not leak it.
    if (saved != 0) {
        throw std::runtime_error("cannot write " + path);
    }
}

void write_set(const test_support::TempDir& dir, const std::string& set_dir, int w, int h,
               Rgb colour) {
    dir.write(set_dir + "/info", "FILES: 1\nf0.bmp 100 -1 0 0\n");
    write_solid_bmp(dir.path() + "/" + set_dir + "/f0.bmp", w, h, colour);
}

std::string stats_ini(int spd, int hp, int dir_code) {
    return "Raider speed is: " + std::to_string(spd) +
           "\nRaider hit points: " + std::to_string(hp) +
           "\nRaider heading code: " + std::to_string(dir_code) + "\n";
}

void write_enemy_dir(const test_support::TempDir& dir, const std::string& enemy_dir,
                     const std::string& stats) {
    // Each set is a solid square with its own size and colour, so a pixel check tells which set
    // was drawn.
    write_set(dir, enemy_dir + "/norm", kNormSize, kNormSize, kNormColour);
    write_set(dir, enemy_dir + "/die", kDieSize, kDieSize, kDieColour);
    write_set(dir, enemy_dir + "/hit", kHitSize, kHitSize, kHitColour);
    dir.write(enemy_dir + "/stats.ini", stats);
}

Rgb pixel(SDL_Surface* s, int x, int y) {
    SDL_LockSurface(s);
    // Reads four bytes per pixel, so the surface must be 32-bit.
    Uint32 v = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
    SDL_UnlockSurface(s);
    Rgb c;
    SDL_GetRGB(v, s->format, &c.r, &c.g, &c.b);
    return c;
}

void fill(SDL_Surface* s, Rgb c) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, c.r, c.g, c.b));
}

void EnemyTest::SetUp() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    screen = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    // TearDown passes nullptr to undo this clock.
    set_sprite_clock_for_tests(still_clock);
}

void EnemyTest::TearDown() {
    set_sprite_clock_for_tests(nullptr);
    screen = nullptr;
    SDL_Quit();
}

void EnemyTest::load_enemy(Kam_Enemy& e, int spd, int hp, int dir_code) {
    write_enemy_dir(dir, "enemy", stats_ini(spd, hp, dir_code));
    e.Init("enemy", screen);
}

void EnemyTest::start_wave(int spd, int hp, int dir_code) {
    write_enemy_dir(dir, "data/enemy/kam", stats_ini(spd, hp, dir_code));
    init_enemy();
    // Slots 0 to 2 go to x 100, 200 and 300 at y 100 and are marked drawn.
    for (int i = 0; i < 3; ++i) {
        tenemy[i].Set(100 * (i + 1), 100);
        endraw[i] = 1;
    }
    arm();
}

void EnemyTest::arm() {
    write_set(dir, "shot", 8, 8, Rgb{0, 255, 0});
    write_set(dir, "ship", 8, 8, Rgb{0, 0, 255});
    // ASSERT_EQ only ends this helper on failure, so callers keep running.
    ASSERT_EQ(shot_base.init("shot"), 0);
    ASSERT_EQ(ship_base.init("ship"), 0);
    for (CSprite& s : cannon) {
        s.init(&shot_base, screen);
    }
    hydra[0].init(&shot_base, screen);
    for (CSprite& s : bushwhacker) {
        s.init(&shot_base, screen);
    }
    player.init(&ship_base, screen);
    playertl.init(&ship_base, screen);
    playertr.init(&ship_base, screen);
    player.set(500, 500);
    playertl.set(600, 500);
    playertr.set(700, 500);
    pfmode = 1;
}

void EnemyTest::aim(CSprite& shot, Kam_Enemy& e) {
    // Moves the shot's corner 4 up and left of the enemy: an enemy at (100, 100) puts the shot at
    // (96, 96).
    shot.set(static_cast<float>(e.getx() - 4), static_cast<float>(e.gety() - 4));
}

void EnemyTest::enemy_frame() {
    // Every enemy moves first, then check_enemy runs, then add_enemy.
    for (int i = 0; i < 3; ++i) {
        tenemy[i].update();
    }
    check_enemy();
    add_enemy();
}

} // namespace enemy_test

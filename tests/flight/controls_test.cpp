// The flight's input step through the real key snapshot and events: movement with the left
// Shift amounts, the weapon keys, the test keys at their limits, the music keys' lock, the
// screenshot, and the events that end the program.
#include "flight_fixture.h"

#include "flight/controls.h"
#include "flight/frame.h"
#include "flight/speed.h"
#include "flight/weapons.h"
#include "game/game_state.h"
#include "game/sound.h"

#include "../platform/tiny_mod.h"

#include <string>
#include <sys/stat.h>
#include <vector>

namespace flight_test {
namespace {

struct MoveCase {
    const char* name;
    std::vector<SDLKey> keys;
    float dx, dy;
    int pfmode;
    Rgb shown;          // the ship drawn in the frame of this pass
    float tl_dx, tr_dx; // the banked sprites, each moved by its own key
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class Movement : public FlightTest, public ::testing::WithParamInterface<MoveCase> {};

// Steps all different, so every amount tells which step made it.
TEST_P(Movement, MovesByTheStepsAndTheLeftShiftAmounts) {
    const MoveCase& c = GetParam();
    reg_move_up = 3;
    reg_move_down = 4;
    reg_move_left = 6;
    reg_move_right = 7;
    park_stars();
    place_ship(300, 300);
    for (SDLKey k : c.keys) {
        script().keys[k] = 1;
    }
    ASSERT_FALSE(pass());
    EXPECT_FLOAT_EQ(x, 300 + c.dx);
    EXPECT_FLOAT_EQ(y, 300 + c.dy);
    EXPECT_EQ(pfmode, c.pfmode);
    // Each sprite moves with its own keys: the level ship up and down, the banked ones sideways.
    EXPECT_FLOAT_EQ(player.gety(), 300 + c.dy);
    EXPECT_FLOAT_EQ(player.getx(), 300);
    EXPECT_FLOAT_EQ(playertl.getx(), 300 + c.tl_dx);
    EXPECT_FLOAT_EQ(playertr.getx(), 300 + c.tr_dx);
    // The sprite of the attitude is the one drawn, where its own keys took it.
    CSprite& shown = c.pfmode == 0 ? playertl : c.pfmode == 2 ? playertr : player;
    EXPECT_EQ(pixel(static_cast<int>(shown.getx()) + 10, static_cast<int>(shown.gety()) + 10),
              c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Movement,
    ::testing::Values(
        MoveCase{"None", {}, 0, 0, 1, kShip, 0, 0},
        MoveCase{"Up", {SDLK_UP}, 0, -3, 1, kShip, 0, 0},
        MoveCase{"Down", {SDLK_DOWN}, 0, 4, 1, kShip, 0, 0},
        MoveCase{"Left", {SDLK_LEFT}, -6, 0, 0, kShipLeft, -6, 0},
        MoveCase{"Right", {SDLK_RIGHT}, 7, 0, 2, kShipRight, 0, 7},
        MoveCase{"UpLeftShift", {SDLK_UP, SDLK_LSHIFT}, 0, -8, 1, kShip, 0, 0},
        MoveCase{"DownLeftShift", {SDLK_DOWN, SDLK_LSHIFT}, 0, 14, 1, kShip, 0, 0},
        MoveCase{"LeftLeftShift", {SDLK_LEFT, SDLK_LSHIFT}, -14, 0, 0, kShipLeft, -14, 0},
        MoveCase{"RightLeftShift", {SDLK_RIGHT, SDLK_LSHIFT}, 15, 0, 2, kShipRight, 0, 15},
        MoveCase{"UpRightShiftIsPlain", {SDLK_UP, SDLK_RSHIFT}, 0, -3, 1, kShip, 0, 0},
        MoveCase{"ShiftAloneStill", {SDLK_LSHIFT}, 0, 0, 1, kShip, 0, 0},
        MoveCase{"LeftAndRightTogether", {SDLK_LEFT, SDLK_RIGHT}, 1, 0, 2, kShipRight, -6, 7},
        MoveCase{"LeftAndRightWithShift",
                 {SDLK_LEFT, SDLK_RIGHT, SDLK_LSHIFT},
                 1,
                 0,
                 2,
                 kShipRight,
                 -14,
                 15},
        MoveCase{"UpAndDownWithShift", {SDLK_UP, SDLK_DOWN, SDLK_LSHIFT}, 0, 6, 1, kShip, 0, 0}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

struct WeaponKeyCase {
    const char* name;
    std::vector<SDLKey> keys;
    int weap;
};

void PrintTo(const WeaponKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class WeaponKeys : public FlightTest, public ::testing::WithParamInterface<WeaponKeyCase> {};

TEST_P(WeaponKeys, TheLastHeldInKeyOrderWins) {
    Weap = 2;
    for (SDLKey k : GetParam().keys) {
        script().keys[k] = 1;
    }
    input_step();
    EXPECT_EQ(Weap, GetParam().weap);
}

INSTANTIATE_TEST_SUITE_P(Keys, WeaponKeys,
                         ::testing::Values(WeaponKeyCase{"None", {}, 2},
                                           WeaponKeyCase{"One", {SDLK_1}, 0},
                                           WeaponKeyCase{"Two", {SDLK_2}, 1},
                                           WeaponKeyCase{"Three", {SDLK_3}, 2},
                                           WeaponKeyCase{"Four", {SDLK_4}, 3},
                                           WeaponKeyCase{"OneAndFour", {SDLK_1, SDLK_4}, 3},
                                           WeaponKeyCase{"TwoAndThree", {SDLK_3, SDLK_2}, 2},
                                           WeaponKeyCase{"KeypadOneIsMusic", {SDLK_KP1}, 2}),
                         [](const ::testing::TestParamInfo<WeaponKeyCase>& info) {
                             return std::string(info.param.name);
                         });

// The choice comes after the fire key, so the old weapon fires in this pass.
TEST_F(FlightTest, AWeaponChosenWithTheFireKeyFiresFromTheNextPass) {
    park_stars();
    place_ship(300, 300);
    hydraHoldFire = 5;
    hold({SDLK_SPACE, SDLK_2});
    pass();
    EXPECT_EQ(tfired[0], 1);
    EXPECT_EQ(tfired[1], 0);
    EXPECT_EQ(Weap, 1);
    pass();
    EXPECT_EQ(tfired[1], 1);
}

struct TestKeyCase {
    const char* name;
    std::vector<SDLKey> keys;
    int shield0, hp0;
    int shield1, hp1;
};

void PrintTo(const TestKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class TestKeys : public FlightTest, public ::testing::WithParamInterface<TestKeyCase> {};

TEST_P(TestKeys, GoThroughTheShieldFirstAndStopAtTheEnds) {
    const TestKeyCase& c = GetParam();
    shield = c.shield0;
    hp = c.hp0;
    for (SDLKey k : c.keys) {
        script().keys[k] = 1;
    }
    input_step();
    EXPECT_EQ(shield, c.shield1);
    EXPECT_EQ(hp, c.hp1);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TestKeys,
    ::testing::Values(TestKeyCase{"DLowersTheShield", {SDLK_d}, 100, 100, 99, 100},
                      TestKeyCase{"DShieldOneToZero", {SDLK_d}, 1, 100, 0, 100},
                      TestKeyCase{"DThenTheHull", {SDLK_d}, 0, 50, 0, 49},
                      TestKeyCase{"DAtTheBottom", {SDLK_d}, 0, 0, 0, 0},
                      TestKeyCase{"FRaisesTheShield", {SDLK_f}, 99, 50, 100, 50},
                      TestKeyCase{"FThenTheHull", {SDLK_f}, 100, 50, 100, 51},
                      TestKeyCase{"FAtTheTop", {SDLK_f}, 100, 100, 100, 100},
                      TestKeyCase{"FHullOnlyAtFullShield", {SDLK_f}, 0, 20, 1, 20},
                      TestKeyCase{"DAndFTogether", {SDLK_d, SDLK_f}, 0, 50, 1, 49}),
    [](const ::testing::TestParamInfo<TestKeyCase>& info) { return std::string(info.param.name); });

// Keypad 2 pressed, then keypad 5 ten frames later and held: only song 1 plays until 30 frames
// have passed since keypad 2.
TEST_F(FlightTest, TheMusicKeysLockEachOtherOutFor30Frames) {
    for (int i = 0; i < 6; ++i) {
        const std::string name = "song" + std::to_string(i) + ".mod";
        dir.write(name, tiny_mod::make_busy_mod(4));
        song[i] = FMUSIC_LoadSong(name.c_str());
        ASSERT_NE(song[i], nullptr);
    }
    park_stars();
    place_ship(300, 300);
    start_flight_music();
    hold({SDLK_KP2});
    pass(); // frame 0
    EXPECT_EQ(cur_song, 1);
    EXPECT_FALSE(FMUSIC_IsPlaying(song[0]));
    EXPECT_TRUE(FMUSIC_IsPlaying(song[1]));
    release_all();
    passes(9); // frames 1 to 9
    hold({SDLK_KP5});
    for (int frame = 10; frame < 30; ++frame) {
        pass();
        ASSERT_EQ(cur_song, 1) << "frame " << frame;
    }
    pass(); // frame 30
    EXPECT_EQ(cur_song, 4);
    EXPECT_FALSE(FMUSIC_IsPlaying(song[1]));
    EXPECT_TRUE(FMUSIC_IsPlaying(song[4]));
    EXPECT_EQ(music_change_frame, 29) << "locked again, and this frame counted one down";
}

// The screenshot is the picture on the display when the key is read: the previous frame.
TEST_F(FlightTest, F1WritesThePreviousFrameToDumpBmp) {
    reg_move_right = 50;
    park_stars();
    place_ship(100, 200);
    pass(); // the ship is shown at (100, 200)
    ASSERT_FALSE(dir.exists("Dump.bmp"));
    hold({SDLK_F1, SDLK_RIGHT});
    pass(); // the ship moves to 150 in the frame drawn after the screenshot
    ASSERT_TRUE(dir.exists("Dump.bmp"));
    SDL_Surface* dump = SDL_LoadBMP("Dump.bmp");
    ASSERT_NE(dump, nullptr);
    EXPECT_EQ(dump->w, 800);
    EXPECT_EQ(dump->h, 600);
    SDL_Surface* rgb = SDL_ConvertSurface(dump, screen->format, SDL_SWSURFACE);
    SDL_FreeSurface(dump);
    auto at = [&](int px, int py) {
        Uint32 v =
            *reinterpret_cast<Uint32*>(static_cast<Uint8*>(rgb->pixels) + py * rgb->pitch + px * 4);
        Rgb c{};
        SDL_GetRGB(v, rgb->format, &c.r, &c.g, &c.b);
        return c;
    };
    EXPECT_EQ(at(105, 205), kShip);
    EXPECT_EQ(at(165, 205), kBlack);
    SDL_FreeSurface(rgb);
    EXPECT_EQ(pixel(165, 205), kShipRight) << "the new frame was drawn after the screenshot";

    // Held on, the file is written again in every frame, over the old one.
    dir.write("Dump.bmp", "stale");
    pass();
    EXPECT_GT(dir.read("Dump.bmp").size(), 800u * 600u);
}

TEST_F(FlightTest, AScreenshotThatCannotBeWrittenIsSkippedSilently) {
    ASSERT_EQ(mkdir((dir.path() + "/Dump.bmp").c_str(), 0755), 0);
    park_stars();
    place_ship(100, 200);
    hold({SDLK_F1});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(pass());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(FlightTest, F2StopsTheSongAndAsksForTheMenu) {
    dir.write("song.mod", tiny_mod::make_busy_mod(4));
    song[3] = FMUSIC_LoadSong("song.mod");
    cur_song = 3;
    FMUSIC_PlaySong(song[3]);
    hold({SDLK_F2});
    EXPECT_TRUE(input_step());
    EXPECT_FALSE(FMUSIC_IsPlaying(song[3]));
    EXPECT_EQ(done, 0);
}

struct EventCase {
    const char* name;
    bool escape, close, other;
    int done;
};

void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

class Events : public FlightTest, public ::testing::WithParamInterface<EventCase> {};

// Only Escape pressed and the window's close button end the program, and the frame in which
// they come still runs: the shot of that frame is fired and drawn.
TEST_P(Events, EndTheProgramAfterTheFrame) {
    const EventCase& c = GetParam();
    park_stars();
    place_ship(300, 300);
    if (c.other) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_q;
        script().events.push_back(e);
        e.type = SDL_KEYUP;
        e.key.keysym.sym = SDLK_ESCAPE;
        script().events.push_back(e);
    }
    if (c.escape) {
        press_escape();
    }
    if (c.close) {
        close_window();
    }
    hold({SDLK_SPACE});
    EXPECT_FALSE(pass());
    EXPECT_EQ(done, c.done);
    EXPECT_TRUE(script().events.empty()) << "the queue is emptied";
    EXPECT_EQ(tfired[0], 1);
    EXPECT_EQ(pixel(static_cast<int>(cannon[0].getx()) + 1, static_cast<int>(cannon[0].gety())),
              kCannonShot);
}

INSTANTIATE_TEST_SUITE_P(Queue, Events,
                         ::testing::Values(EventCase{"Escape", true, false, false, 1},
                                           EventCase{"CloseButton", false, true, false, 1},
                                           EventCase{"OtherKeysAndReleases", false, false, true, 0},
                                           EventCase{"Both", true, true, true, 1}),
                         [](const ::testing::TestParamInfo<EventCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace flight_test

// The menu-and-flight loop around the flight's frame: the ship's sprites and attitude set before
// the input step, F2 back to the menu without drawing the frame (also with Escape or the close
// button in the same frame), Escape ending the program after its frame.
#include "flight_fixture.h"

#include "app/startup.h"
#include "engine/display.h"
#include "flight/brass.h"
#include "flight/hud_collision.h"
#include "flight/speed.h"
#include "flight/star.h"
#include "game/game_state.h"
#include "game/sound.h"
#include "platform/input.h"

#include "../platform/tiny_mod.h"

#include <string>
#include <vector>

namespace flight_test {
namespace {

// The menu plays its song while it shows and stops it when a game starts; nothing in these tests
// plays it during flight, so it tells the menu's frames from the flight's.
bool in_menu() {
    return FMUSIC_IsPlaying(song[kMenuSong]);
}

int frames_shown = 0; // flight frames
void count_frame(SDL_Surface*) {
    if (!in_menu()) {
        ++frames_shown;
    }
}

// Scripted passes: the keys held and events queued for each input step in turn.
struct Step {
    std::vector<SDLKey> keys;
    bool escape = false;
    bool close = false;
};
std::vector<Step> steps;

// What the input step found when it took the key snapshot of each pass.
struct Seen {
    float player_x, player_y, tl_x, tr_x;
    int pfmode;
};
std::vector<Seen> seen;

Uint8* stepped_keys() {
    static Uint8 keys[SDLK_LAST];
    for (Uint8& k : keys) {
        k = 0;
    }
    if (in_menu()) {
        // The menu starts the game at once (the cursor is on New game) while passes are left,
        // and ends the program once the script has run out.
        if (seen.size() < steps.size()) {
            keys[SDLK_RETURN] = 1;
        } else {
            keys[SDLK_ESCAPE] = 1;
        }
        return keys;
    }
    seen.push_back({player.getx(), player.gety(), playertl.getx(), playertr.getx(), pfmode});
    const size_t n = seen.size() - 1;
    if (n < steps.size()) {
        for (SDLKey k : steps[n].keys) {
            keys[k] = 1;
        }
    } else {
        done = 1; // the script has run out: end the program rather than hang
    }
    return keys;
}

// Events come before the key snapshot in each pass: those of the pass about to take it.
int stepped_events(SDL_Event* e) {
    static size_t served_for = static_cast<size_t>(-1);
    const size_t n = seen.size();
    if (in_menu() || n >= steps.size() || served_for == n) {
        return 0;
    }
    *e = SDL_Event{};
    if (steps[n].escape) {
        e->type = SDL_KEYDOWN;
        e->key.keysym.sym = SDLK_ESCAPE;
        steps[n].escape = false;
        return 1;
    }
    if (steps[n].close) {
        e->type = SDL_QUIT;
        steps[n].close = false;
        return 1;
    }
    served_for = n;
    return 0;
}

const InputSource kStepped = {stepped_events, stepped_keys};

class FlightLoop : public FlightTest {
  protected:
    void SetUp() override {
        FlightTest::SetUp();
        for (int i = 0; i < 6; ++i) {
            const std::string name = "song" + std::to_string(i) + ".mod";
            dir.write(name, tiny_mod::make_busy_mod(4));
            song[i] = FMUSIC_LoadSong(name.c_str());
            ASSERT_NE(song[i], nullptr);
        }
        park_stars();
        set_present_hook(count_frame);
        set_input_source(&kStepped);
    }
    void TearDown() override {
        set_present_hook(nullptr);
        FlightTest::TearDown();
    }
};

class BackToTheMenu : public FlightLoop, public ::testing::WithParamInterface<int> {};

// F2 with Escape (1) or the close button (2) in the same pass: the song stops, the frame is not
// drawn, and the menu comes back (and, told to end the program, lets it end).
TEST_P(BackToTheMenu, F2WinsOverTheEndInTheSameFrame) {
    steps = {Step{}, Step{{SDLK_F2}, GetParam() == 1, GetParam() == 2}};
    run_game();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(frames_shown, 1) << "the F2 pass draws nothing";
    EXPECT_FALSE(FMUSIC_IsPlaying(song[0])) << "the flight song was stopped";
    EXPECT_TRUE(FMUSIC_IsPlaying(song[4])) << "the menu was entered again";
}

INSTANTIATE_TEST_SUITE_P(Events, BackToTheMenu, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("Escape")
                                                    : std::string("CloseButton");
                         });

// F2 alone, then the flight again from the menu: the ship is where it was and song 0 plays
// again; Escape then ends the program after its frame is drawn.
TEST_F(FlightLoop, F2AndBackKeepsTheFlight) {
    reg_move_right = 9;
    shield = 40;
    Weap = 2;
    steps = {Step{{SDLK_RIGHT}}, Step{{SDLK_F2}}, Step{{}, true}};
    run_game();
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(frames_shown, 2);
    EXPECT_EQ(x, 329.0f);
    EXPECT_EQ(seen[2].player_x, 329.0f);
    EXPECT_EQ(shield, 40);
    EXPECT_EQ(Weap, 2);
    EXPECT_EQ(cur_song, 0);
    EXPECT_TRUE(FMUSIC_IsPlaying(song[0]));
    EXPECT_FALSE(FMUSIC_IsPlaying(song[4]));
}

// F2 while a song chosen on the keypad plays: that song stops, not the flight's, the menu plays its
// own, and the new game starts the flight song again.
TEST_F(FlightLoop, F2StopsTheSongThatPlaysAndTheNewGameStartsTheFlightSong) {
    steps = {Step{{SDLK_KP6}}, Step{{SDLK_F2}}, Step{{}, true}};
    run_game();
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(frames_shown, 2);
    EXPECT_FALSE(FMUSIC_IsPlaying(song[5])) << "the keypad's song was stopped";
    EXPECT_FALSE(FMUSIC_IsPlaying(song[4])) << "the menu's song stopped with the new game";
    EXPECT_TRUE(FMUSIC_IsPlaying(song[0]));
    EXPECT_EQ(cur_song, 0);
}

// Every pass starts with the three ship sprites at (x, y), as the last frame left it, and the
// ship straight.
TEST_F(FlightLoop, EachPassPlacesTheShipAndLevelsItBeforeTheKeys) {
    reg_move_left = 5;
    reg_move_up = 4;
    steps = {Step{{SDLK_LEFT, SDLK_UP}}, Step{{SDLK_LEFT}}, Step{}, Step{{}, false, true}};
    x = 1.0f; // the play field puts this back to 2 at the end of the first frame
    y = 100.0f;
    run_game();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].player_x, 1.0f);
    EXPECT_EQ(seen[0].pfmode, 1);
    // After pass 0: x = 1 - 5 = -4, held at 2 by the play field; y = 96.
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(seen[i].pfmode, 1) << i;
        EXPECT_EQ(seen[i].player_x, 2.0f) << i;
        EXPECT_EQ(seen[i].tl_x, 2.0f) << i;
        EXPECT_EQ(seen[i].tr_x, 2.0f) << i;
    }
    EXPECT_EQ(seen[1].player_y, 96.0f);
    EXPECT_EQ(frames_shown, 4);
}

TEST_F(FlightLoop, EscapeEndsTheProgramAfterItsFrame) {
    steps = {Step{}, Step{{SDLK_SPACE}, true}, Step{}};
    run_game();
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(frames_shown, 2);
    EXPECT_EQ(tfired[0], 1) << "the shot of the last frame was fired";
    EXPECT_TRUE(FMUSIC_IsPlaying(song[0])) << "the flight song plays on to the end";
}

// The start-up reads the steps and the cockpit rules, writes "values.inf", scatters the stars and
// loads the casings and smoke before the first frame.
TEST(FlightStartUp, ReadsTheLimitsScattersTheStarsAndLoadsThePools) {
    test_support::TempDir dir;
    write_flight_tree(dir);
    dir.write("Options.ini", "Frame delay: 0\nBushwhacker reload frames: 30\n"
                             "Hydra reload frames: 40\nSonica reload frames: 120\n");
    dir.write("speed.ini", "5\n4\n6\n7\n");
    dir.write("Hud Collision.ini", "2\n1 0 0 14 -10000\n0 0 1 -10000 457\n");
    char name[] = "korvessa";
    char* argv[] = {name, nullptr};
    start_up(1, argv);
    EXPECT_EQ(reg_move_up, 5);
    EXPECT_EQ(reg_move_down, 4);
    EXPECT_EQ(reg_move_left, 6);
    EXPECT_EQ(reg_move_right, 7);
    EXPECT_EQ(hydraHoldFire, 40);
    EXPECT_EQ(num_col, 2);
    EXPECT_EQ(HCol[1].yval, 457);
    EXPECT_EQ(dir.read("values.inf"), "0\n1\n0\n1");
    int scattered = 0;
    for (int i = 0; i < kStarsPerLayer; ++i) {
        EXPECT_EQ(fstar[i].getx(), static_cast<float>(farstar[i].x));
        EXPECT_EQ(cstar[i].gety(), static_cast<float>(closestar[i].y));
        EXPECT_GE(closestar[i].speed, 1);
        scattered += farstar[i].x != farstar[0].x ? 1 : 0;
    }
    EXPECT_GT(scattered, 0);
    EXPECT_EQ(cannon_brass[99].getw(), 4);
    EXPECT_EQ(smoke[99].getw(), 4);
}

} // namespace
} // namespace flight_test

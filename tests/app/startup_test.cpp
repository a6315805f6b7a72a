/*
 * Runs start-up and the main loop in this process, and the game binary in a child for failures,
 * checking what the command line, the options file and the environment turn into. The display size
 * and resolution index come from the arguments, and the video flags from KORVESSA_WINDOWED.
 * LeavingTheGame replaces input and frame presentation with hooks that drive the menu into a
 * flight and then send one leaving event. StartUpFailure checks the message and exit status when
 * SDL cannot start or cannot set the mode.
 */
#include "game/game_state.h"
#include "app/startup.h"
#include "engine/display.h"
#include "game/sound.h"
#include "platform/input.h"
#include "platform/tiny_mod.h"
#include "support/support.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

using test_support::RunResult;
using test_support::TempDir;

namespace {

// Each value follows a label of two or three words, so frameskip becomes 0 and the three hold-fire
// values 1, 2 and 3.
const char* kOptions =
    "Frame delay 0\nBushwhacker hold fire 1\nHydra hold fire 2\nSonica hold fire 3\n";

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    int width, height, res;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, PicksTheDisplaySizeAndTheResolutionIndex) {
    const CommandLineCase& c = GetParam();
    TempDir dir;
    dir.write("Options.ini", kOptions);
    std::vector<char*> argv{const_cast<char*>("korvessa")};
    for (const std::string& a : c.args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    // argc leaves out the closing null pointer that argv keeps, as a real main's argv does.
    start_up(static_cast<int>(argv.size()) - 1, argv.data());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->w, c.width);
    EXPECT_EQ(screen->h, c.height);
    EXPECT_EQ(screen->format->BitsPerPixel, 32);
    EXPECT_EQ(cur_res, c.res);
}

// Index 2 is the default; a width not in the table (1000) keeps it while its size is still used,
// and a width without a height falls back to 800 by 600 as a whole.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CommandLine,
    ::testing::Values(CommandLineCase{"NoArguments", {}, 800, 600, 2},
                      CommandLineCase{"Width1024Height768", {"1024", "768"}, 1024, 768, 3},
                      CommandLineCase{"UnknownWidthKeepsTheIndex", {"1000", "700"}, 1000, 700, 2},
                      CommandLineCase{"ThirdArgumentIgnored", {"640", "480", "word"}, 640, 480, 1},
                      CommandLineCase{"WidthWithoutHeightFallsBack", {"1024"}, 800, 600, 2},
                      CommandLineCase{"Width320", {"320", "240"}, 320, 240, 0}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) {
        return std::string(info.param.name);
    });

TEST(ResolutionIndex, FollowsTheWidthAlone) {
    const int widths[] = {320, 640, 800, 1024, 1152, 1280};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(res_index_for_width(widths[i]), i);
    }
    // Widths not in the six-entry table give -1, which leaves cur_res at its default, as the
    // UnknownWidthKeepsTheIndex case shows.
    EXPECT_EQ(res_index_for_width(1000), -1);
    EXPECT_EQ(res_index_for_width(0), -1);
}

TEST(StartUp, ReadsTheOptionsAndNamesTheWindow) {
    TempDir dir;
    dir.write("Options.ini", "a b 7 c d e 8 f g h 9 i j k 10");
    // Set nonzero beforehand, so a sum of zero shows that start_up itself resets the three
    // counters.
    tfired[0] = tfired[1] = tfired[2] = 5;
    char name[] = "korvessa";
    char* argv[] = {name, nullptr};
    start_up(1, argv);
    EXPECT_EQ(frameskip, 7);
    EXPECT_EQ(tfired[0] + tfired[1] + tfired[2], 0);
    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_STREQ(title, "Korvessa");
    EXPECT_STREQ(icon, "data/Korvessa.bmp");
}

TEST(StartUp, FullScreenUnlessAWindowIsAskedFor) {
    unsetenv("KORVESSA_WINDOWED");
    // The windowed value differs only in bit 0x80000000, SDL 1.2's SDL_FULLSCREEN; a value of "0"
    // counts as not asking for a window.
    EXPECT_EQ(video_flags(), 0xC0000001u);
    setenv("KORVESSA_WINDOWED", "1", 1);
    EXPECT_EQ(video_flags(), 0x40000001u);
    setenv("KORVESSA_WINDOWED", "0", 1);
    EXPECT_EQ(video_flags(), 0xC0000001u);
}

// Leaving the flight through the window's close button or Escape ends the program: the frame in
// which the event came is still completed and shown, no frame follows it, the menu is not
// entered again, and the flight music is left playing (only F2 stops it). The songs are small
// modules so that the music shows where the program went; the input is scripted: Enter held
// while the menu shows (New game is the item chosen at start), then the event in the flight.
struct LeaveCase {
    const char* name;
    Uint8 type;
    SDLKey key;
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class LeavingTheGame : public ::testing::TestWithParam<LeaveCase> {
  protected:
    static bool in_flight() { return FMUSIC_IsPlaying(song[kFlightSong]); }

    static int poll(SDL_Event* e) {
        if (sent || !in_flight()) {
            return 0;
        }
        // Two flight frames pass before the event comes.
        if (presented < 2) {
            return 0;
        }
        *e = SDL_Event{};
        e->type = GetParam().type;
        e->key.type = GetParam().type;
        e->key.keysym.sym = GetParam().key;
        sent = true;
        // Recorded so the test can check that exactly one more frame is presented after the event.
        presented_when_sent = presented;
        return 1;
    }

    static Uint8* keys() {
        static Uint8 held[SDLK_LAST];
        std::fill(std::begin(held), std::end(held), 0);
        // Enter is held the whole time the menu shows, which picks New game, and is let go once
        // the flight starts so it does nothing there.
        held[SDLK_RETURN] = in_flight() ? 0 : 1;
        return held;
    }

    static void count_frame(SDL_Surface*) {
        if (in_flight()) {
            ++presented;
        }
    }

    // Static so that the plain function pointers taken by the input source and the present hook
    // can reach them.
    static inline bool sent = false;
    static inline int presented = 0;
    static inline int presented_when_sent = -1;
};

TEST_P(LeavingTheGame, EndsTheProgramAfterFinishingTheFrame) {
    TempDir dir;
    dir.write("Options.ini", kOptions);
    const std::string tune = tiny_mod::make_busy_mod(4);
    for (const char* file : {"testflight.xm", "Interception.xm", "Boss.xm", "Shipselect.mod",
                             "Menu.it", "Credits.it"}) {
        dir.write(std::string("data/music/") + file, tune);
    }
    char name[] = "korvessa";
    char* argv[] = {name, nullptr};
    start_up(1, argv);
    for (int i = 0; i < kSongCount; ++i) {
        ASSERT_NE(song[i], nullptr) << "song " << i;
    }
    const InputSource script = {poll, keys};
    set_input_source(&script);
    set_present_hook(count_frame);

    run_game();

    // The hooks are removed before any assertion, since a failing ASSERT returns from the test and
    // would leave them installed.
    set_input_source(nullptr);
    set_present_hook(nullptr);
    ASSERT_TRUE(sent) << "the flight never ran";
    EXPECT_EQ(presented, presented_when_sent + 1) << "the frame of the event, and no other";
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(FMUSIC_IsPlaying(song[kFlightSong]));
    EXPECT_EQ(cur_song, kFlightSong);
    EXPECT_FALSE(FMUSIC_IsPlaying(song[kMenuSong])) << "the menu was entered again";
}

INSTANTIATE_TEST_SUITE_P(Events, LeavingTheGame,
                         ::testing::Values(LeaveCase{"CloseButton", SDL_QUIT, SDLK_UNKNOWN},
                                           LeaveCase{"Escape", SDL_KEYDOWN, SDLK_ESCAPE}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) {
                             return std::string(info.param.name);
                         });

struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string message_prefix;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class StartUpFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartUpFailure, SaysWhatFailedAndExitsWithOne) {
    const FailureCase& c = GetParam();
    TempDir dir(false);
    dir.write("Options.ini", kOptions);
    // Runs in a child process in the temporary directory, with "x" offered as input; none of it
    // may be read.
    RunResult r = test_support::run_game_binary(dir.path(), c.args, "x", 20, c.env);
    EXPECT_EQ(r.exit_status, 1);
    // rfind from position 0 can match only at the start, so the output must begin with the prefix.
    EXPECT_EQ(r.out.rfind(c.message_prefix, 0), 0u) << r.out;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_EQ(r.input_consumed, 0); // these failures do not wait for a key
}

INSTANTIATE_TEST_SUITE_P(
    Messages, StartUpFailure,
    ::testing::Values(
        FailureCase{"NoVideoDriver", {}, {"SDL_VIDEODRIVER=nosuchdriver"}, "Unable to init SDL: "},
        FailureCase{"ImpossibleDisplaySize", {"-5", "-5"}, {}, "Unable to set video: "}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace

#include "game/game_state.h"
#include "app/startup.h"
#include "platform/input.h"
#include "support/support.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

using test_support::RunResult;
using test_support::TempDir;

namespace {

const char* kOptions =
    "Frame delay 0\nBushwhacker hold fire 1\nHydra hold fire 2\nSonica hold fire 3\n";

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    int width, height, res;
};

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
    start_up(static_cast<int>(argv.size()) - 1, argv.data());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->w, c.width);
    EXPECT_EQ(screen->h, c.height);
    EXPECT_EQ(screen->format->BitsPerPixel, 32);
    EXPECT_EQ(cur_res, c.res);
}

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
    EXPECT_EQ(res_index_for_width(1000), -1);
    EXPECT_EQ(res_index_for_width(0), -1);
}

TEST(StartUp, ReadsTheOptionsAndNamesTheWindow) {
    TempDir dir;
    dir.write("Options.ini", "a b 7 c d e 8 f g h 9 i j k 10");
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
    EXPECT_EQ(video_flags(), 0xC0000001u);
    setenv("KORVESSA_WINDOWED", "1", 1);
    EXPECT_EQ(video_flags(), 0x40000001u);
    setenv("KORVESSA_WINDOWED", "0", 1);
    EXPECT_EQ(video_flags(), 0xC0000001u);
}

// Ends the loop through the window's close button or Escape: both set `done`.
class LeavingTheGame : public ::testing::TestWithParam<int> {};

// The menu sees no events and Enter held on New game, so it starts the flight in its first
// frame; from then on the flight reads SDL's own queue.
bool menu_left = false;
Uint8 no_keys[SDLK_LAST];

int events_after_the_menu(SDL_Event* event) {
    return menu_left ? SDL_PollEvent(event) : 0;
}

Uint8* enter_in_the_menu() {
    if (menu_left) {
        return SDL_GetKeyState(nullptr);
    }
    menu_left = true;
    std::fill(std::begin(no_keys), std::end(no_keys), 0);
    no_keys[SDLK_RETURN] = 1;
    return no_keys;
}

TEST_P(LeavingTheGame, EndsTheLoopCleanly) {
    TempDir dir;
    dir.write("Options.ini", kOptions);
    char name[] = "korvessa";
    char* argv[] = {name, nullptr};
    start_up(1, argv);
    SDL_Event e{};
    if (GetParam() == SDL_QUIT) {
        e.type = SDL_QUIT;
    } else {
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
    }
    ASSERT_EQ(SDL_PushEvent(&e), 0);
    const InputSource source{events_after_the_menu, enter_in_the_menu};
    set_input_source(&source);
    run_game();
    set_input_source(nullptr);
    EXPECT_TRUE(menu_left);
    EXPECT_EQ(done, 1);
}

INSTANTIATE_TEST_SUITE_P(Events, LeavingTheGame, ::testing::Values(SDL_QUIT, SDL_KEYDOWN));

struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string message_prefix;
};

class StartUpFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartUpFailure, SaysWhatFailedAndExitsWithOne) {
    const FailureCase& c = GetParam();
    TempDir dir(false);
    dir.write("Options.ini", kOptions);
    RunResult r = test_support::run_game_binary(dir.path(), c.args, "x", 20, c.env);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out.rfind(c.message_prefix, 0), 0u) << r.out;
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

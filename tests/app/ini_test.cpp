#include "game/game_state.h"
#include "app/ini.h"
#include "support/support.h"

#include <gtest/gtest.h>
#include <climits>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

using test_support::RunResult;
using test_support::TempDir;

namespace {

struct IniCase {
    const char* name;
    std::string text;
    int frameskip, bushwhacker, hydra, sonica;
};

std::string label(size_t n) {
    return std::string(n, 'L');
}

void PrintTo(const IniCase& c, std::ostream* os) {
    *os << c.name;
}

class OptionsFile : public ::testing::TestWithParam<IniCase> {};

TEST_P(OptionsFile, ReadsTheFourValuesInOrder) {
    const IniCase& c = GetParam();
    TempDir dir;
    dir.write("Options.ini", c.text);
    get_ini();
    EXPECT_EQ(frameskip, c.frameskip);
    EXPECT_EQ(bushwhackerHoldFire, c.bushwhacker);
    EXPECT_EQ(hydraHoldFire, c.hydra);
    EXPECT_EQ(sonicaHoldFire, c.sonica);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, OptionsFile,
    ::testing::Values(
        IniCase{"OneEntryPerLine",
                "Frame delay 16\nBushwhacker hold fire 20\nHydra hold fire 45\nSonica hold fire "
                "90\n",
                16, 20, 45, 90},
        IniCase{"OneTokenPerLine",
                "Frame\ndelay\n16\nBushwhacker\nhold\nfire\n20\nHydra\nhold\nfire\n45\nSonica\n"
                "hold\nfire\n90\n",
                16, 20, 45, 90},
        IniCase{"TabsAndBlanksMixed", "  a\tb \t -3\n\n x y z +7 x y z 0 x y z 2 trailing 99", -3,
                7, 0, 2},
        IniCase{"OnlyTheFirstEntry", "frame delay 15\n", 15, 0, 0, 0},
        IniCase{"ValueThatIsNoNumberStopsTheReading", "a b 5 c d e x f g h 9 i j k 1", 5, 0, 0, 0},
        IniCase{"MissingLabelStopsTheReading", "a b 5 c d", 5, 0, 0, 0},
        IniCase{"TrailingLettersStartTheNextLabel", "a b 12abc def ghi 7 x y z 8 x y z 9", 12, 7, 8,
                9},
        IniCase{"NinetyNineCharacterLabel", label(99) + " b 11 c d e 1 f g h 2 i j k 3", 11, 1, 2,
                3},
        IniCase{"ThousandCharacterLabelIsSkippedWhole",
                label(1000) + " b 11 c d e 1 f g h 2 i j k 3", 11, 1, 2, 3},
        IniCase{"EmptyFile", "", 0, 0, 0, 0},
        // Numbers beyond int are pinned to its ends, never wrapped round to another value.
        IniCase{"IntLimitsAreReadExactly",
                "a b 2147483647 c d e -2147483648 f g h 000000000000000000042 i j k +0", INT_MAX,
                INT_MIN, 42, 0},
        IniCase{"NumbersBeyondIntSaturate",
                "a b 2147483648 c d e -2147483649 f g h 99999999999 i j k -4294967296", INT_MAX,
                INT_MIN, INT_MAX, INT_MIN},
        IniCase{"ThousandDigitsSaturateAndAreReadWhole",
                "a b " + std::string(1000, '7') + " c d e -" + std::string(1000, '9') +
                    " f g h 5 i j k 6",
                INT_MAX, INT_MIN, 5, 6}),
    [](const ::testing::TestParamInfo<IniCase>& info) { return std::string(info.param.name); });

TEST(OptionsFile, LongLabelKeepsItsFirstNinetyNineCharactersInTheScratchBuffer) {
    TempDir dir;
    dir.write("Options.ini", label(1000) + " b 11");
    get_ini();
    EXPECT_EQ(frameskip, 11);
    EXPECT_EQ(std::string(tempchar), "b");
}

TEST(OptionsFile, FileNameIsFoundWhateverItsLetterCase) {
    TempDir dir;
    dir.write("options.INI", "a b 21");
    get_ini();
    EXPECT_EQ(frameskip, 21);
}

// "Options.ini" missing, or a directory in its place: the message, one character of input
// awaited and echoed, exit status 0.
class OptionsFileAbsent : public ::testing::TestWithParam<const char*> {};

TEST_P(OptionsFileAbsent, SaysSoWaitsForOneKeyAndExitsWithZero) {
    TempDir dir(false);
    if (std::string(GetParam()) == "Directory") {
        dir.write("Options.ini/Options.ini", "a b 16 c d e 1 f g h 2 i j k 3");
    }
    RunResult r = test_support::run_game_binary(dir.path(), {}, "yz\n");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "Options.ini not found, aborting.\ny\n");
    EXPECT_EQ(r.input_consumed, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OptionsFileAbsent, ::testing::Values("Missing", "Directory"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// Without "Options.ini" the program stops before the sound library or SDL is touched. Both are
// made visible from outside: the disk audio driver writes a file the moment the sound output
// opens (and says so on standard error), and a video driver that does not exist makes any
// start of SDL's video fail with its own message and status 1. The first run, with the file,
// shows that these two signs do appear once start-up gets that far.
TEST(OptionsFile, MissingFileStopsBeforeTheSoundLibraryOrSdlIsTouched) {
    TempDir dir(false);
    const std::string audio = dir.path() + "/audio.raw";
    const std::vector<std::string> env = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio,
                                          "SDL_VIDEODRIVER=nosuchdriver"};

    dir.write("Options.ini", "a b 0 c d e 1 f g h 2 i j k 3");
    RunResult further = test_support::run_game_binary(dir.path(), {}, "y\n", 20, env);
    EXPECT_TRUE(dir.exists("audio.raw")) << "the disk audio driver never opened";
    EXPECT_NE(further.err, "");
    EXPECT_EQ(further.exit_status, 1);
    EXPECT_EQ(further.out.rfind("Unable to init SDL: ", 0), 0u) << further.out;

    ASSERT_EQ(std::remove((dir.path() + "/Options.ini").c_str()), 0);
    std::remove(audio.c_str());
    RunResult r = test_support::run_game_binary(dir.path(), {}, "y\n", 20, env);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "Options.ini not found, aborting.\ny\n");
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(dir.exists("audio.raw")) << "the sound output was opened";
}

TEST(OptionsFile, MissingFileWithNoInputAtAllStillExits) {
    TempDir dir(false);
    RunResult r = test_support::run_game_binary(dir.path(), {}, "");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "Options.ini not found, aborting.\n");
}

} // namespace

// Walks every file the game opens in the forged data tree and loads it through the game's own
// loaders, the way start-up does.
#include "game/game_state.h"
#include "app/ini.h"
#include "engine/cspritebase.h"
#include "engine/font.h"
#include "platform/paths.h"
#include "platform/sound_library.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Each test first moves into the forged game tree, so the relative paths below resolve as they do
// at start-up; if the tree was never written, the test stops before any loader runs.
class DataTree : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(chdir(KORVESSA_GAME_DIR), 0) << "the forge has not written " KORVESSA_GAME_DIR;
    }
};

// Each value in the list gives one run of LoadEveryDeclaredFrame for that directory.
class FrameSets : public DataTree, public ::testing::WithParamInterface<const char*> {};

TEST_P(FrameSets, LoadEveryDeclaredFrame) {
    // An 800x600 display is set up before the sprite loader runs, as at start-up, and SDL_Quit at
    // the end closes it again for the next directory.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    ASSERT_NE(SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE), nullptr);
    CSpriteBase base{};
    // The loader's complaints go to standard output, so an empty capture shows it reported
    // nothing, on top of returning 0.
    testing::internal::CaptureStdout();
    int result = base.init(GetParam());
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(said, "");
    // After a clean build, every frame up to mNumframes must have an image and a positive pause,
    // and the set a positive size.
    ASSERT_EQ(base.mBuilt, 1);
    ASSERT_GT(base.mNumframes, 0);
    for (int i = 0; i < base.mNumframes; ++i) {
        ASSERT_NE(base.frame_image(i), nullptr) << "frame " << i;
        EXPECT_GT(base.mAnim[i].pause, 0) << "frame " << i;
    }
    EXPECT_GT(base.mW, 0);
    EXPECT_GT(base.mH, 0);
    SDL_Quit();
}

// The directories are given as the game names them, spaces included, as in "data/menu/option
// screen/back".
INSTANTIATE_TEST_SUITE_P(
    Game, FrameSets,
    ::testing::Values("data/pics/player/str", "data/pics/player/tl", "data/pics/player/tr",
                      "data/pics/dmg", "data/pics/bullets/cannon", "data/pics/bullets/hydra",
                      "data/pics/hud/weaps/hydra", "data/pics/hud/weaps/autocannon",
                      "data/pics/hud/weaps/Bushwhacker", "data/pics/hud/weaps/Sonica",
                      "data/pics/bullets/sonica", "data/pics/bullets/bushwhacker",
                      "data/pics/stars/far", "data/pics/stars/close", "data/pics/hud/framework",
                      "data/pics/brass/cannon", "data/pics/brass/hydra", "data/enemy/kam/norm",
                      "data/enemy/kam/die", "data/enemy/kam/hit", "data/menu/title",
                      "data/menu/new", "data/menu/snew", "data/menu/load", "data/menu/sload",
                      "data/menu/option", "data/menu/soption", "data/menu/quit", "data/menu/squit",
                      "data/menu/option screen/header", "data/menu/option screen/mvol",
                      "data/menu/option screen/svol", "data/menu/option screen/back"));

TEST_F(DataTree, FontLoads) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    ASSERT_NE(SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE), nullptr);
    SDLFont* f = initFont("data/font");
    // The font test checks that the sheet is at least 256 wide, that 'A' and '0' have widths, and
    // that a formatted string with a number measures wider than zero.
    ASSERT_NE(f, nullptr);
    EXPECT_GE(f->width, 256);
    EXPECT_GT(f->widths['A'], 0);
    EXPECT_GT(f->widths['0'], 0);
    EXPECT_GT(stringWidth(f, "Fired %d times.", 12), 0);
    SDL_Quit();
}

class Samples : public DataTree, public ::testing::WithParamInterface<const char*> {};

TEST_P(Samples, Load) {
    // FSOUND_Init mixes at 32000 Hz on 64 channels; it is called again for each sample or song,
    // with no close in between.
    ASSERT_TRUE(FSOUND_Init(32000, 64, 0));
    EXPECT_NE(FSOUND_Sample_Load(FSOUND_FREE, GetParam(), FSOUND_LOOP_OFF, 0), nullptr);
}

// Some paths begin with "Data" and others with "data", each as the game spells it, so on a
// case-sensitive file system the tree must hold both spellings.
INSTANTIATE_TEST_SUITE_P(Game, Samples,
                         ::testing::Values("data/sound/gun1.wav", "Data/sound/echo0.wav",
                                           "Data/sound/echo1.wav", "Data/sound/echo2.wav",
                                           "Data/sound/echo3.wav", "Data/sound/echo4.wav",
                                           "data/sound/gun2.wav", "data/sound/gun3.wav",
                                           "data/sound/sonica.wav"));

class Songs : public DataTree, public ::testing::WithParamInterface<const char*> {};

TEST_P(Songs, Load) {
    ASSERT_TRUE(FSOUND_Init(32000, 64, 0));
    // One song in each tracker format the game uses: .xm, .mod and .it.
    EXPECT_NE(FMUSIC_LoadSong(GetParam()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Game, Songs,
                         ::testing::Values("data/music/testflight.xm", "data/music/Interception.xm",
                                           "data/music/Boss.xm", "data/music/Shipselect.mod",
                                           "data/music/Menu.it", "data/music/Credits.it"));

TEST_F(DataTree, OptionsGiveAFrameDelayAndReloads) {
    // get_ini fills the globals checked below; the frame delay must lie between 5 and 20.
    get_ini();
    EXPECT_GE(frameskip, 5);
    EXPECT_LE(frameskip, 20);
    EXPECT_GT(bushwhackerHoldFire, 0);
    EXPECT_GT(hydraHoldFire, 0);
    EXPECT_GT(sonicaHoldFire, 0);
}

// Reads `count` integers from a file of white-space separated tokens, skipping `labels` words
// before each one (0 for files of bare numbers).
int read_numbers(const char* path, int labels, int count, int* out) {
    FILE* f = open_file(path, "r");
    if (!f) {
        return -1;
    }
    // Returns -1 if the file cannot be opened; otherwise it returns how many numbers were read
    // before the first missing word or non-number.
    int got = 0;
    char word[100];
    for (; got < count; ++got) {
        bool ok = true;
        for (int l = 0; l < labels && ok; ++l) {
            // %99s keeps each skipped word within the 100-byte buffer. For stats.ini, with labels
            // 3 and count 3, each value follows three words, so 12 tokens are read.
            ok = std::fscanf(f, "%99s", word) == 1;
        }
        if (!ok || std::fscanf(f, "%d", &out[got]) != 1) {
            break;
        }
    }
    std::fclose(f);
    return got;
}

TEST_F(DataTree, SettingsFilesHoldTheirNumbers) {
    int speed[4];
    ASSERT_EQ(read_numbers("speed.ini", 0, 4, speed), 4);
    for (int s : speed) {
        EXPECT_GT(s, 0);
    }
    int stats[3];
    ASSERT_EQ(read_numbers("data/enemy/kam/stats.ini", 3, 3, stats), 3);
    EXPECT_GT(stats[0], 0);
    EXPECT_GT(stats[1], 0);
    EXPECT_EQ(stats[2], 0); // the raiders climb from behind the ship
    int count = 0;
    // The first number is the rule count. The second read starts again from the top: with count 3
    // it wants 1 + 15 = 16 numbers, the count followed by five per rule.
    ASSERT_EQ(read_numbers("Hud Collision.ini", 0, 1, &count), 1);
    ASSERT_GT(count, 0);
    ASSERT_LE(count, 100);
    int rules[500];
    EXPECT_EQ(read_numbers("Hud Collision.ini", 0, 1 + count * 5, rules), 1 + count * 5);
    int layout[18];
    // The 18 layout numbers must each fall within 0 to 799, the width of the 800-pixel screen.
    ASSERT_EQ(read_numbers("Framework.ini", 0, 18, layout), 18);
    for (int v : layout) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 800);
    }
}

} // namespace

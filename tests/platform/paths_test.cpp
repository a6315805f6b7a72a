#include "platform/paths.h"
#include "support/support.h"

#include <gtest/gtest.h>
#include <string>

using test_support::TempDir;

namespace {

struct PathCase {
    const char* asked;
    const char* found;
};

class CaseInsensitivePaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(CaseInsensitivePaths, ResolveToTheFileThatExists) {
    TempDir dir;
    dir.write("data/sound/echo0.wav", "RIFF");
    dir.write("data/pics/hud/weaps/Bushwhacker/info", "FILES: 0");
    dir.write("Hud Collision.ini", "0");
    EXPECT_EQ(resolve_path(GetParam().asked), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaseInsensitivePaths,
    ::testing::Values(PathCase{"data/sound/echo0.wav", "data/sound/echo0.wav"},
                      PathCase{"Data/sound/echo0.wav", "data/sound/echo0.wav"},
                      PathCase{"DATA/SOUND/ECHO0.WAV", "data/sound/echo0.wav"},
                      PathCase{"data/pics/hud/weaps/bushwhacker/info",
                               "data/pics/hud/weaps/Bushwhacker/info"},
                      PathCase{"hud collision.ini", "Hud Collision.ini"},
                      PathCase{"./Data/sound", "./data/sound"},
                      // A name that matches nothing is kept as written, inside the folder found.
                      PathCase{"Data/sound/new.wav", "data/sound/new.wav"},
                      PathCase{"nothing/here.txt", "nothing/here.txt"}),
    [](const ::testing::TestParamInfo<PathCase>& info) {
        return "Case" + std::to_string(info.index);
    });

TEST(CaseInsensitivePaths, AnExactMatchWinsOverOneThatDiffersInCase) {
    TempDir dir;
    dir.write("Data/a.txt", "upper");
    dir.write("data/a.txt", "lower");
    EXPECT_EQ(resolve_path("data/a.txt"), "data/a.txt");
    EXPECT_EQ(resolve_path("Data/a.txt"), "Data/a.txt");
    // Neither spelling is exact: the first in byte order is taken, every time.
    EXPECT_EQ(resolve_path("DATA/a.txt"), "Data/a.txt");
}

TEST(CaseInsensitivePaths, AbsolutePathsResolveToo) {
    TempDir dir;
    dir.write("Sub/File.TXT", "x");
    EXPECT_EQ(resolve_path((dir.path() + "/sub/file.txt").c_str()), dir.path() + "/Sub/File.TXT");
}

TEST(CaseInsensitivePaths, OpenersGoThroughTheLookUp) {
    TempDir dir;
    dir.write("data/font/font.ini", "256");
    FILE* f = open_file("Data/Font/FONT.INI", "r");
    ASSERT_NE(f, nullptr);
    int width = 0;
    EXPECT_EQ(std::fscanf(f, "%d", &width), 1);
    EXPECT_EQ(width, 256);
    std::fclose(f);
    SDL_RWops* rw = open_rw("DATA/font/Font.ini", "rb");
    ASSERT_NE(rw, nullptr);
    SDL_RWclose(rw);
    EXPECT_EQ(open_file(nullptr, "r"), nullptr);
    EXPECT_EQ(open_file("missing.txt", "r"), nullptr);
}

} // namespace

#include "platform/paths.h"
#include "support/support.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using test_support::TempDir;

namespace {

struct PathCase {
    const char* name;
    const char* asked;
    const char* found;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name << " (\"" << c.asked << "\" -> \"" << c.found << "\")";
}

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
    ::testing::Values(
        PathCase{"ExactName", "data/sound/echo0.wav", "data/sound/echo0.wav"},
        PathCase{"CapitalDataDirectory", "Data/sound/echo0.wav", "data/sound/echo0.wav"},
        PathCase{"AllCapitals", "DATA/SOUND/ECHO0.WAV", "data/sound/echo0.wav"},
        PathCase{"CapitalOnDiskOnly", "data/pics/hud/weaps/bushwhacker/info",
                 "data/pics/hud/weaps/Bushwhacker/info"},
        PathCase{"NameWithABlank", "hud collision.ini", "Hud Collision.ini"},
        PathCase{"DotDirectoryKept", "./Data/sound", "./data/sound"},
        // A name that matches nothing is kept as written, inside the folder found.
        PathCase{"NewFileInAFoundDirectory", "Data/sound/new.wav", "data/sound/new.wav"},
        PathCase{"NothingMatches", "nothing/here.txt", "nothing/here.txt"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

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

// A directory where a file is expected is no file: fopen would open it on Linux and every read
// would come back empty. The openers refuse it the way they refuse a missing file, whatever the
// letter case it is found in.
TEST(RegularFilesOnly, OpenersRefuseADirectory) {
    TempDir dir;
    dir.write("Options.ini/inside", "a b 16");
    dir.write("data/font/Font.raw/inside", "");
    for (const char* mode : {"r", "rb", "r+", "a"}) {
        EXPECT_EQ(open_file("Options.ini", mode), nullptr) << mode;
        EXPECT_EQ(open_file("DATA/font/font.raw", mode), nullptr) << mode;
        EXPECT_EQ(open_rw("Options.ini", mode), nullptr) << mode;
        EXPECT_EQ(open_rw("data/FONT/font.raw", mode), nullptr) << mode;
    }
    EXPECT_EQ(open_file(".", "r"), nullptr);
    EXPECT_EQ(open_file("", "r"), nullptr);
}

TEST(RegularFilesOnly, OpenersRefuseADeviceOrAPipe) {
    TempDir dir;
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    // Held open for writing here, so that a faulty opener fails this test instead of hanging.
    int writer = ::open("pipe", O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(open_file("pipe", "r"), nullptr);
    EXPECT_EQ(open_rw("PIPE", "rb"), nullptr);
    ::close(writer);
    EXPECT_EQ(open_file("/dev/zero", "rb"), nullptr);
    EXPECT_EQ(open_rw("/dev/zero", "rb"), nullptr);
}

// The files the game writes ("values.inf", "Dump.bmp") are still created, and replaced.
TEST(RegularFilesOnly, FilesToWriteAreCreatedAndReplaced) {
    TempDir dir;
    dir.write("Data/old.txt", "old contents");
    FILE* f = open_file("values.inf", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("12 34\n", f);
    std::fclose(f);
    EXPECT_EQ(dir.read("values.inf"), "12 34\n");

    f = open_file("data/OLD.txt", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(dir.read("Data/old.txt"), "new");

    SDL_RWops* rw = open_rw("Dump.bmp", "wb");
    ASSERT_NE(rw, nullptr);
    ASSERT_EQ(SDL_RWwrite(rw, "BM", 1, 2), 2);
    EXPECT_EQ(SDL_RWclose(rw), 0);
    EXPECT_EQ(dir.read("Dump.bmp"), "BM");

    rw = open_rw("dump.BMP", "rb");
    ASSERT_NE(rw, nullptr);
    char got[3] = {};
    EXPECT_EQ(SDL_RWread(rw, got, 1, 3), 2);
    EXPECT_STREQ(got, "BM");
    SDL_RWclose(rw);

    // A screenshot the way the game takes one: saved through the stream, read back whole.
    SDL_Surface* shot = SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 3, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(shot, nullptr);
    SDL_FillRect(shot, nullptr, SDL_MapRGB(shot->format, 10, 20, 30));
    ASSERT_EQ(SDL_SaveBMP_RW(shot, open_rw("Dump.bmp", "wb"), 1), 0);
    SDL_FreeSurface(shot);
    SDL_Surface* back = SDL_LoadBMP_RW(open_rw("Dump.bmp", "rb"), 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 5);
    EXPECT_EQ(back->h, 3);
    Uint8 r = 0, g = 0, b = 0;
    SDL_LockSurface(back);
    SDL_GetRGB(*static_cast<Uint32*>(back->pixels), back->format, &r, &g, &b);
    SDL_UnlockSurface(back);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    SDL_FreeSurface(back);
}

} // namespace

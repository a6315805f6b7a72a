// Every settings file has a size limit of its own: a file of exactly the limit is read, one byte
// more and it is not read at all (its values stay as they were) after one line on standard
// error, and so is a file of 10 GB, at once.
#include "app/ini.h"
#include "flight/framework.h"
#include "flight/hud_collision.h"
#include "flight/kam_enemy.h"
#include "flight/speed.h"
#include "game/game_state.h"
#include "game/pad_settings.h"
#include "game/settings_file.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ostream>
#include <string>
#include <unistd.h>

using test_support::TempDir;

namespace {

constexpr int kUntouched = -777;

Kam_Enemy enemy;

struct Limited {
    const char* name;
    const char* path;
    size_t limit;
    const char* text;  // a good file, padded with blanks to the size under test
    int value;         // the first value it gives
    void (*prepare)(); // sets the first value to kUntouched
    int (*read)();     // reads the file as the game does and gives the first value
    const char* consequence;
};

void PrintTo(const Limited& l, std::ostream* os) {
    *os << l.name;
}

const Limited kFiles[] = {
    {"Options", "Options.ini", kOptionsIniMaxBytes,
     "Frame delay: 14\nBushwhacker reload frames: 30\nHydra reload frames: 40\n"
     "Sonica reload frames: 120\n",
     14, [] { frameskip = kUntouched; },
     [] {
         get_ini();
         return frameskip;
     },
     "the frame delay and the reload times stay 0"},
    {"Framework", "Framework.ini", kFrameworkIniMaxBytes,
     "11 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n", 11, [] { whx = kUntouched; },
     [] {
         get_posit();
         return whx;
     },
     "the HUD's positions stay at the top left corner"},
    {"Speed", "speed.ini", kSpeedIniMaxBytes, "5 6 7 8\n", 5, [] { reg_move_up = kUntouched; },
     [] {
         get_move();
         return reg_move_up;
     },
     "the ship's steps stay 0: the plain arrow keys do not move it"},
    {"HudCollision", "Hud Collision.ini", kHudCollisionIniMaxBytes,
     "2\n1 0 0 13 -10000\n0 0 0 710 -10000\n", 2, [] { num_col = kUntouched; },
     [] {
         get_hcol();
         // A file left unread has no rules: that is its untouched state.
         return num_col == 0 ? kUntouched : num_col;
     },
     "the cockpit frame holds the ship back nowhere"},
    {"EnemyStats", "data/enemy/kam/stats.ini", kEnemyStatsMaxBytes,
     "Kam speed (pixels/frame): 3\nKam hit points: 8\nKam heading (0-7): 0\n", 3,
     [] { enemy.spd = kUntouched; },
     [] {
         enemy.Init("data/enemy/kam", nullptr);
         return enemy.spd;
     },
     "the enemy keeps its speed, hit points and heading"},
    {"Gamepad", "Gamepad.ini", static_cast<size_t>(kPadSettingsMaxBytes),
     "Stick across axis 0\nStick down axis 1\nDead zone 1234\nFull push 30000\n", 1234, [] {},
     [] {
         const PadMapping m = load_pad_settings();
         return m.dead_zone == default_pad_mapping().dead_zone ? kUntouched : m.dead_zone;
     },
     "the pad keeps its default mapping"},
};

class SettingsLimit : public ::testing::TestWithParam<Limited> {};

std::string padded(const char* text, size_t size) {
    std::string s(text);
    s.resize(size, ' ');
    return s;
}

TEST_P(SettingsLimit, AFileOfExactlyTheLimitIsRead) {
    const Limited& l = GetParam();
    TempDir dir;
    dir.write(l.path, padded(l.text, l.limit));
    l.prepare();
    testing::internal::CaptureStderr();
    const int value = l.read();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(value, l.value);
    EXPECT_EQ(err, "");
}

TEST_P(SettingsLimit, OneByteMoreIsNotReadAndSaysSoInOneLine) {
    const Limited& l = GetParam();
    TempDir dir;
    dir.write(l.path, padded(l.text, l.limit + 1));
    l.prepare();
    testing::internal::CaptureStderr();
    const int value = l.read();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(value, kUntouched);
    EXPECT_EQ(err, std::string("korvessa: ") + l.path + ": larger than " + std::to_string(l.limit) +
                       " bytes; " + l.consequence + "\n");
}

TEST_P(SettingsLimit, TenGigabytesAreNotReadEither) {
    const Limited& l = GetParam();
    TempDir dir;
    // A good file first, then grown to 10 GB that take no room.
    dir.write(l.path, l.text);
    ASSERT_EQ(l.read(), l.value);
    const std::string path = dir.path() + "/" + l.path;
    ASSERT_EQ(truncate(path.c_str(), 10LL * 1000 * 1000 * 1000), 0);
    l.prepare();
    testing::internal::CaptureStderr();
    const int value = l.read();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(value, kUntouched);
    EXPECT_EQ(test_support::lines_of(err).size(), 1u) << err;
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsLimit, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<Limited>& i) {
                             return std::string(i.param.name);
                         });

TEST(SettingsFileReader, KeepsTheBytesAndGivesThemAsAStream) {
    TempDir dir;
    dir.write("a.ini", "Label 42\n");
    SettingsFile f("a.ini", 9);
    ASSERT_EQ(f.status(), SettingsFile::kOpen);
    EXPECT_EQ(std::string(f.bytes().begin(), f.bytes().end()), "Label 42\n");
    int v = 0;
    EXPECT_TRUE(read_settings_entry(f.stream(), 1, v));
    EXPECT_EQ(v, 42);
    EXPECT_FALSE(f.report("whatever")); // nothing to say about a good file
}

TEST(SettingsFileReader, AnEmptyFileIsAnEmptyStream) {
    TempDir dir;
    dir.write("a.ini", "");
    SettingsFile f("a.ini", 4096);
    ASSERT_EQ(f.status(), SettingsFile::kOpen);
    EXPECT_FALSE(read_settings_word(f.stream()));
}

TEST(SettingsFileReader, AMissingFileOrAPipeIsMissingWithNothingToSay) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir.path() + "/p.ini").c_str(), 0644), 0);
    for (const char* name : {"none.ini", "p.ini"}) {
        SettingsFile f(name, 4096);
        EXPECT_EQ(f.status(), SettingsFile::kMissing) << name;
        EXPECT_EQ(f.stream(), nullptr) << name;
        EXPECT_EQ(f.problem(), "") << name;
    }
}

} // namespace

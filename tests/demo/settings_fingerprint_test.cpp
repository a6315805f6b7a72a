// The settings fingerprint a recording carries: every file the flight's rules come from, and the
// reloads of Options.ini, each counts to its last byte; a change to any one of them makes a
// playback refuse the recording.
#include "demo/hashes.h"
#include "game/game_state.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

namespace {

using test_support::TempDir;

struct SettingsFile {
    const char* name;
    const char* text;
};

// Files of unequal content, so that two swapped show.
const SettingsFile kFiles[] = {
    {"speed.ini", "speed 6\nstrafe 4\n"},
    {"Framework.ini", "left 12 right 788\ntop 20 bottom 580\n"},
    {"Hud Collision.ini", "1\n0 0 100 0 5\n"},
    {"data/enemy/kam/stats.ini", "speed 2 hp 50 count 4\n"},
};

void write_all(const TempDir& dir) {
    for (const SettingsFile& f : kFiles) {
        dir.write(f.name, f.text);
    }
    bushwhackerHoldFire = 40;
    hydraHoldFire = 25;
    sonicaHoldFire = 90;
}

TEST(SettingsFingerprint, EveryFileCountsToItsLastByte) {
    TempDir dir;
    write_all(dir);
    const uint64_t base = demo_settings_fingerprint();
    EXPECT_EQ(demo_settings_fingerprint(), base) << "the same files, the same fingerprint";
    for (const SettingsFile& f : kFiles) {
        SCOPED_TRACE(f.name);
        std::string changed = f.text;
        changed.back() = ' '; // the last byte: a line break become a blank
        dir.write(f.name, changed);
        EXPECT_NE(demo_settings_fingerprint(), base) << "its last byte changed";
        dir.write(f.name, "");
        const uint64_t empty = demo_settings_fingerprint();
        EXPECT_NE(empty, base) << "emptied";
        ASSERT_EQ(std::remove((dir.path() + "/" + f.name).c_str()), 0);
        const uint64_t missing = demo_settings_fingerprint();
        EXPECT_NE(missing, base) << "missing";
        EXPECT_NE(missing, empty) << "a missing file is not an empty one";
        dir.write(f.name, f.text);
        EXPECT_EQ(demo_settings_fingerprint(), base) << "written back as it was";
    }
}

// The files are found as the game finds them, whatever the letter case of their names.
TEST(SettingsFingerprint, FilesAreFoundInAnyLetterCase) {
    uint64_t exact = 0;
    {
        TempDir dir;
        write_all(dir);
        exact = demo_settings_fingerprint();
    }
    TempDir dir;
    write_all(dir);
    ASSERT_EQ(std::rename((dir.path() + "/Hud Collision.ini").c_str(),
                          (dir.path() + "/hud collision.ini").c_str()),
              0);
    ASSERT_EQ(std::rename((dir.path() + "/data").c_str(), (dir.path() + "/Data").c_str()), 0);
    EXPECT_EQ(demo_settings_fingerprint(), exact);
}

// Each file counts under its own name: the same contents in other files are other settings.
TEST(SettingsFingerprint, TwoFilesSwappedAreOtherSettings) {
    TempDir dir;
    write_all(dir);
    const uint64_t base = demo_settings_fingerprint();
    for (size_t i = 0; i < std::size(kFiles); ++i) {
        for (size_t j = i + 1; j < std::size(kFiles); ++j) {
            dir.write(kFiles[i].name, kFiles[j].text);
            dir.write(kFiles[j].name, kFiles[i].text);
            EXPECT_NE(demo_settings_fingerprint(), base)
                << kFiles[i].name << ", " << kFiles[j].name;
            dir.write(kFiles[i].name, kFiles[i].text);
            dir.write(kFiles[j].name, kFiles[j].text);
        }
    }
    // The same text split otherwise between two files is another pair of files too.
    dir.write("speed.ini", std::string(kFiles[0].text) + kFiles[1].text);
    dir.write("Framework.ini", "");
    EXPECT_NE(demo_settings_fingerprint(), base);
}

// Each of the reloads read from Options.ini counts; the rest of that file (the frame delay, the
// volumes) does not change how the game plays, and does not count.
TEST(SettingsFingerprint, EachReloadCounts) {
    TempDir dir;
    write_all(dir);
    const uint64_t base = demo_settings_fingerprint();
    for (int* reload : {&bushwhackerHoldFire, &hydraHoldFire, &sonicaHoldFire}) {
        const int kept = *reload;
        *reload = kept + 1;
        EXPECT_NE(demo_settings_fingerprint(), base) << "reload " << kept;
        *reload = kept;
    }
    // Two reloads swapped are other settings too.
    std::swap(bushwhackerHoldFire, hydraHoldFire);
    EXPECT_NE(demo_settings_fingerprint(), base);
    std::swap(bushwhackerHoldFire, hydraHoldFire);
    dir.write("Options.ini", "frameskip 3\n");
    frameskip = 9;
    EXPECT_EQ(demo_settings_fingerprint(), base);
}

} // namespace

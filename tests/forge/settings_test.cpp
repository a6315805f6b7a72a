// The forged tuning files, read token by token the way the game reads them: label words that
// are skipped, then a number, in a fixed order.
#include "forge.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the fixed layout `labels` words + one integer per entry. Fails (returns false) on a
// missing word, a word the game's 100-byte buffer would not hold, a label that looks like a
// number (it would be read as one by anything less forgiving), or a value that is not an
// integer.
bool read_layout(const std::string& text, const std::vector<int>& labels, std::vector<int>& out,
                 std::string& why) {
    std::istringstream in(text);
    out.clear();
    for (int words : labels) {
        for (int i = 0; i < words; ++i) {
            std::string word;
            if (!(in >> word)) {
                why = "missing label word";
                return false;
            }
            if (word.size() >= 100) {
                why = "label word too long: " + word;
                return false;
            }
            if (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-' ||
                word[0] == '+') {
                why = "label word looks like a number: " + word;
                return false;
            }
        }
        std::string token;
        if (!(in >> token)) {
            why = "missing value";
            return false;
        }
        char* end = nullptr;
        long v = std::strtol(token.c_str(), &end, 10);
        if (end == token.c_str() || *end != '\0') {
            why = "not an integer: " + token;
            return false;
        }
        out.push_back(static_cast<int>(v));
    }
    return true;
}

class ForgedSettings : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(forge::write_settings(dir.path())); }
    std::vector<int> read(const std::string& file, const std::vector<int>& labels) {
        std::vector<int> values;
        std::string why;
        EXPECT_TRUE(dir.exists(file)) << file;
        EXPECT_TRUE(read_layout(dir.read(file), labels, values, why)) << file << ": " << why;
        return values;
    }
    test_support::TempDir dir{false};
};

TEST_F(ForgedSettings, OptionsPaceTheGameNearSixtyFramesAndReloadSensibly) {
    std::vector<int> v = read("Options.ini", {2, 3, 3, 3});
    ASSERT_EQ(v.size(), 4u);
    const int frameskip = v[0], bushwhacker = v[1], hydra = v[2], sonica = v[3];
    // The delay plus one or two milliseconds of drawing makes the frame: about 60 a second,
    // and short enough that a flip waiting for a 60 Hz blank never misses one.
    EXPECT_GE(frameskip, 12);
    EXPECT_LE(frameskip, 15);
    // Every reload lets the weapon fire again, but no faster than the cannon (3 to 7 frames)
    // and no slower than a few seconds.
    for (int reload : {bushwhacker, hydra, sonica}) {
        EXPECT_GE(reload, 8);
        EXPECT_LE(reload, 300);
    }
    // Five Sonica charges a run: the blast is the slowest to come back.
    EXPECT_GT(sonica, hydra);
    EXPECT_GT(sonica, bushwhacker);
}

TEST_F(ForgedSettings, SpeedHoldsFourPositiveSteps) {
    std::vector<int> v = read("speed.ini", {0, 0, 0, 0});
    ASSERT_EQ(v.size(), 4u);
    for (int step : v) {
        EXPECT_GE(step, 2);
        EXPECT_LE(step, 10);
    }
}

// The raider rises from behind the ship (its start is 20 rows below the 600-row screen), slower
// than the rear gun's slugs fall towards it and slower than the ship climbs, so a ship that moves
// can always get away and every gun can catch one.
TEST_F(ForgedSettings, RaiderRisesFromBehindSlowerThanTheShipAndTheSlugs) {
    std::vector<int> v = read("data/enemy/kam/stats.ini", {3, 3, 3});
    ASSERT_EQ(v.size(), 3u);
    const int speed = v[0], hit_points = v[1], direction = v[2];
    EXPECT_EQ(direction, 0);
    // From its start to the top of the screen: between three and ten seconds at 60 frames a
    // second, on the screen long enough for three of them to keep it busy.
    EXPECT_GE(620 / speed, 180);
    EXPECT_LE(620 / speed, 600);
    // One Hydra missile (8 points) brings it down, two cannon rounds (4) or two slugs (7).
    EXPECT_GT(hit_points, 4);
    EXPECT_LE(hit_points, 8);
    // The ship climbs and slides faster than the raider rises.
    std::vector<int> steps = read("speed.ini", {0, 0, 0, 0});
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_GT(steps[0], speed);
    EXPECT_GT(steps[2], speed);
    EXPECT_GT(steps[3], speed);
}

// The reader helper itself: a short or mangled file is refused, not misread.
TEST(SettingsLayoutReader, RefusesShortOrMangledFiles) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"a b 1 c d e 2", true},      {"a b 1 c d", false}, // value missing
        {"a b x1 c d e 2", false},                          // value not a number
        {"a 7 1 c d e 2", false},                           // label that is a number
        {"a b 1 c d e 2junk", false},
    };
    for (const Case& c : cases) {
        std::vector<int> v;
        std::string why;
        EXPECT_EQ(read_layout(c.text, {2, 3}, v, why), c.ok) << c.text;
    }
}

TEST(ForgedSettingsRuns, TwoRunsWriteTheSameBytes) {
    test_support::TempDir a(false), b(false);
    ASSERT_TRUE(forge::write_settings(a.path()));
    ASSERT_TRUE(forge::write_settings(b.path()));
    for (const char* f : {"Options.ini", "speed.ini", "data/enemy/kam/stats.ini"}) {
        EXPECT_EQ(a.read(f), b.read(f)) << f;
    }
}

} // namespace

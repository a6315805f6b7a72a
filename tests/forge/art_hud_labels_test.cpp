// The HUD's weapon labels say what each weapon does in the game, and fit their pictures.
#include "art/cockpit.h"
#include "art/frames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace forge::art;

bool says(const char* text, const char* words) {
    return std::string(text).find(words) != std::string::npos;
}

TEST(HudLabels, SayWhatEachWeaponDoes) {
    const std::vector<WeaponCaption>& c = weapon_captions();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_STREQ(c[0].name, "AUTOCANNON");
    EXPECT_STREQ(c[1].name, "HYDRA");
    EXPECT_STREQ(c[2].name, "BUSHWHACKER");
    EXPECT_STREQ(c[3].name, "SONICA");
    // The missile flies straight up; nothing seeks or homes.
    EXPECT_TRUE(says(c[1].does, "STRAIGHT"));
    EXPECT_TRUE(says(c[1].does, "MISSILE"));
    // The Bushwhacker fires backwards.
    EXPECT_TRUE(says(c[2].does, "REAR GUN"));
    // The cannon fires ahead; the Sonica's blast hurts nothing.
    EXPECT_TRUE(says(c[0].does, "AHEAD"));
    EXPECT_TRUE(says(c[3].does, "HARMLESS"));
    for (const WeaponCaption& w : c) {
        EXPECT_FALSE(says(w.does, "SEEK")) << w.name;
        EXPECT_FALSE(says(w.does, "HOMING")) << w.name;
    }
}

// The longest label is squeezed to fit: the picture keeps a clear column at its right edge.
TEST(HudLabels, FitTheirPictures) {
    int icons = 0;
    for (const FrameSet& s : build_all_sets()) {
        if (s.dir.rfind("data/pics/hud/weaps/", 0) != 0) {
            continue;
        }
        ++icons;
        SCOPED_TRACE(s.dir);
        const KeyedFrame f = key_frame(s.frames.at(0), s.threshold);
        ASSERT_EQ(f.w, kIconW);
        int rightmost = -1;
        for (int y = 0; y < f.h; ++y) {
            for (int x = 0; x < f.w; ++x) {
                if (!f.is_key(x, y) && x > rightmost) {
                    rightmost = x;
                }
            }
        }
        EXPECT_LT(rightmost, kIconW - 1);
        EXPECT_GT(rightmost, kIconW - 30); // the label does reach across
    }
    EXPECT_EQ(icons, 4);
}

} // namespace

namespace {

// The options screen's volume labels show their keys: right of the plate (280 pixels wide), two
// key caps side by side, under the name of their block.
TEST(OptionsLabels, ShowTheTwoKeysRightOfThePlate) {
    int labels = 0;
    for (const FrameSet& s : build_all_sets()) {
        if (s.dir != "data/menu/option screen/mvol" && s.dir != "data/menu/option screen/svol") {
            continue;
        }
        ++labels;
        SCOPED_TRACE(s.dir);
        const KeyedFrame f = key_frame(s.frames.at(0), s.threshold);
        ASSERT_GT(f.w, 330);
        // Across the row through the caps' middle, past the plate: two separate drawn runs.
        const int y = 30;
        int runs = 0;
        bool in = false;
        for (int x = 285; x < f.w; ++x) {
            const bool d = !f.is_key(x, y);
            runs += d && !in ? 1 : 0;
            in = d;
        }
        EXPECT_EQ(runs, 2);
        // Something is written above the caps.
        int above = 0;
        for (int yy = 0; yy < 13; ++yy) {
            for (int x = 285; x < f.w; ++x) {
                above += f.is_key(x, yy) ? 0 : 1;
            }
        }
        EXPECT_GT(above, 20);
    }
    EXPECT_EQ(labels, 2);
}

} // namespace

// The HUD's weapon labels say what each weapon does in the game, and fit their pictures.
#include "art/cockpit.h"
#include "art/frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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

namespace {

// Each volume label names its own volume and the keys the options screen takes for it: the
// keypad's + and - for the music, the plain + and - for the effects (menu/options_screen.cpp).
TEST(OptionsLabels, EachNamesItsVolumeAndItsKeys) {
    const std::vector<VolumeLabel>& labels = volume_labels();
    ASSERT_EQ(labels.size(), 2u);
    const struct {
        const char* dir;
        const char* name;
        const char* block;
    } want[] = {{"data/menu/option screen/mvol", "MUSIC VOLUME", "KEYPAD"},
                {"data/menu/option screen/svol", "EFFECTS VOLUME", "KEYS"}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(want[i].dir);
        EXPECT_STREQ(labels[i].dir, want[i].dir);
        EXPECT_STREQ(labels[i].name, want[i].name);
        EXPECT_STREQ(labels[i].block, want[i].block);
        EXPECT_STREQ(labels[i].up, "+");
        EXPECT_STREQ(labels[i].down, "\u2212"); // a minus sign
    }
}

// Where two pictures of the same size differ: the box around every pixel that is not the same
// after keying. Empty (right < left) when they are the same.
struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool empty() const { return right < left; }
};

Box difference(const KeyedFrame& a, const KeyedFrame& b) {
    Box box;
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            const size_t at = (static_cast<size_t>(y) * a.w + x) * 3;
            if (a.rgb[at] != b.rgb[at] || a.rgb[at + 1] != b.rgb[at + 1] ||
                a.rgb[at + 2] != b.rgb[at + 2]) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

KeyedFrame keyed(const FrameSet& s) {
    return key_frame(s.frames.at(0), s.threshold);
}

// The label pictures in the data tree are drawn from those words, each word in its own place:
// the volume's name on the plate (left of x 280), the block's name above the caps, each key's
// legend inside its own cap. A label with any one of them changed is another picture, changed
// there and nowhere else; the data tree's picture is the one drawn from the label's own words.
TEST(OptionsLabels, ThePicturesShowEachLabelsWordsInTheirPlaces) {
    std::vector<FrameSet> all;
    add_menu_sets(all); // the menu's pictures, of which the labels are part
    for (const VolumeLabel& label : volume_labels()) {
        SCOPED_TRACE(label.dir);
        const FrameSet* built = nullptr;
        for (const FrameSet& s : all) {
            built = s.dir == label.dir ? &s : built;
        }
        ASSERT_NE(built, nullptr);
        const KeyedFrame own = keyed(*built);
        EXPECT_TRUE(difference(own, keyed(volume_label(label))).empty())
            << "the data tree's picture is drawn from the label's words";
        // The two caps: the drawn runs across the row through their middle, past the plate.
        std::vector<std::pair<int, int>> caps;
        for (int x = 285; x < own.w; ++x) {
            if (!own.is_key(x, 30) && (caps.empty() || caps.back().second != x - 1)) {
                caps.push_back({x, x});
            } else if (!own.is_key(x, 30)) {
                caps.back().second = x;
            }
        }
        ASSERT_EQ(caps.size(), 2u);
        VolumeLabel other = label;
        const struct {
            const char* what;
            void (*change)(VolumeLabel&);
            int left, right, top, bottom; // where the change may show
        } changes[] = {
            {"the name", [](VolumeLabel& l) { l.name = "MUSIC VOLUMES"; }, 0, 279, 0, own.h - 1},
            {"the block", [](VolumeLabel& l) { l.block = "KEYPAO"; }, 280, own.w - 1, 0, 14},
            {"the up key", [](VolumeLabel& l) { l.up = "*"; }, caps[0].first, caps[0].second, 15,
             own.h - 1},
            {"the down key", [](VolumeLabel& l) { l.down = "="; }, caps[1].first, caps[1].second,
             15, own.h - 1},
        };
        for (const auto& c : changes) {
            SCOPED_TRACE(c.what);
            other = label;
            c.change(other);
            const Box box = difference(own, keyed(volume_label(other)));
            ASSERT_FALSE(box.empty()) << "not drawn at all";
            EXPECT_GE(box.left, c.left);
            EXPECT_LE(box.right, c.right);
            EXPECT_GE(box.top, c.top);
            EXPECT_LE(box.bottom, c.bottom);
        }
    }
}

// The two labels differ where their names and their blocks are written, and show the same two
// caps.
TEST(OptionsLabels, TheTwoLabelsShowTheSameCapsUnderOtherBlocks) {
    const std::vector<VolumeLabel>& labels = volume_labels();
    ASSERT_EQ(labels.size(), 2u);
    const KeyedFrame music = keyed(volume_label(labels[0]));
    const KeyedFrame effects = keyed(volume_label(labels[1]));
    ASSERT_EQ(music.w, effects.w);
    ASSERT_EQ(music.h, effects.h);
    bool plate_differs = false, block_differs = false;
    for (int y = 0; y < music.h; ++y) {
        for (int x = 0; x < music.w; ++x) {
            const size_t at = (static_cast<size_t>(y) * music.w + x) * 3;
            const bool same = std::equal(&music.rgb[at], &music.rgb[at] + 3, &effects.rgb[at]);
            if (x < 280) {
                plate_differs = plate_differs || !same;
            } else if (y < 15) {
                block_differs = block_differs || !same;
            } else {
                ASSERT_TRUE(same) << "the caps differ at " << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(plate_differs);
    EXPECT_TRUE(block_differs);
}

} // namespace

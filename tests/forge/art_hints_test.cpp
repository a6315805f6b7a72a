// The key hints the screens show: each names the keys of its screen, the title menu's stays
// still while the cursor moves, the options screen's sits under Back, and the cockpit's legend
// lies on the console, never over the see-through play field.
#include "art/frames.h"
#include "art/hints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace forge::art;

struct Said {
    std::vector<std::string> caps;
    std::string does;
};

std::vector<Said> said(const std::vector<KeyHint>& hints) {
    std::vector<Said> out;
    for (const KeyHint& h : hints) {
        out.push_back({h.caps, h.does});
    }
    return out;
}

bool operator==(const Said& a, const Said& b) {
    return a.caps == b.caps && a.does == b.does;
}

void PrintTo(const Said& s, std::ostream* os) {
    for (const std::string& c : s.caps) {
        *os << "[" << c << "]";
    }
    *os << " " << s.does;
}

TEST(Hints, NameTheKeysOfTheirScreens) {
    EXPECT_EQ(said(title_menu_hints()),
              (std::vector<Said>{
                  {{"\u2191", "\u2193"}, "CHOOSE"}, {{"ENTER"}, "TAKE"}, {{"ESC"}, "QUIT"}}));
    EXPECT_EQ(said(options_hints()),
              (std::vector<Said>{{{"ENTER"}, "BACK TO THE TITLE"}, {{"ESC"}, "QUIT"}}));
    EXPECT_EQ(said(weapon_hints()), (std::vector<Said>{{{"1", "2", "3", "4"}, ""}}));
    EXPECT_EQ(said(console_hints()),
              (std::vector<Said>{
                  {{"SPACE"}, "FIRE"}, {{"SHIFT"}, "BOOST"}, {{"F2"}, "MENU"}, {{"ESC"}, "QUIT"}}));
}

const FrameSet& set_of(const std::vector<FrameSet>& sets, const std::string& dir) {
    for (const FrameSet& s : sets) {
        if (s.dir == dir) {
            return s;
        }
    }
    ADD_FAILURE() << "no set " << dir;
    static const FrameSet none;
    return none;
}

constexpr int kPlateH = 50; // the item's plate; the hints are below it

bool same_rows(const KeyedFrame& a, const KeyedFrame& b, int from, int to) {
    for (int y = from; y < to; ++y) {
        for (int x = 0; x < a.w; ++x) {
            for (int c = 0; c < 3; ++c) {
                const size_t i = (static_cast<size_t>(y) * a.w + x) * 3 + c;
                if (a.rgb[i] != b.rgb[i]) {
                    return false;
                }
            }
        }
    }
    return true;
}

int drawn_in_rows(const KeyedFrame& f, int from, int to) {
    int n = 0;
    for (int y = from; y < to; ++y) {
        for (int x = 0; x < f.w; ++x) {
            n += !f.is_key(x, y);
        }
    }
    return n;
}

// The hints under Quit are the same in its plain picture and in every frame of the lit one.
TEST(Hints, UnderQuitTheyStayStillWhenTheCursorMoves) {
    const std::vector<FrameSet> sets = build_all_sets();
    const FrameSet& plain = set_of(sets, "data/menu/quit");
    const FrameSet& lit = set_of(sets, "data/menu/squit");
    ASSERT_EQ(plain.frames.size(), 1u);
    ASSERT_EQ(lit.frames.size(), 6u);
    const KeyedFrame p = key_frame(plain.frames[0], plain.threshold);
    ASSERT_GT(p.h, kPlateH);
    EXPECT_GT(drawn_in_rows(p, kPlateH, p.h), 1000) << "no hints under Quit";
    for (size_t i = 0; i < lit.frames.size(); ++i) {
        const KeyedFrame l = key_frame(lit.frames[i], lit.threshold);
        ASSERT_EQ(l.w, p.w);
        ASSERT_EQ(l.h, p.h);
        EXPECT_TRUE(same_rows(p, l, kPlateH + 2, p.h)) << "lit frame " << i;
        EXPECT_FALSE(same_rows(p, l, 0, kPlateH)) << "lit frame " << i << " is not lit";
    }
    // The other items have none.
    EXPECT_EQ(set_of(sets, "data/menu/new").frames[0].h, kPlateH);
    EXPECT_EQ(set_of(sets, "data/menu/soption").frames[0].h, kPlateH);
}

// Back stands where Quit does: its hints fall in the same rows.
TEST(Hints, UnderBackAsUnderQuit) {
    const std::vector<FrameSet> sets = build_all_sets();
    const FrameSet& back = set_of(sets, "data/menu/option screen/back");
    ASSERT_EQ(back.frames.size(), 1u);
    const KeyedFrame b = key_frame(back.frames[0], back.threshold);
    EXPECT_EQ(b.h, set_of(sets, "data/menu/quit").frames[0].h);
    EXPECT_GT(drawn_in_rows(b, kPlateH, b.h), 1000) << "no hints under Back";
}

// Every pixel of the legend's boxes is the console's, in both frames of the cockpit, and the
// two frames see through in the same places.
TEST(Hints, TheCockpitLegendLiesOnTheConsole) {
    const std::vector<FrameSet> sets = build_all_sets();
    const FrameSet& cockpit = set_of(sets, "data/pics/hud/framework");
    ASSERT_EQ(cockpit.frames.size(), 2u);
    const KeyedFrame f0 = key_frame(cockpit.frames[0], cockpit.threshold);
    const KeyedFrame f1 = key_frame(cockpit.frames[1], cockpit.threshold);
    struct Box {
        int x0, y0, x1, y1;
    };
    // The weapon keys under WEAPON, fire and boost left of the scope, menu and quit right of it.
    const Box boxes[] = {{150, 510, 222, 526}, {254, 556, 326, 588}, {474, 556, 546, 588}};
    for (const Box& b : boxes) {
        int solid = 0, differs = 0;
        for (int y = b.y0; y < b.y1; ++y) {
            for (int x = b.x0; x < b.x1; ++x) {
                EXPECT_FALSE(f0.is_key(x, y)) << x << "," << y;
                solid += !f0.is_key(x, y);
                const size_t i = (static_cast<size_t>(y) * f0.w + x) * 3;
                // The legend's white and amber stand out from the grey console.
                differs += f0.rgb[i] > 200 && f0.rgb[i + 2] < 150;
            }
        }
        EXPECT_EQ(solid, (b.x1 - b.x0) * (b.y1 - b.y0));
        EXPECT_GT(differs, 20) << "no amber lettering at " << b.x0 << "," << b.y0;
    }
    for (int y = 0; y < f0.h; ++y) {
        for (int x = 0; x < f0.w; ++x) {
            ASSERT_EQ(f0.is_key(x, y), f1.is_key(x, y)) << x << "," << y;
        }
    }
}

} // namespace

// The cockpit frame and its two layout files agree: the HUD's lines and icon sit on the
// frame's dark readouts, the open part of the frame is see-through, and the rules of
// "Hud Collision.ini", run the way the game runs them every frame, keep the ship inside the
// open part while letting it reach every pixel of it.
#include "art/cockpit.h"
#include "art/frames.h"
#include "forge.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <queue>
#include <sstream>

namespace {

using namespace forge::art;

const std::string kGame = KORVESSA_GAME_DIR;

KeyedFrame cockpit_frame(size_t index) {
    for (const FrameSet& s : build_all_sets()) {
        if (s.dir == "data/pics/hud/framework") {
            return key_frame(s.frames.at(index), s.threshold);
        }
    }
    return {};
}

const uint8_t* px(const KeyedFrame& f, int x, int y) {
    return &f.rgb[(static_cast<size_t>(y) * f.w + x) * 3];
}

TEST(ArtCockpit, FrameworkIniHoldsTheLayoutInReadingOrder) {
    std::ifstream in(kGame + "/Framework.ini");
    std::vector<int> v;
    int n;
    while (in >> n) {
        v.push_back(n);
    }
    const HudLayout l = hud_layout();
    const std::vector<int> want = {l.whx,    l.why,    l.w1sx, l.w1sy, l.w2sx, l.w2sy,
                                   l.w3sx,   l.w3sy,   l.ss1x, l.ss1y, l.ss2x, l.ss2y,
                                   l.framex, l.framey, l.kmx,  l.kmy,  l.ssx,  l.ssy};
    EXPECT_EQ(v, want);
    EXPECT_EQ(l.framex, 0);
    EXPECT_EQ(l.framey, 0);
}

// White 16-pixel text needs a dark, solid backing all along the line.
TEST(ArtCockpit, TextLinesAndIconSitOnDarkReadouts) {
    const HudLayout l = hud_layout();
    struct Line {
        const char* what;
        int x, y, chars;
    };
    // Longest texts: "Fired 99999 times.", "Ready to fire!", "AMMO: 5", "Shields: 100",
    // "Ship Life: 100"; budget 9 pixels a character.
    const Line lines[] = {{"shots", l.w3sx, l.w3sy, 18},
                          {"status", l.w1sx, l.w1sy, 14},
                          {"ammo", l.w2sx, l.w2sy, 8},
                          {"shields", l.ss1x, l.ss1y, 12},
                          {"hull", l.ss2x, l.ss2y, 14}};
    for (size_t frame = 0; frame < 2; ++frame) {
        const KeyedFrame f = cockpit_frame(frame);
        ASSERT_EQ(f.w, kScreenW);
        for (const Line& ln : lines) {
            SCOPED_TRACE(ln.what);
            long lum = 0, n = 0;
            for (int y = ln.y; y < ln.y + 16; ++y) {
                for (int x = ln.x; x < ln.x + ln.chars * 9; ++x) {
                    ASSERT_FALSE(f.is_key(x, y)) << x << "," << y;
                    const uint8_t* p = px(f, x, y);
                    lum += (p[0] * 3 + p[1] * 6 + p[2]) / 10;
                    ++n;
                }
            }
            EXPECT_LT(lum / n, 45);
            EXPECT_FALSE(ship_in_open_part(static_cast<float>(ln.x), static_cast<float>(ln.y)));
        }
        for (int y = l.why; y < l.why + kIconH; ++y) {
            for (int x = l.whx; x < l.whx + kIconW; ++x) {
                ASSERT_FALSE(f.is_key(x, y)) << "icon backing " << x << "," << y;
            }
        }
    }
    // The lines of one pod do not run into each other.
    EXPECT_GE(l.w1sy - l.w3sy, 18);
    EXPECT_GE(l.ss2y - l.ss1y, 18);
    EXPECT_GE(l.w3sy - (l.why + kIconH), 2);
}

bool in_open_area(int x, int y) {
    if (x < kRailW || x >= kScreenW - kRailW || y < 0) {
        return false;
    }
    return y < kPodTop || (y < kConsoleTop && x >= kPodW && x < kScreenW - kPodW);
}

// The frame leaves the whole open part see-through (apart from the thin top lip and its
// corner braces, which clear the ship's nose corners) and covers the rest.
TEST(ArtCockpit, OpenPartIsSeeThroughAndTheRestIsCovered) {
    const KeyedFrame f = cockpit_frame(0);
    int covered_open = 0, open_console = 0;
    for (int y = 0; y < kScreenH; ++y) {
        for (int x = 0; x < kScreenW; ++x) {
            const bool open = in_open_area(x, y);
            // Fillets of 8 pixels soften the console's inner corners.
            const bool near_corner = (y >= kConsoleTop - 9 && y < kConsoleTop) &&
                                     ((x >= kPodW && x < kPodW + 9) ||
                                      (x >= kScreenW - kPodW - 9 && x < kScreenW - kPodW));
            const bool lip = y < 19 && (x < kRailW + 31 || x >= kScreenW - kRailW - 31 || y < 4);
            const bool edge = y == kPodTop || y == kPodTop - 1 || y == kConsoleTop ||
                              y == kConsoleTop - 1 || x == kPodW || x == kPodW - 1 ||
                              x == kScreenW - kPodW || x == kScreenW - kPodW - 1;
            if (near_corner || lip || edge) {
                continue;
            }
            if (open && !f.is_key(x, y)) {
                ++covered_open;
            }
            if (!open && f.is_key(x, y)) {
                ++open_console;
            }
        }
    }
    EXPECT_EQ(covered_open, 0);
    EXPECT_EQ(open_console, 0);
}

std::vector<HudRule> parse_rules(const std::string& text) {
    std::istringstream in(text);
    int n = 0;
    in >> n;
    std::vector<HudRule> r;
    for (int i = 0; i < n; ++i) {
        HudRule h{};
        in >> h.xabove_or_below >> h.yabove_or_below >> h.x_or_y >> h.xval >> h.yval;
        r.push_back(h);
    }
    return r;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(ArtCockpit, WrittenRulesAreTheRulesForTheWrittenSteps) {
    const std::string text = slurp(kGame + "/Hud Collision.ini");
    ASSERT_FALSE(text.empty());
    const std::vector<HudRule> rules = parse_rules(text);
    const std::vector<HudRule> want = hud_rules(read_steps(kGame));
    ASSERT_EQ(rules.size(), want.size());
    ASSERT_LE(rules.size(), 100u);
    for (size_t i = 0; i < rules.size(); ++i) {
        EXPECT_EQ(rules[i].xabove_or_below, want[i].xabove_or_below) << i;
        EXPECT_EQ(rules[i].yabove_or_below, want[i].yabove_or_below) << i;
        EXPECT_EQ(rules[i].x_or_y, want[i].x_or_y) << i;
        EXPECT_EQ(rules[i].xval, want[i].xval) << i;
        EXPECT_EQ(rules[i].yval, want[i].yval) << i;
    }
}

TEST(ArtCockpit, RulesFollowTheStepsInSpeedIni) {
    test_support::TempDir dir(false);
    dir.write("speed.ini", "7 6 4 4\n");
    const Steps s = read_steps(dir.path());
    EXPECT_EQ(s.up, 7);
    EXPECT_EQ(s.down, 6);
    EXPECT_EQ(s.left, 4);
    EXPECT_EQ(s.right, 4);
    ASSERT_TRUE(forge::write_art(dir.path()));
    const std::vector<HudRule> rules = parse_rules(dir.read("Hud Collision.ini"));
    const std::vector<HudRule> want = hud_rules(s);
    ASSERT_EQ(rules.size(), want.size());
    EXPECT_EQ(rules[2].xval, want[2].xval);
    EXPECT_EQ(rules[3].xval, want[3].xval);
    // Without a usable "speed.ini" the forge assumes the default steps.
    test_support::TempDir bare(false);
    bare.write("speed.ini", "5 -1\n");
    const Steps d = read_steps(bare.path());
    EXPECT_EQ(d.up, Steps{}.up);
    EXPECT_EQ(d.left, Steps{}.left);
}

// One pass of the flight for a set of held keys: the keys move the ship, then the frame
// applies the cockpit rules, then the play field's bounds.
void fly(const std::vector<HudRule>& rules, const Steps& s, int keys, float& x, float& y) {
    if (keys & 1) {
        y -= static_cast<float>(s.up);
    }
    if (keys & 2) {
        y += static_cast<float>(s.down);
    }
    if (keys & 4) {
        x -= static_cast<float>(s.left);
    }
    if (keys & 8) {
        x += static_cast<float>(s.right);
    }
    apply_hud_rules(rules, s, x, y);
    apply_field_bounds(x, y);
}

// Explores every position the ship can reach from its start with any keys held in any
// order, checks each one is inside the open part, and that together the ship's boxes cover
// every pixel of the open part that the play field lets it reach.
void explore(const Steps& s) {
    {
        const std::vector<HudRule> rules = hud_rules(s);
        const int W = kScreenW + 200, H = kScreenH + 200, off = 100;
        std::vector<uint8_t> seen(static_cast<size_t>(W) * H, 0);
        std::vector<int> cover(static_cast<size_t>(kScreenW + 1) * (kScreenH + 1), 0);
        std::queue<std::pair<int, int>> todo;
        todo.push({320, 240});
        seen[static_cast<size_t>(240 + off) * W + 320 + off] = 1;
        int outside = 0;
        size_t states = 0;
        while (!todo.empty()) {
            auto [cx, cy] = todo.front();
            todo.pop();
            ++states;
            if (!ship_in_open_part(static_cast<float>(cx), static_cast<float>(cy))) {
                ++outside;
                continue;
            }
            // Mark the box this position covers (a 2-D difference table).
            const int x0 = cx, y0 = cy, x1 = cx + kShipW, y1 = cy + kShipH;
            cover[static_cast<size_t>(y0) * (kScreenW + 1) + x0] += 1;
            cover[static_cast<size_t>(y0) * (kScreenW + 1) + x1] -= 1;
            cover[static_cast<size_t>(y1) * (kScreenW + 1) + x0] -= 1;
            cover[static_cast<size_t>(y1) * (kScreenW + 1) + x1] += 1;
            for (int keys = 0; keys < 16; ++keys) {
                float x = static_cast<float>(cx), y = static_cast<float>(cy);
                fly(rules, s, keys, x, y);
                const int nx = static_cast<int>(x), ny = static_cast<int>(y);
                ASSERT_EQ(static_cast<float>(nx), x);
                ASSERT_EQ(static_cast<float>(ny), y);
                ASSERT_TRUE(nx + off >= 0 && nx + off < W && ny + off >= 0 && ny + off < H);
                uint8_t& mark = seen[static_cast<size_t>(ny + off) * W + nx + off];
                if (!mark) {
                    mark = 1;
                    todo.push({nx, ny});
                }
            }
        }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(states, 1000u);
        for (int y = 0; y <= kScreenH; ++y) {
            for (int x = 0; x <= kScreenW; ++x) {
                int v = cover[static_cast<size_t>(y) * (kScreenW + 1) + x];
                if (x > 0) {
                    v += cover[static_cast<size_t>(y) * (kScreenW + 1) + x - 1];
                }
                if (y > 0) {
                    v += cover[static_cast<size_t>(y - 1) * (kScreenW + 1) + x];
                }
                if (x > 0 && y > 0) {
                    v -= cover[static_cast<size_t>(y - 1) * (kScreenW + 1) + x - 1];
                }
                cover[static_cast<size_t>(y) * (kScreenW + 1) + x] = v;
            }
        }
        // Whole steps land the ship on a grid, so the pixels within one step of the edges
        // may stay uncovered; everything further in must be covered.
        const int tx = std::max(s.left, s.right) - 1, ty = std::max(s.up, s.down) - 1;
        int missed = 0;
        for (int y = static_cast<int>(kFieldMinY); y < kScreenH; ++y) {
            for (int x = 0; x < kScreenW; ++x) {
                const bool deep = in_open_area(x - tx, y - ty) && in_open_area(x + tx, y - ty) &&
                                  in_open_area(x - tx, y + ty) && in_open_area(x + tx, y + ty) &&
                                  y - ty >= static_cast<int>(kFieldMinY);
                if (deep && cover[static_cast<size_t>(y) * (kScreenW + 1) + x] <= 0) {
                    ++missed;
                }
            }
        }
        EXPECT_EQ(missed, 0);
    }
}

TEST(ArtCockpit, ShipStaysInsideTheOpenPartAndCanReachAllOfIt) {
    const Steps table[] = {{5, 5, 5, 5}, {4, 4, 4, 4}, {3, 3, 3, 3}, {6, 4, 6, 6},
                           {8, 8, 8, 8}, {2, 2, 2, 2}, {7, 5, 3, 3}};
    for (const Steps& s : table) {
        SCOPED_TRACE(testing::Message()
                     << s.up << " " << s.down << " " << s.left << " " << s.right);
        explore(s);
    }
}

// The rules push back by whole steps: sideways by the opposite key's step, vertically
// always by the up step. So they hold the ship only when both sideways steps are equal
// and the down step is no larger than the up step; the game's own "speed.ini" must be so.
TEST(ArtCockpit, TheGamesStepsSuitTheRules) {
    const Steps s = read_steps(kGame);
    EXPECT_EQ(s.left, s.right);
    EXPECT_LE(s.down, s.up);
    explore(s);
}

// Holding a key towards a pod's wall from the open middle does not lift the ship over it.
TEST(ArtCockpit, PushingIntoAPodWallDoesNotClimbIt) {
    const Steps s;
    const std::vector<HudRule> rules = hud_rules(s);
    float x = kPodW + 2, y = kConsoleTop - kShipH - 2;
    for (int i = 0; i < 50; ++i) {
        fly(rules, s, 4, x, y);
        ASSERT_TRUE(ship_in_open_part(x, y));
    }
    EXPECT_EQ(y, kConsoleTop - kShipH - 2);
    EXPECT_GE(x, kPodW);
    EXPECT_LT(x, kPodW + s.left);
    x = kScreenW - kPodW - kShipW - 2;
    for (int i = 0; i < 50; ++i) {
        fly(rules, s, 8, x, y);
        ASSERT_TRUE(ship_in_open_part(x, y));
    }
    EXPECT_EQ(y, kConsoleTop - kShipH - 2);
}

} // namespace

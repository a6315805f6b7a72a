// The cockpit frame and its two layout files agree: the HUD's lines and icon sit on the
// frame's dark readouts, the open part of the frame is see-through, and the rules of
// "Hud Collision.ini", run by the game's own input step and rule pass, keep the ship's pictures
// off the frame's drawn pixels with any keys held, while leaving it all the room it had.
#include "art/cockpit.h"
#include "art/frames.h"
#include "flight/controls.h"
#include "flight/hud_collision.h"
#include "flight/shots.h"
#include "flight/speed.h"
#include "forge.h"
#include "game/game_state.h"
#include "platform/input.h"
#include "support/support.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdlib>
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

void expect_same_rules(const std::vector<HudRule>& got, const std::vector<HudRule>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].xabove_or_below, want[i].xabove_or_below) << i;
        EXPECT_EQ(got[i].yabove_or_below, want[i].yabove_or_below) << i;
        EXPECT_EQ(got[i].x_or_y, want[i].x_or_y) << i;
        EXPECT_EQ(got[i].xval, want[i].xval) << i;
        EXPECT_EQ(got[i].yval, want[i].yval) << i;
    }
}

TEST(ArtCockpit, WrittenRulesAreTheRulesForTheWrittenSteps) {
    const std::string text = slurp(kGame + "/Hud Collision.ini");
    ASSERT_FALSE(text.empty());
    const std::vector<HudRule> rules = parse_rules(text);
    ASSERT_LE(rules.size(), 100u);
    expect_same_rules(rules, hud_rules(read_steps(kGame), cockpit_limits(build_all_sets())));
}

TEST(ArtCockpit, RulesFollowTheStepsInSpeedIni) {
    test_support::TempDir dir(false);
    dir.write("speed.ini", "7 6 4 3\n");
    const Steps s = read_steps(dir.path());
    EXPECT_EQ(s.up, 7);
    EXPECT_EQ(s.down, 6);
    EXPECT_EQ(s.left, 4);
    EXPECT_EQ(s.right, 3);
    ASSERT_TRUE(forge::write_art(dir.path()));
    expect_same_rules(parse_rules(dir.read("Hud Collision.ini")),
                      hud_rules(s, cockpit_limits(build_all_sets())));
    // Without a usable "speed.ini" the forge assumes the default steps.
    test_support::TempDir bare(false);
    bare.write("speed.ini", "5 -1\n");
    const Steps d = read_steps(bare.path());
    EXPECT_EQ(d.up, Steps{}.up);
    EXPECT_EQ(d.left, Steps{}.left);
}

// Each edge gets as many copies of its rule as one frame's longest move across it needs: with
// the steps 5 down and 6 sideways, Shift makes them 15 (16.3 with the Hydra's kick) and 14, so
// four pushes of 5 and three of 6.
TEST(ArtCockpit, EachEdgeUndoesTheLongestMoveAcrossIt) {
    const Limits lim{13, 710, 398, 456, 240, 483};
    const std::vector<HudRule> r = hud_rules({5, 5, 6, 6}, lim);
    auto count = [&r](HudRule want) {
        return std::count_if(r.begin(), r.end(), [&want](const HudRule& h) {
            return h.xabove_or_below == want.xabove_or_below &&
                   h.yabove_or_below == want.yabove_or_below && h.x_or_y == want.x_or_y &&
                   h.xval == want.xval && h.yval == want.yval;
        });
    };
    EXPECT_EQ(count({1, 0, 0, 13, -10000}), 3);
    EXPECT_EQ(count({0, 0, 0, 710, -10000}), 3);
    EXPECT_EQ(count({1, 0, 1, 240 - 14, 398}), 4);
    EXPECT_EQ(count({0, 0, 1, 483 + 14, 398}), 4);
    EXPECT_EQ(count({1, 0, 0, 240, 398}), 3);
    EXPECT_EQ(count({0, 0, 0, 483, 398}), 3);
    EXPECT_EQ(count({0, 0, 1, -10000, 456}), 4);
    EXPECT_EQ(r.size(), 24u);
    // The pods' tops come before their walls, and the walls before the console.
    EXPECT_EQ(r[6].x_or_y, 1);
    EXPECT_EQ(r[14].x_or_y, 0);
    EXPECT_EQ(r[20].xval, -10000);
}

// The limits come from the drawn pixels: the shipped frame has its pods' top row at 477 and
// the console's at 535, and the ship's pictures reach 78 rows down and from column 1 to 75.
TEST(ArtCockpit, LimitsLeaveTheShipJustClearOfTheFrame) {
    const Limits l = cockpit_limits(build_all_sets());
    EXPECT_EQ(l.left, 13);
    EXPECT_EQ(l.right, 710);
    EXPECT_EQ(l.pod, 398);
    EXPECT_EQ(l.console, 456);
    EXPECT_EQ(l.notch_left, 240);
    EXPECT_EQ(l.notch_right, 483);
}

// --- The game's own rule pass, run on the shipped pictures -------------------------------------

// Drawn pixels of pictures, read from the shipped BMP files with their magenta key.
struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> on;
    bool at(int x, int y) const { return on[static_cast<size_t>(y) * w + x] != 0; }
};

void add_picture(Pixels& m, const std::string& path) {
    SDL_Surface* s = SDL_LoadBMP(path.c_str());
    ASSERT_NE(s, nullptr) << path;
    ASSERT_EQ(s->format->BytesPerPixel, 3) << path;
    if (m.on.empty()) {
        m.w = s->w;
        m.h = s->h;
        m.on.assign(static_cast<size_t>(m.w) * m.h, 0);
    }
    ASSERT_EQ(s->w, m.w);
    ASSERT_EQ(s->h, m.h);
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            Uint32 v = row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16);
            Uint8 r, g, b;
            SDL_GetRGB(v, s->format, &r, &g, &b);
            if (!(r == 255 && g == 0 && b == 255)) {
                m.on[static_cast<size_t>(y) * m.w + x] = 1;
            }
        }
    }
    SDL_FreeSurface(s);
}

Pixels shipped_pictures(const std::vector<std::string>& dirs, int frames) {
    Pixels m;
    for (const std::string& d : dirs) {
        for (int f = 0; f < frames; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame%02d.bmp", f);
            add_picture(m, kGame + "/" + d + name);
        }
    }
    return m;
}

const Pixels& frame_pixels() {
    static const Pixels m = shipped_pictures({"data/pics/hud/framework"}, 2);
    return m;
}

// Every picture the ship shows: level, banking left, banking right, each animated.
const Pixels& ship_pixels() {
    static const Pixels m =
        shipped_pictures({"data/pics/player/str", "data/pics/player/tl", "data/pics/player/tr"}, 4);
    return m;
}

// True when the ship's pictures drawn with their corner at (x, y) cover a drawn pixel of the
// frame (or leave the screen).
bool overlaps_frame_at(int x, int y) {
    const Pixels& f = frame_pixels();
    const Pixels& s = ship_pixels();
    for (int sy = 0; sy < s.h; ++sy) {
        for (int sx = 0; sx < s.w; ++sx) {
            if (!s.at(sx, sy)) {
                continue;
            }
            const int fx = x + sx, fy = y + sy;
            if (fx < 0 || fy < 0 || fx >= f.w || fy >= f.h || f.at(fx, fy)) {
                return true;
            }
        }
    }
    return false;
}

// The same question answered from tables made once: the frame's drawn pixels counted along each
// row, and the ship's drawn pixels as runs along each of its rows. A position overlaps when any
// run of the ship meets a drawn pixel of the frame's row under it, or leaves the screen.
class Overlaps {
  public:
    Overlaps() {
        const Pixels& f = frame_pixels();
        const Pixels& s = ship_pixels();
        w_ = f.w;
        h_ = f.h;
        counts_.assign(static_cast<size_t>(h_) * (w_ + 1), 0);
        for (int y = 0; y < h_; ++y) {
            int* row = &counts_[static_cast<size_t>(y) * (w_ + 1)];
            for (int x = 0; x < w_; ++x) {
                row[x + 1] = row[x] + (f.at(x, y) ? 1 : 0);
            }
        }
        for (int sy = 0; sy < s.h; ++sy) {
            for (int sx = 0; sx < s.w; ++sx) {
                if (s.at(sx, sy) && (sx == 0 || !s.at(sx - 1, sy))) {
                    runs_.push_back({sy, sx, sx});
                }
                if (s.at(sx, sy)) {
                    runs_.back().last = sx;
                }
            }
        }
    }

    bool at(int x, int y) const {
        if (x < 0 || y < 0) {
            return true;
        }
        const int* counts = counts_.data();
        const Run* const end = runs_.data() + runs_.size();
        for (const Run* run = runs_.data(); run != end; ++run) {
            const Run& r = *run;
            const int fy = y + r.row;
            if (fy >= h_ || x + r.last >= w_) {
                return true;
            }
            const int* row = counts + static_cast<size_t>(fy) * (w_ + 1);
            if (row[x + r.last + 1] != row[x + r.first]) {
                return true;
            }
        }
        return false;
    }

  private:
    struct Run {
        int row, first, last;
    };

    int w_ = 0, h_ = 0;
    std::vector<int> counts_; // per row of the frame: its drawn pixels left of each column
    std::vector<Run> runs_;   // the ship's runs of drawn pixels, row by row
};

// The same, worked out once a position.
bool overlaps_frame(int x, int y) {
    static const Overlaps overlaps;
    static std::vector<int8_t> known(static_cast<size_t>(kScreenW) * kScreenH, -1);
    if (x < 0 || y < 0 || x >= kScreenW || y >= kScreenH) {
        return true;
    }
    int8_t& k = known[static_cast<size_t>(y) * kScreenW + x];
    if (k < 0) {
        k = overlaps.at(x, y) ? 1 : 0;
    }
    return k == 1;
}

// The tables give the answer the pixels give: along lines across the screen that cross every
// part of the frame, its edges and the screen's.
TEST(ArtCockpit, TheOverlapTablesAgreeWithThePixels) {
    std::vector<std::pair<int, int>> at;
    for (int x = -2; x < kScreenW + 2; ++x) {
        for (int y : {0, 3, 240, 397, 398, 399, 430, 455, 456, 457}) {
            at.push_back({x, y});
        }
    }
    for (int y = -2; y < kScreenH + 2; ++y) {
        for (int x : {0, 12, 13, 14, 60, 239, 240, 241, 320, 482, 483, 484, 620, 709, 710, 711}) {
            at.push_back({x, y});
        }
    }
    int overlapping = 0, mismatched = 0;
    for (const auto& [px, py] : at) {
        const bool want = overlaps_frame_at(px, py);
        overlapping += want ? 1 : 0;
        if (overlaps_frame(px, py) != want && ++mismatched <= 5) {
            ADD_FAILURE() << "at " << px << "," << py << " the pixels say " << want;
        }
    }
    EXPECT_EQ(mismatched, 0);
    EXPECT_GT(overlapping, 1000);
    EXPECT_LT(overlapping, static_cast<int>(at.size()) - 1000);
}

// The keys of one frame: bits 0-3 up, down, left, right; bit 4 left Shift.
struct Keys : InputSource {
    static Uint8 held[SDLK_LAST];
    static int no_events(SDL_Event*) { return 0; }
    static Uint8* state() { return held; }
    Keys() : InputSource{no_events, state} {}
    // No other key is ever held.
    static void set(int bits) {
        held[SDLK_UP] = (bits & 1) != 0;
        held[SDLK_DOWN] = (bits & 2) != 0;
        held[SDLK_LEFT] = (bits & 4) != 0;
        held[SDLK_RIGHT] = (bits & 8) != 0;
        held[SDLK_LSHIFT] = (bits & 16) != 0;
    }
};
Uint8 Keys::held[SDLK_LAST];

// Loads `rules` and `speed` the way the start-up does, in the current directory.
void load_rules(const test_support::TempDir& dir, const std::string& rules,
                const std::string& speed) {
    dir.write("Hud Collision.ini", rules);
    dir.write("speed.ini", speed);
    get_move();
    get_hcol();
}

// One flight frame's movement from (cx, cy): the ship's sprites placed, the input step with
// these keys, the cockpit rules, the play field's bounds; `kick` is a weapon's recoil of the
// same frame. Leaves the ship in the globals x, y.
void fly(int cx, int cy, int keys, float kick = 0.0f) {
    x = static_cast<float>(cx);
    y = static_cast<float>(cy);
    player.set(x, y);
    playertl.set(x, y);
    playertr.set(x, y);
    pfmode = 1;
    Keys::set(keys);
    input_step();
    y += kick;
    check_hcol();
    move_shots_step();
}

struct Reach {
    std::vector<std::pair<int, int>> positions;
    int kicked_overlaps = 0; // positions a weapon's kick leaves over the frame
};

// The Hydra's launch kicks the ship 1.3 down, the Bushwhacker 1 up, in the frame of the keys.
constexpr float kKicks[] = {1.3f, -1.0f};

// The flight frames of a search share their second half. The input step only adds the keys'
// steps to the ship's position, wherever it is; what the rule pass and the play field's bounds
// do next depends on nothing but the place that leaves the ship at. So each such place (a start
// position of the rule pass) is run once, as a frame with no keys from there, and every position
// and combination of keys that leads to it takes its outcome. The search then costs a frame per
// place rather than one per position and combination.
class Frames {
  public:
    explicit Frames(int combos) : rest_(kCells, kUnknown) {
        for (int keys = 0; keys < combos; ++keys) {
            // The input step alone, as the frame runs it.
            x = 320.0f;
            y = 240.0f;
            player.set(x, y);
            playertl.set(x, y);
            playertr.set(x, y);
            Keys::set(keys);
            input_step();
            moves_.push_back({static_cast<int>(x) - 320, static_cast<int>(y) - 240});
            EXPECT_EQ(x, static_cast<float>(320 + moves_.back().first)) << keys;
            EXPECT_EQ(y, static_cast<float>(240 + moves_.back().second)) << keys;
            if (std::abs(moves_.back().first) >= kMargin ||
                std::abs(moves_.back().second) >= kMargin) {
                ADD_FAILURE() << "keys " << keys << " move the ship beyond the margin";
                moves_.back() = {0, 0}; // the search goes on within bounds
            }
        }
        for (auto& k : kicked_) {
            k.assign(kCells, -1);
        }
    }

    // Where a frame from (cx, cy) with `keys` leaves the ship, in whole pixels. False (and a
    // failure) for a place off the screen or between pixels.
    bool rest(int cx, int cy, int keys, int& nx, int& ny) {
        const size_t at = place(cx, cy, keys);
        int32_t& r = rest_[at];
        if (r == kUnknown) {
            fly(cx + moves_[keys].first, cy + moves_[keys].second, 0);
            const int ix = static_cast<int>(x), iy = static_cast<int>(y);
            if (static_cast<float>(ix) != x || static_cast<float>(iy) != y) {
                ADD_FAILURE() << "rests between pixels: " << x << "," << y;
                r = kOff;
            } else if (ix < 0 || iy < 0 || ix >= kScreenW || iy >= kScreenH) {
                ADD_FAILURE() << "left the screen: " << ix << "," << iy;
                r = kOff;
            } else {
                r = iy * kScreenW + ix;
            }
        }
        nx = r % kScreenW;
        ny = r / kScreenW;
        return r != kOff;
    }

    // True when a frame from (cx, cy) with `keys` and the kick kKicks[kick] leaves the ship's
    // pictures over the frame.
    bool kicked_over_frame(int cx, int cy, int keys, int kick) {
        int8_t& k = kicked_[kick][place(cx, cy, keys)];
        if (k < 0) {
            fly(cx + moves_[keys].first, cy + moves_[keys].second, 0, kKicks[kick]);
            k = overlaps_frame(static_cast<int>(x), static_cast<int>(y)) ? 1 : 0;
        }
        return k == 1;
    }

  private:
    // Places up to this far off the screen are kept; the keys move the ship far less.
    static constexpr int kMargin = 64;
    static constexpr int kRow = kScreenW + 2 * kMargin;
    static constexpr size_t kCells = static_cast<size_t>(kRow) * (kScreenH + 2 * kMargin);
    static constexpr int32_t kUnknown = -1, kOff = -2;

    // The place (cx, cy) on the screen leads to with `keys`: within the margin, as the
    // constructor made sure.
    size_t place(int cx, int cy, int keys) const {
        const std::pair<int, int>& m = moves_[keys];
        return static_cast<size_t>(cy + m.second + kMargin) * kRow +
               static_cast<size_t>(cx + m.first + kMargin);
    }

    std::vector<std::pair<int, int>> moves_;
    std::vector<int32_t> rest_;
    std::vector<int8_t> kicked_[std::size(kKicks)];
};

// Every position the ship can come to rest at after a frame, from the start, with any of the
// key combinations `combos` held in any order. Every 61st position also flies its frames whole,
// with each combination and kick, and must end where the shared places say.
Reach explore(int combos, bool kicks) {
    Reach r;
    Frames frames(combos);
    std::vector<uint8_t> seen(static_cast<size_t>(kScreenW) * kScreenH, 0);
    std::queue<std::pair<int, int>> todo;
    todo.push({320, 240});
    seen[240 * kScreenW + 320] = 1;
    int checked = 0, differed = 0;
    while (!todo.empty()) {
        const auto [cx, cy] = todo.front();
        todo.pop();
        const bool check = r.positions.size() % 61 == 0;
        r.positions.push_back({cx, cy});
        for (int keys = 0; keys < combos; ++keys) {
            int nx = 0, ny = 0;
            if (!frames.rest(cx, cy, keys, nx, ny)) {
                continue;
            }
            if (check) {
                fly(cx, cy, keys);
                ++checked;
                if (x != static_cast<float>(nx) || y != static_cast<float>(ny)) {
                    if (++differed <= 5) {
                        ADD_FAILURE() << "from " << cx << "," << cy << " with keys " << keys
                                      << " the frame ends at " << x << "," << y << ", not at " << nx
                                      << "," << ny;
                    }
                }
            }
            uint8_t& mark = seen[static_cast<size_t>(ny) * kScreenW + nx];
            if (!mark) {
                mark = 1;
                todo.push({nx, ny});
            }
            if (kicks) {
                // The kicked result is not explored further.
                for (int kick = 0; kick < static_cast<int>(std::size(kKicks)); ++kick) {
                    const bool over = frames.kicked_over_frame(cx, cy, keys, kick);
                    r.kicked_overlaps += over ? 1 : 0;
                    if (check) {
                        fly(cx, cy, keys, kKicks[kick]);
                        if (overlaps_frame(static_cast<int>(x), static_cast<int>(y)) != over &&
                            ++differed <= 5) {
                            ADD_FAILURE()
                                << "from " << cx << "," << cy << " with keys " << keys
                                << " and kick " << kKicks[kick] << " the frame ends elsewhere";
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, static_cast<int>(r.positions.size() / 61));
    EXPECT_EQ(differed, 0);
    return r;
}

class InputGuard {
  public:
    InputGuard() { set_input_source(&keys_); }
    ~InputGuard() { set_input_source(nullptr); }

  private:
    Keys keys_;
};

std::string shipped(const char* name) {
    return slurp(kGame + "/" + name);
}

// Lists the rest positions whose picture covers the frame; at most a few are printed.
int count_overlaps(const Reach& r) {
    int n = 0;
    for (const auto& [px, py] : r.positions) {
        if (overlaps_frame(px, py)) {
            if (++n <= 5) {
                ADD_FAILURE() << "the ship covers the frame at " << px << "," << py;
            }
        }
    }
    return n;
}

// The whole promise of "Hud Collision.ini", judged by the game's own rule pass and input step:
// wherever the ship can get to, with every combination of the arrows and left Shift held in any
// order, its pictures leave the frame's drawn pixels uncovered, even in a frame that a weapon
// kicks it.
TEST(ArtCockpit, ShipNeverCoversTheFrameWithShiftOrWithout) {
    test_support::TempDir dir;
    InputGuard input;
    load_rules(dir, shipped("Hud Collision.ini"), shipped("speed.ini"));
    ASSERT_GT(num_col, 0);
    const Reach r = explore(32, true);
    EXPECT_GT(r.positions.size(), 50000u);
    EXPECT_EQ(count_overlaps(r), 0);
    EXPECT_EQ(r.kicked_overlaps, 0);
}

// Other steps in "speed.ini" get rules that hold too; one case a process.
class OtherSteps : public ::testing::TestWithParam<Steps> {};

TEST_P(OtherSteps, GetRulesThatHoldAsWell) {
    const Steps s = GetParam();
    test_support::TempDir dir;
    InputGuard input;
    load_rules(dir, hud_collision_ini(hud_rules(s, cockpit_limits(build_all_sets()))),
               std::to_string(s.up) + " " + std::to_string(s.down) + " " + std::to_string(s.left) +
                   " " + std::to_string(s.right) + "\n");
    const Reach r = explore(32, false);
    EXPECT_EQ(count_overlaps(r), 0);
}

INSTANTIATE_TEST_SUITE_P(ArtCockpit, OtherSteps,
                         ::testing::Values(Steps{4, 4, 4, 4}, Steps{8, 8, 8, 8}, Steps{7, 5, 3, 4},
                                           Steps{3, 6, 5, 5}),
                         [](const ::testing::TestParamInfo<Steps>& i) {
                             const Steps& s = i.param;
                             return "Up" + std::to_string(s.up) + "Down" + std::to_string(s.down) +
                                    "Left" + std::to_string(s.left) + "Right" +
                                    std::to_string(s.right);
                         });

// The rules as they shipped before Shift was held in: one push of a plain step at each edge.
// The free part of the screen that the ship could reach with them, without Shift, is the floor.
const char kEarlierRules[] = "7\n"
                             "1 0 0 14 -10000\n"
                             "0 0 0 709 -10000\n"
                             "1 0 1 234 399\n"
                             "0 0 1 489 399\n"
                             "1 0 0 240 399\n"
                             "0 0 0 483 399\n"
                             "0 0 1 -10000 457\n";

using Rows = std::vector<std::bitset<kScreenW>>;

// The screen pixels that the ship's pictures cover from any of these positions and that the
// frame leaves free.
Rows free_cover(const Reach& r) {
    Rows at(kScreenH), cover(kScreenH);
    for (const auto& [px, py] : r.positions) {
        at[py].set(px);
    }
    const Pixels& s = ship_pixels();
    for (int y = 0; y < kScreenH; ++y) {
        if (at[y].none()) {
            continue;
        }
        for (int sy = 0; sy < s.h && y + sy < kScreenH; ++sy) {
            for (int sx = 0; sx < s.w; ++sx) {
                if (s.at(sx, sy)) {
                    cover[y + sy] |= at[y] << sx;
                }
            }
        }
    }
    const Pixels& f = frame_pixels();
    for (int y = 0; y < kScreenH; ++y) {
        for (int x = 0; x < kScreenW; ++x) {
            if (f.at(x, y)) {
                cover[y].reset(x);
            }
        }
    }
    return cover;
}

TEST(ArtCockpit, WithoutShiftTheShipStillReachesAllItReachedBefore) {
    const std::string speed = shipped("speed.ini");
    Rows before, now;
    {
        test_support::TempDir dir;
        InputGuard input;
        load_rules(dir, kEarlierRules, speed);
        before = free_cover(explore(16, false));
    }
    {
        test_support::TempDir dir;
        InputGuard input;
        load_rules(dir, shipped("Hud Collision.ini"), speed);
        now = free_cover(explore(16, false));
    }
    size_t lost = 0, area_before = 0, area_now = 0;
    for (int y = 0; y < kScreenH; ++y) {
        lost += (before[y] & ~now[y]).count();
        area_before += before[y].count();
        area_now += now[y].count();
    }
    EXPECT_EQ(lost, 0u);
    EXPECT_GE(area_now, area_before);
    EXPECT_GT(area_before, 300000u);
}

// Holding Shift and an arrow towards each part of the frame for a second, from the open middle:
// the ship comes to rest against it, clear of it, and no further than a step and a Shift step
// away.
TEST(ArtCockpit, ShiftHeldIntoEachPartOfTheFrameStopsAtIt) {
    test_support::TempDir dir;
    InputGuard input;
    load_rules(dir, shipped("Hud Collision.ini"), shipped("speed.ini"));
    struct Case {
        const char* what;
        int x, y, keys;
        int near_x, near_y; // where it should end, give or take a Shift step
    };
    const int pod_y = 398, console_y = 456;
    const Case cases[] = {
        {"left rail", 320, 240, 4 | 16, 13, 240},
        {"right rail", 320, 240, 8 | 16, 710, 240},
        {"left pod", 60, 240, 2 | 16, 60, pod_y},
        {"right pod", 620, 240, 2 | 16, 620, pod_y},
        {"console", 320, 240, 2 | 16, 320, console_y},
        {"left pod's wall", 320, 430, 4 | 16, 240, 430},
        {"right pod's wall", 320, 430, 8 | 16, 483, 430},
        {"left corner, diagonally", 300, 430, 2 | 4 | 16, 240, console_y},
        {"right corner, diagonally", 420, 430, 2 | 8 | 16, 483, console_y},
        {"top", 320, 240, 1 | 16, 320, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int cx = c.x, cy = c.y;
        for (int i = 0; i < 60; ++i) {
            fly(cx, cy, c.keys);
            cx = static_cast<int>(x);
            cy = static_cast<int>(y);
            ASSERT_FALSE(overlaps_frame(cx, cy)) << "frame " << i << ": " << cx << "," << cy;
        }
        EXPECT_LE(std::abs(cx - c.near_x), 14) << cx;
        EXPECT_LE(std::abs(cy - c.near_y), 15) << cy;
    }
}

} // namespace

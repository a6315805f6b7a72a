#include "art/cockpit.h"

#include "art/frames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace forge::art {

HudLayout hud_layout() {
    HudLayout l{};
    l.whx = 26;
    l.why = 497;
    l.w3sx = 32;
    l.w3sy = 544;
    // The ammunition and the shot counter are never shown together: they share a line.
    l.w2sx = l.w3sx;
    l.w2sy = l.w3sy;
    l.w1sx = 32;
    l.w1sy = 566;
    l.ss1x = 620;
    l.ss1y = 509;
    l.ss2x = 620;
    l.ss2y = 551;
    l.framex = 0;
    l.framey = 0;
    l.kmx = 300;
    l.kmy = 560;
    l.ssx = 480;
    l.ssy = 560;
    return l;
}

std::string framework_ini() {
    const HudLayout l = hud_layout();
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "%d %d\n%d %d\n%d %d\n%d %d\n%d %d\n%d %d\n%d %d\n%d %d\n%d %d\n", l.whx, l.why,
                  l.w1sx, l.w1sy, l.w2sx, l.w2sy, l.w3sx, l.w3sy, l.ss1x, l.ss1y, l.ss2x, l.ss2y,
                  l.framex, l.framey, l.kmx, l.kmy, l.ssx, l.ssy);
    return buf;
}

Steps read_steps(const std::string& root) {
    Steps s;
    FILE* f = std::fopen((root + "/speed.ini").c_str(), "r");
    if (!f) {
        return s;
    }
    int v[4];
    if (std::fscanf(f, "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]) == 4 && v[0] > 0 && v[1] > 0 &&
        v[2] > 0 && v[3] > 0) {
        s.up = v[0];
        s.down = v[1];
        s.left = v[2];
        s.right = v[3];
    }
    std::fclose(f);
    return s;
}

namespace {

// The drawn pixels of a set of pictures laid over each other, one bit a pixel.
struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> on;
    std::vector<int> sum; // drawn pixels above and left of each corner, (w + 1) x (h + 1)
    bool at(int x, int y) const { return on[static_cast<size_t>(y) * w + x] != 0; }
    void count() {
        sum.assign(static_cast<size_t>(w + 1) * (h + 1), 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                sum[static_cast<size_t>(y + 1) * (w + 1) + x + 1] =
                    on[static_cast<size_t>(y) * w + x] +
                    sum[static_cast<size_t>(y) * (w + 1) + x + 1] +
                    sum[static_cast<size_t>(y + 1) * (w + 1) + x] -
                    sum[static_cast<size_t>(y) * (w + 1) + x];
            }
        }
    }
    // Drawn pixels in the box [x0, x1) x [y0, y1), which lies inside the mask.
    int in_box(int x0, int y0, int x1, int y1) const {
        const auto c = [this](int x, int y) { return sum[static_cast<size_t>(y) * (w + 1) + x]; };
        return c(x1, y1) - c(x0, y1) - c(x1, y0) + c(x0, y0);
    }
};

Mask union_mask(const std::vector<FrameSet>& sets, const std::string& prefix) {
    Mask m;
    for (const FrameSet& s : sets) {
        if (s.dir.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        for (const Image& img : s.frames) {
            const KeyedFrame f = key_frame(img, s.threshold);
            if (m.on.empty()) {
                m.w = f.w;
                m.h = f.h;
                m.on.assign(static_cast<size_t>(f.w) * f.h, 0);
            }
            for (int y = 0; y < std::min(m.h, f.h); ++y) {
                for (int x = 0; x < std::min(m.w, f.w); ++x) {
                    if (!f.is_key(x, y)) {
                        m.on[static_cast<size_t>(y) * m.w + x] = 1;
                    }
                }
            }
        }
    }
    if (!m.on.empty()) {
        m.count();
    }
    return m;
}

// True when the ship's pictures at (x, y) leave every drawn pixel of the frame uncovered.
bool clear_of(const Mask& frame, const Mask& ship, int x, int y) {
    if (x >= 0 && y >= 0 && x + ship.w <= frame.w && y + ship.h <= frame.h &&
        frame.in_box(x, y, x + ship.w, y + ship.h) == 0) {
        return true; // nothing of the frame anywhere in the picture's box
    }
    for (int sy = 0; sy < ship.h; ++sy) {
        for (int sx = 0; sx < ship.w; ++sx) {
            if (!ship.at(sx, sy)) {
                continue;
            }
            const int fx = x + sx, fy = y + sy;
            if (fx < 0 || fy < 0 || fx >= frame.w || fy >= frame.h || frame.at(fx, fy)) {
                return false;
            }
        }
    }
    return true;
}

// How many pushes of `push` undo a move of `across`.
int copies(double across, int push) {
    return push > 0 ? static_cast<int>(std::ceil(across / push)) : 1;
}

} // namespace

Limits cockpit_limits(const std::vector<FrameSet>& sets) {
    const Mask frame = union_mask(sets, "data/pics/hud/framework");
    const Mask ship = union_mask(sets, "data/pics/player/");
    Limits l{};
    if (frame.on.empty() || ship.on.empty()) {
        return l;
    }
    const int top = static_cast<int>(kFieldMinY), mid = kScreenH / 3;
    const int min_x = static_cast<int>(kFieldMinX), max_x = static_cast<int>(kFieldMaxX);
    const int max_y = static_cast<int>(kFieldMaxY);
    l.left = min_x;
    while (l.left < max_x && !clear_of(frame, ship, l.left, mid)) {
        ++l.left;
    }
    l.right = max_x;
    while (l.right > l.left && !clear_of(frame, ship, l.right, mid)) {
        --l.right;
    }
    // Above the pods: every x between the rails, from the top of the field down.
    auto row_clear = [&](int y, int x0, int x1) {
        for (int x = x0; x <= x1; ++x) {
            if (!clear_of(frame, ship, x, y)) {
                return false;
            }
        }
        return true;
    };
    l.pod = top;
    while (l.pod < max_y && row_clear(l.pod + 1, l.left, l.right)) {
        ++l.pod;
    }
    const int centre = (kScreenW - kShipW) / 2;
    l.console = l.pod;
    while (l.console < max_y && clear_of(frame, ship, centre, l.console + 1)) {
        ++l.console;
    }
    // Between the pods: the columns that are clear all the way down to the console.
    auto column_clear = [&](int x) {
        for (int y = l.pod + 1; y <= l.console; ++y) {
            if (!clear_of(frame, ship, x, y)) {
                return false;
            }
        }
        return true;
    };
    l.notch_left = centre;
    while (l.notch_left > l.left && column_clear(l.notch_left - 1)) {
        --l.notch_left;
    }
    l.notch_right = centre;
    while (l.notch_right < l.right && column_clear(l.notch_right + 1)) {
        ++l.notch_right;
    }
    return l;
}

std::vector<HudRule> hud_rules(const Steps& steps, const Limits& lim) {
    const int far = -10000; // a band border that every position passes
    // The longest move past each edge in one frame.
    const int side_left = steps.left + kShiftSide, side_right = steps.right + kShiftSide;
    const double down = steps.down + kShiftDown + kMaxKickDown;
    std::vector<HudRule> r;
    auto add = [&r](int n, HudRule rule) {
        for (int i = 0; i < n; ++i) {
            r.push_back(rule);
        }
    };
    // The rails, everywhere. The left rail pushes right by the right step, and so on.
    add(copies(side_left, steps.right), {1, 0, 0, lim.left, far});
    add(copies(side_right, steps.left), {0, 0, 0, lim.right, far});
    // The pods' tops. A ship that is no more than one sideways step (Shift held) into a pod may
    // have come from the middle, and goes back sideways (next rules); the tops act only beyond
    // that, or holding a key towards a pod would lift the ship over it. A ship that comes down
    // onto a pod within that step of its inner corner is moved into the middle instead.
    add(copies(down, steps.up), {1, 0, 1, lim.notch_left - side_left, lim.pod});
    add(copies(down, steps.up), {0, 0, 1, lim.notch_right + side_right, lim.pod});
    // The pods' inner walls, below the pods' tops.
    add(copies(side_left, steps.right), {1, 0, 0, lim.notch_left, lim.pod});
    add(copies(side_right, steps.left), {0, 0, 0, lim.notch_right, lim.pod});
    // The centre console.
    add(copies(down, steps.up), {0, 0, 1, far, lim.console});
    return r;
}

std::string hud_collision_ini(const std::vector<HudRule>& rules) {
    std::string s = std::to_string(rules.size()) + "\n";
    for (const HudRule& h : rules) {
        s += std::to_string(h.xabove_or_below) + " " + std::to_string(h.yabove_or_below) + " " +
             std::to_string(h.x_or_y) + " " + std::to_string(h.xval) + " " +
             std::to_string(h.yval) + "\n";
    }
    return s;
}

bool ship_in_open_part(float x, float y) {
    if (x < kRailW || x + kShipW > kScreenW - kRailW || y < 0) {
        return false;
    }
    if (y + kShipH <= kPodTop) {
        return true;
    }
    return x >= kPodW && x + kShipW <= kScreenW - kPodW && y + kShipH <= kConsoleTop;
}

} // namespace forge::art

#include "art/cockpit.h"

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

std::vector<HudRule> hud_rules(const Steps& steps) {
    const int far = -10000;                            // a band border that every position passes
    const int max_x = kScreenW - kRailW - kShipW;      // right rail
    const int pod_y = kPodTop - kShipH;                // lowest y above the pods
    const int console_y = kConsoleTop - kShipH;        // lowest y above the centre console
    const int notch_left = kPodW;                      // lowest x between the pods
    const int notch_right = kScreenW - kPodW - kShipW; // highest x between the pods
    std::vector<HudRule> r;
    // The rails, everywhere.
    r.push_back({1, 0, 0, kRailW, far});
    r.push_back({0, 0, 0, max_x, far});
    // The pods' tops. A ship that is one sideways step into a pod has just come from the
    // middle and goes back sideways (next rules), so the tops only act beyond that step;
    // otherwise holding a key towards a pod would lift the ship over it.
    r.push_back({1, 0, 1, notch_left - steps.left, pod_y});
    r.push_back({0, 0, 1, notch_right + steps.right, pod_y});
    // The pods' inner walls, below the pods' tops.
    r.push_back({1, 0, 0, notch_left, pod_y});
    r.push_back({0, 0, 0, notch_right, pod_y});
    // The centre console.
    r.push_back({0, 0, 1, far, console_y});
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

void apply_hud_rules(const std::vector<HudRule>& rules, const Steps& steps, float& x, float& y) {
    for (const HudRule& h : rules) {
        const float xv = static_cast<float>(h.xval), yv = static_cast<float>(h.yval);
        if (h.x_or_y == 0) {
            bool band;
            if (h.yabove_or_below == 0) {
                band = y > yv;
            } else if (h.yabove_or_below == 1) {
                band = y < yv;
            } else {
                continue;
            }
            if (h.xabove_or_below == 0 && band && x > xv) {
                x -= static_cast<float>(steps.left);
            } else if (h.xabove_or_below == 1 && band && x < xv) {
                x += static_cast<float>(steps.right);
            }
        } else if (h.x_or_y == 1) {
            bool band;
            if (h.xabove_or_below == 0) {
                band = x > xv;
            } else if (h.xabove_or_below == 1) {
                band = x < xv;
            } else {
                continue;
            }
            if (h.yabove_or_below == 0 && band && y > yv) {
                y -= static_cast<float>(steps.up);
            } else if (h.yabove_or_below == 1 && band &&
                       y < static_cast<float>(h.yval + steps.up)) {
                y += static_cast<float>(steps.up);
            }
        }
    }
}

void apply_field_bounds(float& x, float& y) {
    if (x < kFieldMinX) {
        x = kFieldMinX;
    }
    if (x > kFieldMaxX) {
        x = kFieldMaxX;
    }
    if (y < kFieldMinY) {
        y = kFieldMinY;
    }
    if (y > kFieldMaxY) {
        y = kFieldMaxY;
    }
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

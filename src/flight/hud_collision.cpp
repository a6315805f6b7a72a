#include "flight/hud_collision.h"

#include "flight/speed.h"
#include "game/game_state.h"
#include "game/settings_file.h"
#include "platform/paths.h"

#include <cstdint>
#include <cstdio>

hud_col HCol[kMaxHudRules];
int num_col = 0;

namespace {

void write_values_inf() {
    FILE* f = open_file("values.inf", "w");
    if (!f) {
        std::printf("Values.inf could not open!");
        return;
    }
    std::fputs("0\n1\n0\n1", f);
    std::fclose(f);
}

bool read_rule(FILE* f, hud_col& rule) {
    hud_col r = rule;
    if (!(read_settings_int(f, r.xabove_or_below) && read_settings_int(f, r.yabove_or_below) &&
          read_settings_int(f, r.x_or_y) && read_settings_int(f, r.xval) &&
          read_settings_int(f, r.yval))) {
        return false;
    }
    rule = r;
    return true;
}

// `side` 0 means "greater than the border", 1 "less than it"; anything else matches nothing.
bool on_side(int side, float v, float border) {
    return (side == 0 && v > border) || (side == 1 && v < border);
}

void apply_x_rule(const hud_col& r) {
    const float xval = static_cast<float>(r.xval);
    const float yval = static_cast<float>(r.yval);
    if (!on_side(r.yabove_or_below, y, yval) || !on_side(r.xabove_or_below, x, xval)) {
        return;
    }
    if (r.xabove_or_below == 0) {
        x -= static_cast<float>(reg_move_left);
    } else {
        x += static_cast<float>(reg_move_right);
    }
}

void apply_y_rule(const hud_col& r) {
    if (!on_side(r.xabove_or_below, x, static_cast<float>(r.xval))) {
        return;
    }
    if (r.yabove_or_below == 0) {
        if (y > static_cast<float>(r.yval)) {
            y -= static_cast<float>(reg_move_up);
        }
    } else if (r.yabove_or_below == 1) {
        // The edge from above keeps the ship one whole step clear of it. The sum is an integer
        // one; a wide type keeps extreme values in the file from overflowing it.
        const int64_t edge = static_cast<int64_t>(r.yval) + reg_move_up;
        if (y < static_cast<float>(edge)) {
            y += static_cast<float>(reg_move_up);
        }
    }
}

} // namespace

void get_hcol() {
    write_values_inf();

    SettingsFile file("Hud Collision.ini", kHudCollisionIniMaxBytes);
    if (file.report("the cockpit frame holds the ship back nowhere")) {
        num_col = 0;
        return;
    }
    FILE* f = file.stream();
    if (!f) {
        return;
    }
    int count = 0;
    if (!read_settings_int(f, count) || count < 0) {
        count = 0;
    }
    // The table holds 100 rules; any beyond them are left unread.
    if (count > kMaxHudRules) {
        count = kMaxHudRules;
    }
    int read = 0;
    while (read < count && read_rule(f, HCol[read])) {
        ++read;
    }
    num_col = read;
}

void check_hcol() {
    const int rules = num_col < kMaxHudRules ? num_col : kMaxHudRules;
    for (int i = 0; i < rules; ++i) {
        if (HCol[i].x_or_y == 0) {
            apply_x_rule(HCol[i]);
        } else if (HCol[i].x_or_y == 1) {
            apply_y_rule(HCol[i]);
        }
    }
}

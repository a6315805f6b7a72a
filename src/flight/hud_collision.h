// "Hud Collision.ini": the rules that keep the ship inside the cockpit frame's open part.
#pragma once

struct hud_col {
    int xabove_or_below; // x rule: forbidden side of xval (0 greater, 1 less); y rule: x band
    int yabove_or_below; // y rule: forbidden side of yval (0 greater, 1 less); x rule: y band
    int x_or_y;          // 0 limits x (an edge at xval), 1 limits y (an edge at yval)
    int xval;
    int yval;
};

#include <cstddef>

constexpr int kMaxHudRules = 100;

// The largest "Hud Collision.ini" read: 100 rules of the longest numbers fit with room to spare
// (the real file is some 400 bytes).
constexpr size_t kHudCollisionIniMaxBytes = 16 * 1024;

extern hud_col HCol[kMaxHudRules];
extern int num_col; // rules of HCol in use, never more than kMaxHudRules

// Writes "values.inf", then reads the rules of "Hud Collision.ini" into HCol and num_col.
// A count above 100 reads the first 100 rules; a negative or unreadable count gives none; a rule
// cut short by the end of the file (or by something that is not a number) is not used. A file
// larger than kHudCollisionIniMaxBytes is not read: after one line on standard error there are
// no rules, as for a file whose count is unreadable.
void get_hcol();
// One pass over the rules: pushes the ship (x, y) back by one step for each rule it breaks.
void check_hcol();

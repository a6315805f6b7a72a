// "Hud Collision.ini": the rules that keep the ship inside the cockpit frame's open part.
#pragma once

struct hud_col {
    int xabove_or_below;
    int yabove_or_below;
    int x_or_y;
    int xval;
    int yval;
};

extern hud_col HCol[100];
extern int num_col; // rules of HCol in use

// Writes "values.inf", then reads the rules of "Hud Collision.ini" into HCol and num_col.
void get_hcol();
// One pass over the rules: pushes the ship (x, y) back by one step for each rule it breaks.
void check_hcol();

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

// Shot flight and the play field: the ship is held inside the field of the display mode, the
// shots in flight move, leave and are drawn.
#pragma once

// The play field of one display mode: the ship's top left corner stays within these, and a
// Bushwhacker shot below the bottom row has left the field.
struct PlayField {
    float min_x, max_x;
    float min_y, max_y;
    float bushwhacker_bottom;
};

// The play field of display mode `res` (`cur_res`, 0 to 5), or null for a mode that has none.
const PlayField* play_field(int res);

// Where a retired shot waits for its slot to be used again: off every display, out of reach of
// every enemy.
constexpr float kShotParking = 2000.0f;

// Holds the ship inside the play field of `cur_res`, then moves every shot in flight one step
// and retires those that have left the field. A `cur_res` outside 0 to 5 skips all of it.
void move_shots_step();
// Draws the shots in flight: cannon, then the Hydra, then the Bushwhacker.
void draw_shots_step();

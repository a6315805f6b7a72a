// The options screen: music and sound-effect volumes. It is the second screen of the menu's loop
// (`T_OR_O` = 1); the loop draws the starfield, the header and the ships, then calls in here.
#pragma once

#include "engine/csprite.h"

#include <SDL.h>

// Laid out where the title menu has its title and entries.
extern float opt_hx, opt_hy, opt_mvx, opt_mvy, opt_svx, opt_svy, opt_bx, opt_by;
extern CSpriteBase opt_headb, opt_mvolb, opt_svolb, opt_backb;
extern CSprite opt_head, opt_mvol, opt_svol, opt_back;

// Frames Enter waits on the title screen after leaving the options screen, so that the press
// that left it does not open it again at once.
constexpr int kOptionsLeavePause = 20;

// Where a volume number stands: 10 pixels right of its label, its top at half the label's
// height (both from the label's first frame).
void options_value_position(CSprite& label, int& vx, int& vy);

// The labels, then the music and the sound-effect volumes beside theirs.
void draw_options_screen();

// The volume keys, acting in every frame they are held: minus and plus (or equals) step the
// sound effects, playing `gun1` at the new level; the keypad's minus and plus step the music.
// A step past either end is undone, and the volume is applied all the same.
void options_volume_keys(const Uint8* keys);

// Enter on the options screen: back to the title screen, with both volumes applied again.
void leave_options_screen();

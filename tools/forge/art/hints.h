// Key hints on the game's own screens: small key caps, each group followed by what its keys do,
// in the amber of the console's labels. The title menu, the options screen and the cockpit show
// them (menu.cpp, hud.cpp).
#pragma once

#include "art/canvas.h"

#include <string>
#include <vector>

namespace forge::art {

struct KeyHint {
    std::vector<std::string> caps; // the keys, one cap each
    std::string does;              // what they do, after the caps
};

// The width of `hints` in a row, at a legend size of `size`.
double hints_width(cairo_t* cr, const std::vector<KeyHint>& hints, double size);

// Draws `hints` in a row from `x`, the caps' tops at `top`; returns the row's width.
double draw_hints(cairo_t* cr, double x, double top, const std::vector<KeyHint>& hints,
                  double size);

// The caps' height at a legend size of `size`.
double hint_cap_height(double size);

// What each screen shows, in its order: under the title menu's last item, the keys that choose,
// take and quit; under the options screen's Back, the way back (and out); on the weapon pod, the
// four weapon keys in the weapons' order; on the centre console, fire, boost, the menu and quit
// (the first two left of the scope, the others right of it).
std::vector<KeyHint> title_menu_hints();
std::vector<KeyHint> options_hints();
std::vector<KeyHint> weapon_hints();
std::vector<KeyHint> console_hints();

} // namespace forge::art

// The cockpit frame's geometry, shared by the frame picture, "Framework.ini" (where the HUD
// writes its lines) and "Hud Collision.ini" (the rules that keep the ship in the open part).
#pragma once

#include <string>
#include <vector>

namespace forge::art {

constexpr int kScreenW = 800, kScreenH = 600;
constexpr int kShipW = 77, kShipH = 79;

// Open part of the frame: between the side rails, above the two instrument pods, and in the
// middle down to the centre console.
constexpr int kRailW = 14;       // left rail 0..14, right rail 786..800
constexpr int kPodW = 240;       // left pod 0..240, right pod 560..800
constexpr int kPodTop = 478;     // top edge of both pods
constexpr int kConsoleTop = 536; // top edge of the centre console

// The play field's own bounds on the ship's top left corner at 800 x 600.
constexpr float kFieldMinX = 2, kFieldMaxX = 723, kFieldMinY = 3, kFieldMaxY = 521;

// Where the HUD draws, in "Framework.ini" order.
struct HudLayout {
    int whx, why;   // weapon icon
    int w1sx, w1sy; // "Ready to fire!" / "RELOADING"
    int w2sx, w2sy; // Sonica ammunition
    int w3sx, w3sy; // shot counter
    int ss1x, ss1y; // shields
    int ss2x, ss2y; // hull
    int framex, framey;
    int kmx, kmy, ssx, ssy;
};
HudLayout hud_layout();
constexpr int kIconW = 120, kIconH = 40;
std::string framework_ini();

// One edge rule of "Hud Collision.ini", fields in file order.
struct HudRule {
    int xabove_or_below;
    int yabove_or_below;
    int x_or_y;
    int xval;
    int yval;
};

// The ship's steps per frame ("speed.ini": up, down, left, right).
struct Steps {
    int up = 5, down = 5, left = 5, right = 5;
};
// Reads "speed.ini" below `root`; the defaults when it is missing or short.
Steps read_steps(const std::string& root);

// The rules for these steps. A rule pushes the ship back by one whole step, so the corners
// where a pod meets the open middle are resolved by the step sizes: see cockpit.cpp.
std::vector<HudRule> hud_rules(const Steps& steps);
std::string hud_collision_ini(const std::vector<HudRule>& rules);

// The game's per-frame handling of the rules and of the play field's bounds, so the rules
// can be tried out before they ship.
void apply_hud_rules(const std::vector<HudRule>& rules, const Steps& steps, float& x, float& y);
void apply_field_bounds(float& x, float& y);
// True when a ship at (x, y) lies wholly in the open part of the frame.
bool ship_in_open_part(float x, float y);

} // namespace forge::art

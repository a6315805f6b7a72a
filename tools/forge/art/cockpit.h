// The cockpit frame's geometry, shared by the frame picture, "Framework.ini" (where the HUD
// writes its lines) and "Hud Collision.ini" (the rules that keep the ship in the open part).
#pragma once

#include <string>
#include <vector>

namespace forge::art {

struct FrameSet;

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

// What the game's controls add to a step while left Shift is held, and the largest kick a
// weapon gives the ship in one frame (the Hydra's launch, downwards). A frame can carry the ship
// this much further past an edge than a plain step does.
constexpr int kShiftUp = 5, kShiftDown = 10, kShiftSide = 8;
constexpr double kMaxKickDown = 1.3;

// Where the ship's top left corner may rest, found from the drawn pixels of the frame and of
// every picture of the ship: above the pods anywhere between the rails, and down to the console
// between the pods' inner walls.
struct Limits {
    int left, right;             // between the rails
    int pod;                     // lowest y above the pods
    int console;                 // lowest y above the console
    int notch_left, notch_right; // between the pods' inner walls
};
Limits cockpit_limits(const std::vector<FrameSet>& sets);

// The rules for these steps and limits. A rule pushes the ship back by one plain step, and only
// while the ship is still past its edge, so each edge has as many copies of its rule as it takes
// to undo the longest move across it (a Shift step and a kick): the copies stop acting once the
// ship is back. See cockpit.cpp for the pods' corners.
std::vector<HudRule> hud_rules(const Steps& steps, const Limits& limits);
std::string hud_collision_ini(const std::vector<HudRule>& rules);

// True when a ship box at (x, y) lies wholly in the open part of the frame.
bool ship_in_open_part(float x, float y);

} // namespace forge::art

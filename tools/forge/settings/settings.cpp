// Writes the tuning files the game reads at start-up: "Options.ini" (frame delay and the three
// reloads), "speed.ini" (the ship's four steps) and the enemy's "data/enemy/kam/stats.ini".
//
// The game reads each of them as a stream of white-space separated tokens: label words that it
// skips, then a number, in a fixed order, and nothing after the last number. So every label
// below has exactly the word count the reader skips, and the notes for whoever tunes the game
// by hand go after the last number, where the reader never looks.
#include "common/files.h"
#include "forge.h"

namespace forge {

namespace {

// Every movement and counter of the flight counts frames, and the only pacing is this delay
// plus the work of the frame and the flip. 14 ms plus a frame's drawing comes out at about
// 60 frames a second whether or not the flip waits for the vertical blank (with 15 or more, a
// flip that waits would miss every other blank and halve the rate).
constexpr int kFrameDelayMs = 14;
// Reloads in frames (about 60 a second). The Bushwhacker's slug is slow and heavy: two a
// second. The Hydra waits for its smoke and its one missile anyway; 40 frames keeps it from
// firing again the instant a missile hits something close. The Sonica has five charges for a
// whole run: two seconds between blasts stops one key press from spending them all.
constexpr int kBushwhackerReload = 30;
constexpr int kHydraReload = 40;
constexpr int kSonicaReload = 120;

// Ship steps in pixels per frame: 300 pixels a second up and down, a little quicker sideways,
// where the player dodges. Faster than the raider in every direction, so every ram can be
// avoided by a ship that moves.
constexpr int kMoveUp = 5;
constexpr int kMoveDown = 5;
constexpr int kMoveLeft = 6;
constexpr int kMoveRight = 6;

// The raider comes up from behind the ship, out from under the cockpit, at 2 pixels a frame: it
// crosses the screen in about five seconds, so the three of them keep about two on the screen.
// Climbing, it meets the Bushwhacker's slugs head on (they fall at 3 a frame, 5 closer each
// frame); once past the ship it climbs away from the autocannon (14 a frame) and the Hydra (8)
// slowly enough for both to catch it. The ship climbs at 5 and slides at 6, so a raider never
// catches a ship that moves away. 8 hit points: one Hydra missile, two cannon rounds, two slugs.
// (Diving from the top, as fast as the slugs fall or faster, a raider that got past the ship
// was out of reach of every gun.)
constexpr int kEnemySpeed = 2;
constexpr int kEnemyHitPoints = 8;
constexpr int kEnemyDirection = 0;

} // namespace

bool write_settings(const std::string& root) {
    const std::string options = "Frame delay: " + std::to_string(kFrameDelayMs) +
                                "\n"
                                "Bushwhacker reload frames: " +
                                std::to_string(kBushwhackerReload) +
                                "\n"
                                "Hydra reload frames: " +
                                std::to_string(kHydraReload) +
                                "\n"
                                "Sonica reload frames: " +
                                std::to_string(kSonicaReload) +
                                "\n"
                                "\n"
                                "The frame delay is in milliseconds and paces the whole game;\n"
                                "reloads are counted in frames, about 60 to a second.\n";
    const std::string speed = std::to_string(kMoveUp) + "\n" + std::to_string(kMoveDown) + "\n" +
                              std::to_string(kMoveLeft) + "\n" + std::to_string(kMoveRight) +
                              "\n"
                              "\n"
                              "Ship steps in pixels per frame: up, down, left, right.\n";
    const std::string stats = "Kam speed (pixels/frame): " + std::to_string(kEnemySpeed) +
                              "\n"
                              "Kam hit points: " +
                              std::to_string(kEnemyHitPoints) +
                              "\n"
                              "Kam heading (0-7): " +
                              std::to_string(kEnemyDirection) +
                              "\n"
                              "\n"
                              "Headings: 0 up, 1 up-right, 2 right, 3 down-right, 4 down,\n"
                              "5 down-left, 6 left, 7 up-left.\n";
    return write_text(root + "/Options.ini", options) && write_text(root + "/speed.ini", speed) &&
           write_text(root + "/data/enemy/kam/stats.ini", stats);
}

} // namespace forge

// "Keys.ini": keyboard keys of the player's own for the game's keys. The file is optional; without
// it, or when it cannot be read as a whole, every key is the game's own and nothing else.
//
// One line per game key: its name, then one or more keyboard keys that press it too. A line
// whose first word starts with "#" is a comment. For a laptop without a keypad:
//
//   # game key      keyboard keys
//   Song1           F5
//   Song2           F6
//   MusicDown       PageDown
//   MusicUp         PageUp
//   Fire            Space LeftCtrl RightCtrl
//
// The game's keys, in any letter case, and the key each has by default: Up, Down, Left, Right
// (the arrows), Boost (Left Shift), Fire (Space), Autocannon, Hydra, Bushwhacker, Sonica (1 to
// 4), Song1 to Song6 (keypad 1 to 6), EffectsDown, EffectsUp (- and +), MusicDown, MusicUp
// (keypad - and +), Screenshot (F1), Menu (F2), Quit (Escape), ShieldsDown, ShieldsUp (the
// test keys D and F) and Take (Enter).
//
// Keyboard keys are named as SDL names them, in any letter case and without their blanks
// ("a", "F5", "PageUp", "LeftCtrl", "Tab", "World73"), and as the pad file names them ("Enter"
// is Return; "Plus", "Minus", "KeypadPlus", "KeypadMinus", "Keypad0" to "Keypad9" and
// "KeypadEnter" for the keypad). F11 is not among them: it always switches between full screen
// and a window. A keyboard key given in the file presses the game key of its line and nothing
// else (given to Fire, the D key no longer lowers the shields); every other key keeps its own
// meaning, so the game's own keys go on working. Each keyboard key and each game key may be
// given once.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <string>

constexpr long kKeySettingsMaxBytes = 16 * 1024;

// For every keyboard key (SDL 1.2's key numbers), the game key it presses.
struct KeyMap {
    SDLKey game[SDLK_LAST];
};

// Every key its own.
KeyMap default_key_map();

// Reads the file from `f` into `out`, which starts from the default. False, with the reason in
// `why` and `out` left at the default, when anything in it is wrong. At most
// kKeySettingsMaxBytes are read, whatever the file is.
bool read_key_settings(FILE* f, KeyMap* out, std::string* why);

// The table from "Keys.ini" in the working directory, for set_keyboard_map (platform/input.h):
// null when the file is missing, and when it is broken too, after one line on standard error
// saying why. The table lives as long as the program.
const SDLKey* load_key_settings();

// The key named `name` as the file names keyboard keys; false for none.
bool keyboard_key_named(const char* name, SDLKey* key);

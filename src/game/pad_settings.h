// The pad as the game means it, and "Gamepad.ini", the player's say in it.
//
// What a pad control means (platform/joystick.h reads the controls): the stick (past its dead
// zone) and the hat steer with the arrows; in flight the stick pushed fully is Left Shift, the
// boost; on the options screen the stick and the hat move the volumes instead (across: the effect
// volume, + and -; up and down: the music volume, keypad + and -). Every button has one key for
// the menu and one for the flight, from the mapping. A control held while the screen changes
// means nothing on the new screen until it is let go: Start held from the flight into the menu is
// not also Enter there.
//
// "Gamepad.ini" holds the mapping. The file is optional; without it, or when it cannot be read as
// a whole (a file larger than kPadSettingsMaxBytes, 16 KiB, is not read at all), the pad keeps
// its default mapping.
#pragma once

#include "platform/joystick.h"

#include <cstdio>
#include <string>

struct PadBinding {
    SDLKey menu = SDLK_UNKNOWN;   // on the title menu and the options screen
    SDLKey flight = SDLK_UNKNOWN; // in flight
};

struct PadMapping {
    int axis_x = 0;
    int axis_y = 1;
    int dead_zone = 8000;
    int full_push = 30000; // 32768: the stick never boosts
    PadBinding buttons[kPadButtons];
};

// The mapping of an Xbox-style pad as Linux numbers its buttons: A fires (Enter in the menu), X Y
// B choose the autocannon, the Hydra and the Bushwhacker (clockwise from the left), the left
// shoulder the Sonica, the right shoulder boosts, Start is F2 in flight and Enter in the menu.
PadMapping default_pad_mapping();

// The screen that reads the keys.
enum class PadScreen { kMenu, kOptions, kFlight };

// The key every control gives on `screen` under `mapping`.
PadKeys pad_keys_for(const PadMapping& mapping, PadScreen screen);

// The mapping in play, and the screen showing: the pad is told the keys of both.
void set_pad_mapping(const PadMapping& mapping);
// Called by the menu and the flight before they read their input each frame.
void set_pad_screen(PadScreen screen);

// "Gamepad.ini", like the other settings files, is label words and values in a fixed order, the
// labels only documenting the file for its reader:
//
//   Stick across axis 0          which axes the stick is (0 to 7)
//   Stick down axis 1
//   Dead zone 8000               the stick's rest, from its centre (0 to 32766)
//   Full push 30000              the boost, from its centre (above the dead zone; 32768: never)
//   Button 0 menu Enter flight Space
//   Button 5 menu none flight LeftShift
//
// then any number of button lines, one per button (0 to 15, numbered as platform/joystick.h
// says), each giving the key in the menu and the key in flight. A button without a line keeps its
// default keys; "none" leaves it without. Key names, in any letter case: none, Up, Down, Left,
// Right, LeftShift, Space, Enter, 1, 2, 3, 4, F1, F2, Plus, Minus, KeypadPlus, KeypadMinus,
// Keypad1 to Keypad6. Escape is not among them: no pad button ends the game by itself, quitting
// goes through the menu's Quit.
constexpr long kPadSettingsMaxBytes = 16 * 1024;

// Reads the file from `f` into `out`, which starts from the default mapping. False, with the
// reason in `why` and `out` left at the default mapping, when anything in it is wrong.
bool read_pad_settings(FILE* f, PadMapping* out, std::string* why);

// The mapping from "Gamepad.ini" in the working directory: the default one when the file is
// missing, and when it is broken too, after one line on standard error saying why.
PadMapping load_pad_settings();

// The file's name for a key the pad may give, or null for any other key.
const char* pad_key_name(SDLKey key);

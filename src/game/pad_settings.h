// "Gamepad.ini": how the first joystick's controls become keys (platform/joystick.h). The file is
// optional; without it, or when it cannot be read as a whole (a file larger than
// kPadSettingsMaxBytes, 16 KiB, is not read at all), the pad keeps its default mapping.
//
// Like the other settings files it is label words and values in a fixed order, the labels only
// documenting the file for its reader:
//
//   Stick across axis 0          which axes the stick is (0 to 7)
//   Stick down axis 1
//   Dead zone 8000               the stick's rest, from its centre (0 to 32766)
//   Full push 30000              the boost, from its centre (above the dead zone; 32768: never)
//   Button 0 menu Enter flight Space
//   Button 5 menu none flight LeftShift
//
// then any number of button lines, one per button (0 to 15), each giving the key in the menu and
// the key in flight. A button without a line keeps its default keys; "none" leaves it without.
// Key names, in any letter case: none, Up, Down, Left, Right, LeftShift, Space, Enter, 1, 2, 3, 4,
// F1, F2, Plus, Minus, KeypadPlus, KeypadMinus, Keypad1 to Keypad6. Escape is not among them: no
// pad button ends the game by itself, quitting goes through the menu's Quit.
#pragma once

#include "platform/joystick.h"

#include <cstdio>
#include <string>

constexpr long kPadSettingsMaxBytes = 16 * 1024;

// Reads the file from `f` into `out`, which starts from the default mapping. False, with the
// reason in `why` and `out` left at the default mapping, when anything in it is wrong.
bool read_pad_settings(FILE* f, PadMapping* out, std::string* why);

// The mapping from "Gamepad.ini" in the working directory: the default one when the file is
// missing, and when it is broken too, after one line on standard error saying why.
PadMapping load_pad_settings();

// The file's name for a key the pad may give, or null for any other key.
const char* pad_key_name(SDLKey key);

// The first joystick, read as a pad's controls and turned into keys. A pad is read once per frame,
// in the input seam (platform/input.h), and what it holds becomes held keys in the key snapshot,
// and what it starts or stops holding becomes key-down and key-up events, exactly as if those keys
// had been pressed. So the menu, the flight, a recorded demo and every test see keys and nothing
// else, and a demo recorded with a pad plays back without one.
//
// This layer reads the device: its stick (two axes, a dead zone, a full push), its first hat and
// its buttons, each a control. Which key a control gives is the game's to say (set_pad_keys); a
// new meaning, as when the screen changes, makes every control held at that moment mean nothing
// until it is let go. A control also means nothing until it has been seen at rest since the pad
// was opened: a pedal, a throttle or a stick that rests at one end never holds a key.
//
// Buttons are numbered as Linux's joystick driver numbers an Xbox-style pad (A 0, B 1, X 2, Y 3,
// left shoulder 4, right shoulder 5, Back 6, Start 7). A pad whose name says it is a PlayStation
// pad is read in that numbering too, its buttons moved from where Linux numbers them to the
// places of the Xbox pad's; any other pad's buttons are read as SDL numbers them.
#pragma once

#include <SDL.h>

constexpr int kPadAxes = 8;     // axes read from a pad; the stick may be any two of them
constexpr int kPadButtons = 16; // buttons read from a pad; later ones are left alone

// A pad's controls: the stick's four directions, the first hat's, the stick pushed fully, and the
// buttons from kPadFirstButton on.
enum PadControl : int {
    kPadStickUp = 0,
    kPadStickDown = 1,
    kPadStickLeft = 2,
    kPadStickRight = 3,
    kPadHatUp = 4,
    kPadHatDown = 5,
    kPadHatLeft = 6,
    kPadHatRight = 7,
    kPadFullPush = 8,
    kPadFirstButton = 16,
    kPadControls = kPadFirstButton + kPadButtons,
};

// How the stick is read.
struct PadStick {
    int axis_x = 0; // the stick's across axis, negative to the left
    int axis_y = 1; // the stick's down axis, negative upwards
    // Within this distance of the centre the stick is at rest; a direction counts beyond it,
    // within 67.5 degrees of its axis, so a push half way between two arrows holds both.
    int dead_zone = 8000;
    // From this distance on, the stick is pushed fully; beyond 32767 it never is.
    int full_push = 30000;
};

// The key each control gives; SDLK_UNKNOWN: none.
struct PadKeys {
    SDLKey key[kPadControls] = {};
};

// How a pad's buttons are numbered, as told from its name.
enum class PadNumbering {
    kXbox,        // as the default: Linux's numbering of an Xbox-style pad, and any other pad
    kPlayStation, // Linux's numbering of a PlayStation pad: cross 0, circle 1, triangle 2,
                  // square 3, L1 4, R1 5, L2 6, R2 7, Share 8, Options 9, PS 10, L3 11, R3 12
};

// The numbering of a pad called `name` (null: no name).
PadNumbering pad_numbering_of(const char* name);

// One reading of a pad, its buttons numbered as `numbering` says.
struct PadState {
    bool present = false; // false: no pad, or it stopped answering; the rest is not read
    Sint16 axes[kPadAxes] = {};
    Uint8 hat = SDL_HAT_CENTERED; // the first hat
    Uint32 buttons = 0;           // bit n: button n held
    PadNumbering numbering = PadNumbering::kXbox;
};

// Where readings come from: SDL's first joystick, or a test's scripted pad. `read` is called
// once per frame of input.
struct PadSource {
    bool (*read)(PadState* state); // false: no pad
};

// Installs a source; null puts SDL's first joystick back.
void set_pad_source(const PadSource* source);

void set_pad_stick(const PadStick& stick);

// The keys the controls give from the next reading on. When they differ from the last ones,
// every control held now means nothing until it is let go.
void set_pad_keys(const PadKeys& keys);

// Before SDL starts its joystick part: asks SDL 2 (under our SDL 1.2) to drive pads through
// Linux's joystick driver, whose numbering the table above is, unless the player has said how
// SDL_JOYSTICK_HIDAPI is to be set.
void pad_prepare_environment();

// Opens SDL's first joystick, if there is one; after SDL_Init with SDL_INIT_JOYSTICK. An open
// pad stays open. While none is open, on the menu, the joysticks are looked for again now and
// then, so a pad plugged in after start-up is taken up there.
void pad_open();

// Tells the pad whether the flight is showing: joysticks are never looked for in flight.
void set_pad_in_flight(bool in_flight);

// What the pad has done with SDL's joysticks since the start (for tests).
struct PadDeviceCounts {
    int opens = 0;    // SDL_JoystickOpen calls that gave a joystick (none is ever closed)
    int restarts = 0; // SDL's joystick part stopped and started again, closing every joystick
};
PadDeviceCounts pad_device_counts();

// ---- for the input seam ---------------------------------------------------------------------

// An SDL joystick event from the queue. The game never sees these; a button of the first
// joystick pressed and released again between two readings still counts as held at the next
// reading. Other joysticks' events mean nothing.
void pad_note_event(const SDL_Event& event);

// Takes this frame's reading: the pad's held keys, and its key events, queued.
void pad_sample();

// The next queued key event of the pad; 0 when there is none.
int pad_next_event(SDL_Event* event);

// Keys the pad holds, indexed by SDLKey (SDLK_LAST entries), and whether it holds any.
const Uint8* pad_keys();
bool pad_holds_keys();

// Forgets every reading, queued event and latch (the keys, the stick and the source stay).
void pad_reset();

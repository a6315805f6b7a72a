// The first joystick, turned into keys. A pad is read once per frame, in the input seam
// (platform/input.h), and what it holds becomes held keys in the key snapshot, and what it starts
// or stops holding becomes key-down and key-up events, exactly as if those keys had been pressed.
// So the menu, the flight, a recorded demo and every test see keys and nothing else, and a demo
// recorded with a pad plays back without one.
//
// What a pad control means: the stick (past its dead zone) and the hat steer with the arrows; in
// flight the stick pushed fully is Left Shift, the boost; on the options screen the stick and the
// hat move the volumes instead (across: the effect volume, + and -; up and down: the music volume,
// keypad + and -). Every button has one key for the menu and one for the flight, from the
// mapping. A control held while the screen changes means nothing on the new screen until it is
// let go: Start held from the flight into the menu is not also Enter there.
#pragma once

#include <SDL.h>

constexpr int kPadAxes = 8;     // axes read from a pad; the stick may be any two of them
constexpr int kPadButtons = 16; // buttons read from a pad; later ones are left alone

// The screen that reads the keys, as the game tells it (the game knows; the platform does not).
enum class PadScreen { kMenu, kOptions, kFlight };

struct PadBinding {
    SDLKey menu = SDLK_UNKNOWN;   // on the title menu and the options screen
    SDLKey flight = SDLK_UNKNOWN; // in flight
};

struct PadMapping {
    int axis_x = 0; // the stick's across axis, negative to the left
    int axis_y = 1; // the stick's down axis, negative upwards
    // Within this distance of the centre the stick is at rest; a direction counts beyond it,
    // within 67.5 degrees of its axis, so a push half way between two arrows holds both.
    int dead_zone = 8000;
    // From this distance on, the stick pushed fully is the boost (Left Shift) in flight; beyond
    // 32767 it never is.
    int full_push = 30000;
    PadBinding buttons[kPadButtons];
};

// The mapping of an Xbox-style pad as Linux numbers its buttons: A fires (Enter in the menu), X Y
// B choose the autocannon, the Hydra and the Bushwhacker (clockwise from the left), the left
// shoulder the Sonica, the right shoulder boosts, Start is F2 in flight and Enter in the menu.
PadMapping default_pad_mapping();

// One reading of a pad.
struct PadState {
    bool present = false; // false: no pad, or it stopped answering; the rest is not read
    Sint16 axes[kPadAxes] = {};
    Uint8 hat = SDL_HAT_CENTERED; // the first hat
    Uint32 buttons = 0;           // bit n: button n held
};

// Where readings come from: SDL's first joystick, or a test's scripted pad. `read` is called
// once per frame of input.
struct PadSource {
    bool (*read)(PadState* state); // false: no pad
};

// Installs a source; null puts SDL's first joystick back.
void set_pad_source(const PadSource* source);

void set_pad_mapping(const PadMapping& mapping);
const PadMapping& pad_mapping();

// Called by the menu and the flight before they read their input each frame.
void set_pad_screen(PadScreen screen);

// Opens SDL's first joystick, if there is one; after SDL_Init with SDL_INIT_JOYSTICK. While the
// menu shows and the pad is at rest, the joysticks are looked for again now and then, so a pad
// plugged in after start-up (or plugged in again) is taken up there.
void pad_open();

// ---- for the input seam ---------------------------------------------------------------------

// An SDL joystick event from the queue. The game never sees these; a button pressed and
// released again between two readings still counts as held at the next reading.
void pad_note_event(const SDL_Event& event);

// Takes this frame's reading: the pad's held keys, and its key events, queued.
void pad_sample();

// The next queued key event of the pad; 0 when there is none.
int pad_next_event(SDL_Event* event);

// Keys the pad holds, indexed by SDLKey (SDLK_LAST entries), and whether it holds any.
const Uint8* pad_keys();
bool pad_holds_keys();

// Forgets every reading, queued event and latch (the mapping and the source stay).
void pad_reset();

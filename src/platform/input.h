// What the game reads from the player while it runs: the event queue and the held keys. The menu
// and the flight read them only through here, once per frame each (the events until the queue
// is empty, then one key snapshot), so tests can drive them and a demo can record or replay them.
#pragma once

#include <SDL.h>

// SDL_PollEvent, or the installed source. On SDL's own path F11 (press and release) never comes
// out of here: a press switches the display between full screen and a window. Joystick events
// never come out either: once SDL's queue is empty, the first joystick's key events follow
// (platform/joystick.h).
int input_poll_event(SDL_Event* event);

// SDL's own queue as the game sees it, whatever source is installed: F11 handled as above. A demo
// recorder reads the machine through this, so full screen can be switched while recording.
int machine_poll_event(SDL_Event* event);

// SDL_GetKeyState(nullptr) with the keys the first joystick holds, or the installed source: an
// array indexed by SDLKey, non-zero while the key is held.
Uint8* input_key_state();

// The machine's held keys as the game sees them, whatever source is installed: the keyboard's
// and the joystick's. It ends a frame of input: the joystick is read again in the next one.
Uint8* machine_key_state();

struct InputSource {
    int (*poll_event)(SDL_Event* event); // null: SDL's own
    Uint8* (*key_state)();               // null: SDL's own
};

// Installs a source of events and keys; a null pointer puts SDL's own back.
void set_input_source(const InputSource* source);

// The keyboard's keys as the game's: with a table installed (SDLK_LAST entries), keyboard key k
// presses game key table[k] instead of itself, in the key events and in the held keys alike. It
// acts on SDL's own path only, before a recorder sees the keys, so a demo holds the game's keys
// and plays back without the table. F11 is taken before the table. Null (the start) leaves
// every key its own and the held keys SDL's own array. The table must stay while installed.
void set_keyboard_map(const SDLKey* table);

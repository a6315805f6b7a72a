#include "platform/input.h"

#include "platform/joystick.h"
#include "platform/signals.h"
#include "platform/window.h"

#include <cstring>

namespace {

InputSource current = {nullptr, nullptr};

// The pad is read once per frame: when the game has emptied SDL's queue (its key events come
// after the keyboard's), or at the key snapshot if it stopped polling early. The snapshot ends
// the frame.
bool pad_read = false;
Uint8 merged_keys[SDLK_LAST]; // the keyboard's keys and the pad's, when the pad holds any

void read_pad_once() {
    if (!pad_read) {
        pad_read = true;
        pad_sample();
    }
}

bool is_joystick_event(const SDL_Event& event) {
    switch (event.type) {
    case SDL_JOYAXISMOTION:
    case SDL_JOYBALLMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        return true;
    default:
        return false;
    }
}

// F11 switches between full screen and a window on whichever screen is showing. It is handled
// here, on SDL's own path, so the menu and the flight both get it without a line of their own,
// and neither a demo nor a test source ever sees it.
//
// Only SDL_WM_ToggleFullScreen is used, never a second SDL_SetVideoMode: every sprite keeps the
// display surface it was given at start-up, and a new video mode may hand back a different one.
// The toggle keeps the surface (and its pixels) where they are. Where a driver cannot toggle,
// the call fails and the game simply stays in the mode it has.
bool is_fullscreen_key(const SDL_Event& event) {
    return (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) &&
           event.key.keysym.sym == SDLK_F11;
}

// The player's own keys (game/key_settings.h): one table turns the keyboard's keys into the
// game's, for the events and the held keys alike.
const SDLKey* keyboard_map = nullptr;
Uint8 mapped_keys[SDLK_LAST];

void map_key_event(SDL_Event* event) {
    if (keyboard_map && (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) &&
        event->key.keysym.sym > SDLK_UNKNOWN && event->key.keysym.sym < SDLK_LAST) {
        event->key.keysym.sym = keyboard_map[event->key.keysym.sym];
    }
}

Uint8* keyboard_keys() {
    Uint8* keys = SDL_GetKeyState(nullptr);
    if (!keyboard_map || !keys) {
        return keys;
    }
    std::memset(mapped_keys, 0, sizeof mapped_keys);
    for (int k = SDLK_UNKNOWN + 1; k < SDLK_LAST; ++k) {
        if (keys[k]) {
            mapped_keys[keyboard_map[k]] = 1;
        }
    }
    return mapped_keys;
}

int poll_sdl(SDL_Event* event) {
    while (SDL_PollEvent(event)) {
        if (is_joystick_event(*event)) {
            // The pad reaches the game as keys only (below).
            pad_note_event(*event);
            continue;
        }
        if (!is_fullscreen_key(*event)) {
            map_key_event(event);
            return 1;
        }
        // The release is swallowed too, so the game sees no trace of the key.
        if (event->type == SDL_KEYDOWN) {
            toggle_full_screen();
        }
    }
    read_pad_once();
    return pad_next_event(event);
}

} // namespace

int machine_poll_event(SDL_Event* event) {
    return poll_sdl(event);
}

int input_poll_event(SDL_Event* event) {
    return current.poll_event ? current.poll_event(event) : poll_sdl(event);
}

Uint8* machine_key_state() {
    read_pad_once();
    pad_read = false;
    Uint8* keys = keyboard_keys();
    if (!pad_holds_keys() || !keys) {
        return keys;
    }
    // Without a pad the snapshot is SDL's own array, as it always was.
    std::memcpy(merged_keys, keys, sizeof merged_keys);
    const Uint8* pad_held = pad_keys();
    for (int k = 0; k < SDLK_LAST; ++k) {
        merged_keys[k] |= pad_held[k];
    }
    return merged_keys;
}

Uint8* input_key_state() {
    // The key snapshot is where every frame of the menu and the flight acts on a termination
    // signal: the boundary of a demo's frames, so a recording ended here plays to this point.
    end_if_terminated();
    return current.key_state ? current.key_state() : machine_key_state();
}

void set_input_source(const InputSource* source) {
    current = source ? *source : InputSource{nullptr, nullptr};
}

void set_keyboard_map(const SDLKey* table) {
    keyboard_map = table;
}

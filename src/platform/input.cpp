#include "platform/input.h"

#include "platform/signals.h"

namespace {

InputSource current = {nullptr, nullptr};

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

int poll_sdl(SDL_Event* event) {
    while (SDL_PollEvent(event)) {
        if (!is_fullscreen_key(*event)) {
            return 1;
        }
        // The release is swallowed too, so the game sees no trace of the key.
        if (event->type == SDL_KEYDOWN) {
            if (SDL_Surface* display = SDL_GetVideoSurface()) {
                SDL_WM_ToggleFullScreen(display);
            }
        }
    }
    return 0;
}

} // namespace

int machine_poll_event(SDL_Event* event) {
    return poll_sdl(event);
}

int input_poll_event(SDL_Event* event) {
    return current.poll_event ? current.poll_event(event) : poll_sdl(event);
}

Uint8* input_key_state() {
    // The key snapshot is where every frame of the menu and the flight acts on a termination
    // signal: the boundary of a demo's frames, so a recording ended here plays to this point.
    end_if_terminated();
    return current.key_state ? current.key_state() : SDL_GetKeyState(nullptr);
}

void set_input_source(const InputSource* source) {
    current = source ? *source : InputSource{nullptr, nullptr};
}

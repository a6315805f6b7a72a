#include "engine/display.h"

SDL_Surface* screen = nullptr;

namespace {

PresentHook present_hook = nullptr;
PresentedHook presented_hook = nullptr;

} // namespace

void set_present_hook(PresentHook hook) {
    present_hook = hook;
}

void set_presented_hook(PresentedHook hook) {
    presented_hook = hook;
}

void present_frame() {
    if (present_hook) {
        present_hook(screen);
    }
    SDL_Flip(screen);
    if (presented_hook) {
        presented_hook();
    }
}

#include "platform/input.h"

namespace {

InputSource current = {nullptr, nullptr};

} // namespace

int input_poll_event(SDL_Event* event) {
    return current.poll_event ? current.poll_event(event) : SDL_PollEvent(event);
}

Uint8* input_key_state() {
    return current.key_state ? current.key_state() : SDL_GetKeyState(nullptr);
}

void set_input_source(const InputSource* source) {
    current = source ? *source : InputSource{nullptr, nullptr};
}

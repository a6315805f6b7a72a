#include "platform/joystick.h"

#include <cstdint>
#include <cstring>

namespace {

// Each control of a pad is one bit: the four directions of the stick and of the hat, the stick
// pushed fully, and the buttons from bit 16 on.
enum Control : int {
    kStickUp = 0,
    kStickDown = 1,
    kStickLeft = 2,
    kStickRight = 3,
    kHatUp = 4,
    kHatDown = 5,
    kHatLeft = 6,
    kHatRight = 7,
    kFullPush = 8,
    kFirstButton = 16,
};
static_assert(kFirstButton + kPadButtons <= 64, "every control has its bit");

constexpr uint64_t bit(int control) {
    return uint64_t(1) << control;
}

// How often the menu looks for joysticks again, in frames of input (about two seconds). A look
// closes and opens SDL's joystick part, well under a millisecond here, and the menu waits out
// most of every frame anyway.
constexpr int kRescanFrames = 120;

// At most every key a pad can give going up and another coming down in one reading.
constexpr int kQueueSize = 64;

struct Pad {
    PadMapping mapping = default_pad_mapping();
    const PadSource* source = nullptr;
    PadSource source_copy{nullptr};
    PadScreen screen = PadScreen::kMenu;

    SDL_Joystick* joystick = nullptr;
    bool started = false; // pad_open was called: SDL's joystick part is the game's to reopen
    int frames_to_rescan = kRescanFrames;

    uint64_t active = 0;  // the controls held at the last reading
    uint64_t latched = 0; // held when the screen changed: nothing until let go
    Uint32 taps = 0;      // buttons pressed since the last reading

    Uint8 held[SDLK_LAST] = {};
    bool holds_any = false;
    SDL_Event queue[kQueueSize];
    int queue_head = 0, queue_tail = 0;
};

Pad pad;
Uint8 next_held[SDLK_LAST]; // a reading's keys, before they are compared with the last ones

bool read_sdl_pad(PadState* state) {
    SDL_Joystick* j = pad.joystick;
    if (!j) {
        return false;
    }
    const int axes = SDL_JoystickNumAxes(j);
    for (int i = 0; i < kPadAxes && i < axes; ++i) {
        state->axes[i] = SDL_JoystickGetAxis(j, i);
    }
    if (SDL_JoystickNumHats(j) > 0) {
        state->hat = SDL_JoystickGetHat(j, 0);
    }
    const int buttons = SDL_JoystickNumButtons(j);
    for (int i = 0; i < kPadButtons && i < buttons; ++i) {
        if (SDL_JoystickGetButton(j, i)) {
            state->buttons |= Uint32(1) << i;
        }
    }
    state->present = true;
    return true;
}

// SDL 1.2 counts its joysticks once, when its joystick part starts; starting that part again is
// the only way to see a pad plugged in since. The open pad, if any, is closed first: it may be
// one that was pulled out and answers no more.
void rescan() {
    if (pad.joystick) {
        SDL_JoystickClose(pad.joystick);
        pad.joystick = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
        SDL_JoystickEventState(SDL_ENABLE);
        if (SDL_NumJoysticks() > 0) {
            pad.joystick = SDL_JoystickOpen(0);
        }
    }
}

Sint16 axis(const PadState& s, int index) {
    return index >= 0 && index < kPadAxes ? s.axes[index] : 0;
}

uint64_t controls_of(const PadState& s, const PadMapping& m) {
    if (!s.present) {
        return 0;
    }
    uint64_t c = 0;
    const int64_t x = axis(s, m.axis_x);
    const int64_t y = axis(s, m.axis_y);
    const int64_t distance2 = x * x + y * y;
    if (distance2 > int64_t(m.dead_zone) * m.dead_zone) {
        // A component counts when the push is within 67.5 degrees of its axis: more than
        // tan(22.5 degrees) = 0.4142 of the other component.
        const int64_t ax = x < 0 ? -x : x;
        const int64_t ay = y < 0 ? -y : y;
        if (1000 * ax > 414 * ay) {
            c |= bit(x < 0 ? kStickLeft : kStickRight);
        }
        if (1000 * ay > 414 * ax) {
            c |= bit(y < 0 ? kStickUp : kStickDown);
        }
    }
    if (m.full_push <= 32767 && distance2 >= int64_t(m.full_push) * m.full_push) {
        c |= bit(kFullPush);
    }
    if (s.hat & SDL_HAT_UP) {
        c |= bit(kHatUp);
    }
    if (s.hat & SDL_HAT_DOWN) {
        c |= bit(kHatDown);
    }
    if (s.hat & SDL_HAT_LEFT) {
        c |= bit(kHatLeft);
    }
    if (s.hat & SDL_HAT_RIGHT) {
        c |= bit(kHatRight);
    }
    for (int i = 0; i < kPadButtons; ++i) {
        if (s.buttons & (Uint32(1) << i)) {
            c |= bit(kFirstButton + i);
        }
    }
    return c;
}

// The key a control gives on the screen showing.
SDLKey key_of(int control, PadScreen screen, const PadMapping& m) {
    if (control >= kFirstButton) {
        const PadBinding& b = m.buttons[control - kFirstButton];
        return screen == PadScreen::kFlight ? b.flight : b.menu;
    }
    if (control == kFullPush) {
        return screen == PadScreen::kFlight ? SDLK_LSHIFT : SDLK_UNKNOWN;
    }
    // The directions: up, down, left, right for the stick and the hat alike.
    const int direction = control % 4;
    if (screen == PadScreen::kOptions) {
        constexpr SDLKey kVolumes[4] = {SDLK_KP_PLUS, SDLK_KP_MINUS, SDLK_MINUS, SDLK_PLUS};
        return kVolumes[direction];
    }
    constexpr SDLKey kArrows[4] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
    return kArrows[direction];
}

void queue_key(Uint8 type, int key) {
    if (pad.queue_tail - pad.queue_head >= kQueueSize) {
        return;
    }
    SDL_Event& e = pad.queue[pad.queue_tail++ % kQueueSize];
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = static_cast<SDLKey>(key);
    e.key.keysym.mod = KMOD_NONE;
}

} // namespace

PadMapping default_pad_mapping() {
    PadMapping m;
    m.buttons[0] = {SDLK_RETURN, SDLK_SPACE};   // A: fire; take the menu's item
    m.buttons[1] = {SDLK_UNKNOWN, SDLK_3};      // B: Bushwhacker
    m.buttons[2] = {SDLK_UNKNOWN, SDLK_1};      // X: autocannon
    m.buttons[3] = {SDLK_UNKNOWN, SDLK_2};      // Y: Hydra
    m.buttons[4] = {SDLK_UNKNOWN, SDLK_4};      // left shoulder: Sonica
    m.buttons[5] = {SDLK_UNKNOWN, SDLK_LSHIFT}; // right shoulder: boost
    m.buttons[7] = {SDLK_RETURN, SDLK_F2};      // Start: back to the menu, and out of it
    return m;
}

void set_pad_source(const PadSource* source) {
    if (source) {
        pad.source_copy = *source;
        pad.source = &pad.source_copy;
    } else {
        pad.source = nullptr;
    }
}

void set_pad_mapping(const PadMapping& mapping) {
    pad.mapping = mapping;
}

const PadMapping& pad_mapping() {
    return pad.mapping;
}

void set_pad_screen(PadScreen screen) {
    if (screen == pad.screen) {
        return;
    }
    pad.screen = screen;
    pad.latched = pad.active;
}

void pad_open() {
    pad.started = true;
    SDL_JoystickEventState(SDL_ENABLE);
    if (!pad.joystick && SDL_NumJoysticks() > 0) {
        pad.joystick = SDL_JoystickOpen(0);
    }
}

void pad_note_event(const SDL_Event& event) {
    if (event.type == SDL_JOYBUTTONDOWN && event.jbutton.which == 0 &&
        event.jbutton.button < kPadButtons) {
        pad.taps |= Uint32(1) << event.jbutton.button;
    }
}

void pad_sample() {
    PadState state;
    const bool present =
        pad.source ? (pad.source->read && pad.source->read(&state)) : read_sdl_pad(&state);
    if (!present) {
        // A pad that went away lets go of everything it held.
        state = PadState{};
    } else {
        state.present = true;
        state.buttons |= pad.taps;
    }
    pad.taps = 0;

    pad.active = controls_of(state, pad.mapping);
    pad.latched &= pad.active;
    const uint64_t acting = pad.active & ~pad.latched;

    std::memset(next_held, 0, sizeof next_held);
    for (int c = 0; c < kFirstButton + kPadButtons; ++c) {
        if (acting & bit(c)) {
            const SDLKey key = key_of(c, pad.screen, pad.mapping);
            if (key > SDLK_UNKNOWN && key < SDLK_LAST) {
                next_held[key] = 1;
            }
        }
    }
    // Let-goes first, so a stick swung from one arrow to another reads as a real key would.
    bool any = false;
    for (int k = 0; k < SDLK_LAST; ++k) {
        if (pad.held[k] && !next_held[k]) {
            queue_key(SDL_KEYUP, k);
        }
    }
    for (int k = 0; k < SDLK_LAST; ++k) {
        if (next_held[k] && !pad.held[k]) {
            queue_key(SDL_KEYDOWN, k);
        }
        pad.held[k] = next_held[k];
        any = any || next_held[k];
    }
    pad.holds_any = any;

    // Looking for pads again only where a hitch cannot matter and nothing is held.
    if (!pad.source && pad.started && pad.screen != PadScreen::kFlight && pad.active == 0) {
        if (--pad.frames_to_rescan <= 0) {
            pad.frames_to_rescan = kRescanFrames;
            rescan();
        }
    }
}

int pad_next_event(SDL_Event* event) {
    if (pad.queue_head == pad.queue_tail) {
        return 0;
    }
    *event = pad.queue[pad.queue_head++ % kQueueSize];
    if (pad.queue_head == pad.queue_tail) {
        pad.queue_head = pad.queue_tail = 0;
    }
    return 1;
}

const Uint8* pad_keys() {
    return pad.held;
}

bool pad_holds_keys() {
    return pad.holds_any;
}

void pad_reset() {
    std::memset(pad.held, 0, sizeof pad.held);
    pad.holds_any = false;
    pad.queue_head = pad.queue_tail = 0;
    pad.active = 0;
    pad.latched = 0;
    pad.taps = 0;
    pad.frames_to_rescan = kRescanFrames;
}

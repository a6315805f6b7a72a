#include "platform/joystick.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

static_assert(kPadControls <= 64, "every control has its bit");

constexpr uint64_t bit(int control) {
    return uint64_t(1) << control;
}

// How often the menu looks for joysticks again while none is open, in frames of input (about two
// seconds). A look closes and opens SDL's joystick part, well under a millisecond here, and the
// menu waits out most of every frame anyway.
constexpr int kRescanFrames = 120;

// At most every key a pad can give going up and another coming down in one reading.
constexpr int kQueueSize = 2 * kPadControls;

// Where Linux puts a PlayStation pad's buttons, by the Xbox pad's number of the same place:
// triangle (2) is the top button, Y (3); square (3) the left one, X (2); Share and Options are
// Back and Start (6, 7), the PS button the guide (8), the stick clicks 9 and 10; L2 and R2, which
// an Xbox pad has as axes, go to 11 and 12.
constexpr int kPlayStationButtons[kPadButtons] = {0, 1, 3, 2, 4,  5,  11, 12,
                                                  6, 7, 8, 9, 10, 13, 14, 15};

struct Pad {
    PadStick stick;
    PadKeys keys;
    const PadSource* source = nullptr;
    PadSource source_copy{nullptr};
    bool in_flight = false;

    SDL_Joystick* joystick = nullptr;
    PadNumbering numbering = PadNumbering::kXbox; // the open joystick's
    bool started = false; // pad_open was called: SDL's joystick part is the game's to reopen
    int frames_to_rescan = kRescanFrames;
    PadDeviceCounts counts;

    bool was_present = false; // the last reading had a pad
    uint64_t active = 0;      // the controls held at the last reading
    // Held when the keys changed, or not yet seen at rest since the pad came: nothing until let
    // go.
    uint64_t latched = 0;
    Uint32 taps = 0; // buttons pressed since the last reading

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
    state->numbering = pad.numbering;
    state->present = true;
    return true;
}

void open_first() {
    if (SDL_NumJoysticks() > 0) {
        pad.joystick = SDL_JoystickOpen(0);
        if (pad.joystick) {
            ++pad.counts.opens;
            pad.numbering = pad_numbering_of(SDL_JoystickName(0));
        }
    }
}

// SDL 1.2 counts its joysticks once, when its joystick part starts; starting that part again is
// the only way to see a pad plugged in since. It is done only while no pad is open: SDL 1.2 has
// no word for a pad that went away (under SDL 2 its joystick stays counted, named and open, and
// reads as a pad at rest), so an open pad is never known to be gone, and a look closes and
// reopens every pad, which SDL 2 greets again (lights, rumble, a handshake) and during which a
// press is lost. A pad pulled out and put back is therefore taken up again at the next start.
void rescan() {
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    ++pad.counts.restarts;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
        SDL_JoystickEventState(SDL_ENABLE);
        open_first();
    }
}

Sint16 axis(const PadState& s, int index) {
    return index >= 0 && index < kPadAxes ? s.axes[index] : 0;
}

Uint32 buttons_in_xbox_places(Uint32 buttons, PadNumbering numbering) {
    if (numbering != PadNumbering::kPlayStation) {
        return buttons;
    }
    Uint32 moved = 0;
    for (int i = 0; i < kPadButtons; ++i) {
        if (buttons & (Uint32(1) << i)) {
            moved |= Uint32(1) << kPlayStationButtons[i];
        }
    }
    return moved;
}

uint64_t controls_of(const PadState& s, const PadStick& m) {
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
            c |= bit(x < 0 ? kPadStickLeft : kPadStickRight);
        }
        if (1000 * ay > 414 * ax) {
            c |= bit(y < 0 ? kPadStickUp : kPadStickDown);
        }
    }
    if (m.full_push <= 32767 && distance2 >= int64_t(m.full_push) * m.full_push) {
        c |= bit(kPadFullPush);
    }
    if (s.hat & SDL_HAT_UP) {
        c |= bit(kPadHatUp);
    }
    if (s.hat & SDL_HAT_DOWN) {
        c |= bit(kPadHatDown);
    }
    if (s.hat & SDL_HAT_LEFT) {
        c |= bit(kPadHatLeft);
    }
    if (s.hat & SDL_HAT_RIGHT) {
        c |= bit(kPadHatRight);
    }
    const Uint32 buttons = buttons_in_xbox_places(s.buttons, s.numbering);
    for (int i = 0; i < kPadButtons; ++i) {
        if (buttons & (Uint32(1) << i)) {
            c |= bit(kPadFirstButton + i);
        }
    }
    return c;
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

bool contains(const char* text, const char* part) {
    return std::strstr(text, part) != nullptr;
}

} // namespace

PadNumbering pad_numbering_of(const char* name) {
    if (!name) {
        return PadNumbering::kXbox;
    }
    // SDL 2 names the pads it knows itself ("PS4 Controller", "PS5 Controller"); Linux names them
    // after their maker.
    char lower[128];
    size_t n = 0;
    for (; name[n] && n + 1 < sizeof lower; ++n) {
        lower[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[n])));
    }
    lower[n] = '\0';
    if (contains(lower, "ps4") || contains(lower, "ps5") || contains(lower, "dualsense") ||
        contains(lower, "dualshock 4") ||
        (contains(lower, "sony") && contains(lower, "wireless controller"))) {
        return PadNumbering::kPlayStation;
    }
    return PadNumbering::kXbox;
}

void set_pad_source(const PadSource* source) {
    if (source) {
        pad.source_copy = *source;
        pad.source = &pad.source_copy;
    } else {
        pad.source = nullptr;
    }
}

void set_pad_stick(const PadStick& stick) {
    pad.stick = stick;
}

void set_pad_keys(const PadKeys& keys) {
    if (std::memcmp(&keys, &pad.keys, sizeof keys) == 0) {
        return;
    }
    pad.keys = keys;
    pad.latched |= pad.active;
}

void pad_prepare_environment() {
    // SDL 2's own drivers for many pads (its HIDAPI ones) number their buttons in its game
    // controller order (Start 6, the shoulders 9 and 10, the d-pad as buttons 11 to 14); Linux's
    // driver numbers them as the table says. A player who set the hint keeps it.
    setenv("SDL_JOYSTICK_HIDAPI", "0", 0);
}

void pad_open() {
    pad.started = true;
    SDL_JoystickEventState(SDL_ENABLE);
    if (!pad.joystick) {
        open_first();
    }
}

void set_pad_in_flight(bool in_flight) {
    pad.in_flight = in_flight;
}

PadDeviceCounts pad_device_counts() {
    return pad.counts;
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

    pad.active = controls_of(state, pad.stick);
    if (present && !pad.was_present) {
        // A pad just come: each control counts once it has been seen at rest.
        pad.latched = ~uint64_t(0);
    }
    pad.was_present = present;
    pad.latched &= pad.active;
    const uint64_t acting = pad.active & ~pad.latched;

    std::memset(next_held, 0, sizeof next_held);
    for (int c = 0; c < kPadControls; ++c) {
        if (acting & bit(c)) {
            const SDLKey key = pad.keys.key[c];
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

    // Looking for pads again only while none is open, and where a hitch cannot matter.
    if (!pad.source && pad.started && !pad.in_flight && !pad.joystick) {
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
    pad.was_present = false;
    pad.active = 0;
    pad.latched = 0;
    pad.taps = 0;
    pad.frames_to_rescan = kRescanFrames;
}

/*
 * Reads "Gamepad.ini" into a PadMapping and tells the joystick layer which key each pad control
 * gives on the screen in use. load_pad_settings opens the file through SettingsFile and calls
 * read_pad_settings, which parses into a copy through read_all, read_key and key_named and hands
 * back either the whole result or the default mapping. The mapping in play and the screen showing
 * are kept in this file. set_pad_mapping and set_pad_screen change them, and each change goes
 * through tell_the_pad, which sends the stick, the keys and the flight flag together.
 */
#include "game/pad_settings.h"

#include "game/settings_file.h"

#include <strings.h>
#include <sys/stat.h>

namespace {

// One row of the name table, used in both directions: key_named goes from name to key while
// parsing, and pad_key_name goes from key to name.
struct KeyName {
    const char* name;
    SDLKey key;
};

// The keys a pad may give: the game's controls, and nothing that ends the game or leaves SDL's
// own path (Escape, F11).
constexpr KeyName kKeys[] = {
    {"none", SDLK_UNKNOWN},
    {"Up", SDLK_UP},
    {"Down", SDLK_DOWN},
    {"Left", SDLK_LEFT},
    {"Right", SDLK_RIGHT},
    {"LeftShift", SDLK_LSHIFT},
    {"Space", SDLK_SPACE},
    {"Enter", SDLK_RETURN},
    {"1", SDLK_1},
    {"2", SDLK_2},
    {"3", SDLK_3},
    {"4", SDLK_4},
    {"F1", SDLK_F1},
    {"F2", SDLK_F2},
    {"Plus", SDLK_PLUS},
    {"Minus", SDLK_MINUS},
    {"KeypadPlus", SDLK_KP_PLUS},
    {"KeypadMinus", SDLK_KP_MINUS},
    {"Keypad1", SDLK_KP1},
    {"Keypad2", SDLK_KP2},
    {"Keypad3", SDLK_KP3},
    {"Keypad4", SDLK_KP4},
    {"Keypad5", SDLK_KP5},
    {"Keypad6", SDLK_KP6},
};

// A case-insensitive linear search that returns the first match, so "ENTER" gives SDLK_RETURN and
// "none" gives SDLK_UNKNOWN, which leaves the control without a key; `*key` is untouched when
// nothing matches.
bool key_named(const char* name, SDLKey* key) {
    for (const KeyName& k : kKeys) {
        if (strcasecmp(name, k.name) == 0) {
            *key = k.key;
            return true;
        }
    }
    return false;
}

// Stores the reason only when `why` is given and always returns false, so a failing check can end
// with `return fail(...)`.
bool fail(std::string* why, const std::string& reason) {
    if (why) {
        *why = reason;
    }
    return false;
}

// The name buffer holds 31 characters, so a longer word is cut short, matches no table entry and
// is reported as unknown. Escape gets a message of its own because it is the one key a player is
// likely to try that the table leaves out.
bool read_key(FILE* f, int button, const char* column, SDLKey* key, std::string* why) {
    char name[32];
    // The column's label ("menu", "flight"), then the key's name.
    if (!read_settings_word(f) || !read_settings_word(f, name, sizeof name)) {
        return fail(why, "button " + std::to_string(button) + " has no " + column + " key");
    }
    if (!key_named(name, key)) {
        if (strcasecmp(name, "Escape") == 0) {
            return fail(why, "button " + std::to_string(button) +
                                 ": no pad button may be Escape (quit through the menu)");
        }
        return fail(why,
                    "button " + std::to_string(button) + ": no key is called \"" + name + "\"");
    }
    return true;
}

// The order of the word counts follows the file's labels: "Stick across axis 0" is three words
// before the number, "Dead zone 8000" is two. With the defaults, dead zone 8000 and full push
// 30000 pass the range checks; a full push of 8000 fails, because it must be strictly above the
// dead zone.
bool read_all(FILE* f, PadMapping* m, std::string* why) {
    struct stat st {};
    if (fstat(fileno(f), &st) == 0 && st.st_size > kPadSettingsMaxBytes) {
        return fail(why, "larger than " + std::to_string(kPadSettingsMaxBytes) + " bytes");
    }
    if (!read_settings_entry(f, 3, m->axis_x) || !read_settings_entry(f, 3, m->axis_y) ||
        !read_settings_entry(f, 2, m->dead_zone) || !read_settings_entry(f, 2, m->full_push)) {
        return fail(why, "the stick's axes, dead zone and full push are not all there");
    }
    if (m->axis_x < 0 || m->axis_x >= kPadAxes || m->axis_y < 0 || m->axis_y >= kPadAxes) {
        return fail(why, "the stick's axes are 0 to " + std::to_string(kPadAxes - 1));
    }
    if (m->dead_zone < 0 || m->dead_zone > 32766) {
        return fail(why, "the dead zone is 0 to 32766");
    }
    if (m->full_push <= m->dead_zone || m->full_push > 32768) {
        return fail(why, "the full push is above the dead zone and at most 32768");
    }
    // Marks buttons already seen, so that a second line for the same button is an error instead of
    // a silent override.
    bool given[kPadButtons] = {};
    // At most one line per button: the loop ends with the file or at the first fault.
    for (int lines = 0; read_settings_word(f); ++lines) {
        int button = -1;
        // For a line such as "Button x", the number is missing and the line fails here.
        if (!read_settings_int(f, button)) {
            return fail(why, "a button line without its button's number");
        }
        if (button < 0 || button >= kPadButtons) {
            return fail(why, "button " + std::to_string(button) + ": buttons are 0 to " +
                                 std::to_string(kPadButtons - 1));
        }
        if (given[button]) {
            return fail(why, "button " + std::to_string(button) + " is given twice");
        }
        given[button] = true;
        // Both keys are read into a local binding, so the button's entry in `m` changes only after
        // its whole line has parsed.
        PadBinding b;
        if (!read_key(f, button, "menu", &b.menu, why) ||
            !read_key(f, button, "flight", &b.flight, why)) {
            return false;
        }
        m->buttons[button] = b;
    }
    return true;
}

// The pad's meaning in play.
PadMapping mapping_in_play = default_pad_mapping();
// Starts at the menu; together with `told` being false, this makes the first set_pad_screen call
// send the keys even for kMenu.
PadScreen screen_showing = PadScreen::kMenu;
bool told = false; // the pad has been told the keys of a screen

// Every call resends the stick's four values, the full key table for `screen_showing` and whether
// the screen is the flight; the joystick layer is never sent only part of the state.
void tell_the_pad() {
    PadStick stick;
    stick.axis_x = mapping_in_play.axis_x;
    stick.axis_y = mapping_in_play.axis_y;
    stick.dead_zone = mapping_in_play.dead_zone;
    stick.full_push = mapping_in_play.full_push;
    set_pad_stick(stick);
    set_pad_keys(pad_keys_for(mapping_in_play, screen_showing));
    set_pad_in_flight(screen_showing == PadScreen::kFlight);
    told = true;
}

} // namespace

// Buttons 6 and 8 to 15 keep PadBinding's defaults, SDLK_UNKNOWN on both screens, so they give
// nothing until the file names them.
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

// The stick and the hat get the same four keys. On the options screen the order up, down, left,
// right gives keypad plus, keypad minus, minus and plus: up and down move the music volume, left
// and right the effect volume.
PadKeys pad_keys_for(const PadMapping& mapping, PadScreen screen) {
    PadKeys k;
    // The directions, up, down, left and right, of the stick and the hat alike.
    constexpr SDLKey kArrows[4] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
    constexpr SDLKey kVolumes[4] = {SDLK_KP_PLUS, SDLK_KP_MINUS, SDLK_MINUS, SDLK_PLUS};
    const SDLKey* directions = screen == PadScreen::kOptions ? kVolumes : kArrows;
    for (int d = 0; d < 4; ++d) {
        k.key[kPadStickUp + d] = directions[d];
        k.key[kPadHatUp + d] = directions[d];
    }
    // The full push is Left Shift, the boost, only in flight; on the other screens it gives no
    // key.
    k.key[kPadFullPush] = screen == PadScreen::kFlight ? SDLK_LSHIFT : SDLK_UNKNOWN;
    for (int i = 0; i < kPadButtons; ++i) {
        const PadBinding& b = mapping.buttons[i];
        k.key[kPadFirstButton + i] = screen == PadScreen::kFlight ? b.flight : b.menu;
    }
    return k;
}

// Always resends, even when the mapping is unchanged, because a new mapping has to reach the pad
// on whatever screen is showing.
void set_pad_mapping(const PadMapping& mapping) {
    mapping_in_play = mapping;
    tell_the_pad();
}

// Called every frame, so it returns early when nothing changed, but never before the first tell.
void set_pad_screen(PadScreen screen) {
    if (screen == screen_showing && told) {
        return;
    }
    screen_showing = screen;
    tell_the_pad();
}

// Parses into a copy, so `out` receives either a fully checked mapping or the default, never a
// partly read one.
bool read_pad_settings(FILE* f, PadMapping* out, std::string* why) {
    PadMapping m = default_pad_mapping();
    if (!read_all(f, &m, why)) {
        *out = default_pad_mapping();
        return false;
    }
    *out = m;
    return true;
}

// report prints one line and returns true for a file that is too large or unreadable. A missing
// file reports nothing and has a null stream, so the default is returned without a message.
PadMapping load_pad_settings() {
    PadMapping m = default_pad_mapping();
    SettingsFile file("Gamepad.ini", static_cast<size_t>(kPadSettingsMaxBytes));
    if (file.report("the pad keeps its default mapping")) {
        return m;
    }
    FILE* f = file.stream();
    if (!f) {
        return m;
    }
    std::string why;
    if (!read_pad_settings(f, &m, &why)) {
        std::fprintf(stderr, "korvessa: Gamepad.ini: %s; the pad keeps its default mapping\n",
                     why.c_str());
    }
    return m;
}

// The reverse of key_named: the first row holding `key` gives the name, so SDLK_UNKNOWN is named
// "none".
const char* pad_key_name(SDLKey key) {
    for (const KeyName& k : kKeys) {
        if (k.key == key) {
            return k.name;
        }
    }
    return nullptr;
}

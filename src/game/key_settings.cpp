#include "game/key_settings.h"

#include "game/pad_settings.h"
#include "game/settings_file.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

struct GameKey {
    const char* name;
    SDLKey key;
};

// The game's keys, as the menu and the flight read them.
constexpr GameKey kGameKeys[] = {
    {"Up", SDLK_UP},
    {"Down", SDLK_DOWN},
    {"Left", SDLK_LEFT},
    {"Right", SDLK_RIGHT},
    {"Boost", SDLK_LSHIFT},
    {"Fire", SDLK_SPACE},
    {"Autocannon", SDLK_1},
    {"Hydra", SDLK_2},
    {"Bushwhacker", SDLK_3},
    {"Sonica", SDLK_4},
    {"Song1", SDLK_KP1},
    {"Song2", SDLK_KP2},
    {"Song3", SDLK_KP3},
    {"Song4", SDLK_KP4},
    {"Song5", SDLK_KP5},
    {"Song6", SDLK_KP6},
    {"EffectsDown", SDLK_MINUS},
    {"EffectsUp", SDLK_PLUS},
    {"MusicDown", SDLK_KP_MINUS},
    {"MusicUp", SDLK_KP_PLUS},
    {"Screenshot", SDLK_F1},
    {"Menu", SDLK_F2},
    {"Quit", SDLK_ESCAPE},
    {"ShieldsDown", SDLK_d},
    {"ShieldsUp", SDLK_f},
    {"Take", SDLK_RETURN},
};
constexpr int kGameKeyCount = sizeof kGameKeys / sizeof kGameKeys[0];

// Keypad names beside SDL's bracketed ones ("[1]", "[+]"), in the pad file's style: the ones the
// pad file lacks (its own, Keypad1 to Keypad6 and the plus and minus, are looked up first).
constexpr GameKey kKeypadNames[] = {
    {"Keypad0", SDLK_KP0},
    {"Keypad7", SDLK_KP7},
    {"Keypad8", SDLK_KP8},
    {"Keypad9", SDLK_KP9},
    {"KeypadEnter", SDLK_KP_ENTER},
    {"KeypadPeriod", SDLK_KP_PERIOD},
    {"KeypadDivide", SDLK_KP_DIVIDE},
    {"KeypadMultiply", SDLK_KP_MULTIPLY},
    {"KeypadEquals", SDLK_KP_EQUALS},
};

// Room for the longest name of a key, and more: a longer word is no name at all.
constexpr size_t kWordSize = 40;

// The file, read whole before it is parsed, and one byte more to tell a file at the limit from
// a larger one.
char file_bytes[kKeySettingsMaxBytes + 1];

KeyMap loaded;

// `a` and `b` equal, ignoring letter case and the blanks of `b`.
bool same_name(const char* a, const char* b) {
    for (;;) {
        while (*b == ' ') {
            ++b;
        }
        if (*a == '\0' || *b == '\0') {
            return *a == *b;
        }
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b))) {
            return false;
        }
        ++a;
        ++b;
    }
}

const GameKey* game_key_named(const char* name) {
    for (const GameKey& g : kGameKeys) {
        if (strcasecmp(name, g.name) == 0) {
            return &g;
        }
    }
    return nullptr;
}

bool fail(std::string* why, int line, const std::string& reason) {
    if (why) {
        *why = "line " + std::to_string(line) + ": " + reason;
    }
    return false;
}

// Skips blanks up to the next word. True at the end of the line, which it consumes, and at the
// end of the file.
bool at_line_end(FILE* f) {
    int c;
    do {
        c = std::fgetc(f);
    } while (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f');
    if (c == '\n' || c == EOF) {
        return true;
    }
    std::ungetc(c, f);
    return false;
}

void skip_line(FILE* f) {
    int c;
    do {
        c = std::fgetc(f);
    } while (c != '\n' && c != EOF);
}

// A word for a message: what was read of it, cut short when it filled the buffer.
std::string quoted(const char* word) {
    std::string s = "\"" + std::string(word);
    if (std::strlen(word) + 1 >= kWordSize) {
        s += "...";
    }
    return s + "\"";
}

bool parse(FILE* f, KeyMap* m, std::string* why) {
    int given_on[SDLK_LAST] = {};    // the line that gave each keyboard key, 0: none
    int game_on[kGameKeyCount] = {}; // the line of each game key, 0: none
    char word[kWordSize];
    for (int line = 1;; ++line) {
        if (at_line_end(f)) {
            if (std::feof(f)) {
                return true;
            }
            continue;
        }
        read_settings_word(f, word, sizeof word);
        if (word[0] == '#') {
            skip_line(f);
            continue;
        }
        const GameKey* game = game_key_named(word);
        if (!game) {
            return fail(why, line, "no game key is called " + quoted(word));
        }
        const int index = static_cast<int>(game - kGameKeys);
        if (game_on[index]) {
            return fail(why, line,
                        std::string(game->name) + " is given twice (and on line " +
                            std::to_string(game_on[index]) + ")");
        }
        game_on[index] = line;
        int keys = 0;
        while (!at_line_end(f)) {
            read_settings_word(f, word, sizeof word);
            SDLKey key = SDLK_UNKNOWN;
            if (!keyboard_key_named(word, &key)) {
                return fail(why, line, "no key is called " + quoted(word));
            }
            if (key == SDLK_F11) {
                return fail(why, line, "F11 always switches between full screen and a window");
            }
            if (given_on[key]) {
                return fail(why, line,
                            "the key " + quoted(word) + " is given twice (and on line " +
                                std::to_string(given_on[key]) + ")");
            }
            given_on[key] = line;
            m->game[key] = game->key;
            ++keys;
        }
        if (keys == 0) {
            return fail(why, line, std::string(game->name) + " has no key");
        }
        if (std::feof(f)) {
            return true;
        }
    }
}

} // namespace

KeyMap default_key_map() {
    KeyMap m;
    for (int k = 0; k < SDLK_LAST; ++k) {
        m.game[k] = static_cast<SDLKey>(k);
    }
    return m;
}

bool keyboard_key_named(const char* name, SDLKey* key) {
    if (name[0] == '\0') {
        return false;
    }
    // The pad file's names first: its "Enter" is Return, where SDL's is the keypad's.
    for (int k = 1; k < SDLK_LAST; ++k) {
        const char* pad = pad_key_name(static_cast<SDLKey>(k));
        if (pad && strcasecmp(name, pad) == 0) {
            *key = static_cast<SDLKey>(k);
            return true;
        }
    }
    for (const GameKey& k : kKeypadNames) {
        if (strcasecmp(name, k.name) == 0) {
            *key = k.key;
            return true;
        }
    }
    for (int k = 1; k < SDLK_LAST; ++k) {
        const char* sdl = SDL_GetKeyName(static_cast<SDLKey>(k));
        if (sdl && std::strcmp(sdl, "unknown key") != 0 && same_name(name, sdl)) {
            *key = static_cast<SDLKey>(k);
            return true;
        }
    }
    return false;
}

bool read_key_settings(FILE* f, KeyMap* out, std::string* why) {
    *out = default_key_map();
    const size_t size = std::fread(file_bytes, 1, sizeof file_bytes, f);
    if (std::ferror(f)) {
        if (why) {
            *why = "cannot be read";
        }
        return false;
    }
    if (size > static_cast<size_t>(kKeySettingsMaxBytes)) {
        if (why) {
            *why = "larger than " + std::to_string(kKeySettingsMaxBytes) + " bytes";
        }
        return false;
    }
    // A name with a zero byte in it would read as its part before the zero.
    if (std::memchr(file_bytes, '\0', size)) {
        if (why) {
            *why = "holds a zero byte, which no text file has";
        }
        return false;
    }
    if (size == 0) {
        return true;
    }
    FILE* text = fmemopen(file_bytes, size, "r");
    if (!text) {
        if (why) {
            *why = "cannot be read";
        }
        return false;
    }
    KeyMap m = default_key_map();
    const bool ok = parse(text, &m, why);
    std::fclose(text);
    if (ok) {
        *out = m;
    }
    return ok;
}

const SDLKey* load_key_settings() {
    // Read whole within its limit, as every settings file is: a pipe or a device in its place is
    // no file at all, and an oversized file is not read.
    SettingsFile file("Keys.ini", static_cast<size_t>(kKeySettingsMaxBytes));
    if (file.report("every key keeps its own meaning") || !file.stream()) {
        return nullptr;
    }
    std::string why;
    if (!read_key_settings(file.stream(), &loaded, &why)) {
        std::fprintf(stderr, "korvessa: Keys.ini: %s; every key keeps its own meaning\n",
                     why.c_str());
        return nullptr;
    }
    return loaded.game;
}

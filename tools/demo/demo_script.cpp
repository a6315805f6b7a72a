/*
 * Turns the text of a demo script into the bytes of a demo file, and maps key names to key codes.
 * compile_demo_script reads the script one line at a time and keeps the tick length, the frame
 * count and the last held key set as it goes. Items go into a body buffer through the shared
 * `item` scratch array, and the header is put in front only after the whole script has compiled.
 * Each frame is a pair of clock runs followed by a key item. An event sits after the clock runs of
 * the frame that will take it.
 */
#include "demo_script.h"

#include "demo/format.h"
#include "app/startup.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {

struct NamedKey {
    const char* name;
    int code;
};

// These names are checked before any other rule, so they win over the letter, digit and number
// rules. ENTER and ESC are second names for the same keys.
const NamedKey kNamedKeys[] = {
    {"BACKSPACE", SDLK_BACKSPACE},
    {"TAB", SDLK_TAB},
    {"RETURN", SDLK_RETURN},
    {"ENTER", SDLK_RETURN},
    {"ESCAPE", SDLK_ESCAPE},
    {"ESC", SDLK_ESCAPE},
    {"SPACE", SDLK_SPACE},
    {"PLUS", SDLK_PLUS},
    {"MINUS", SDLK_MINUS},
    {"EQUALS", SDLK_EQUALS},
    {"PERIOD", SDLK_PERIOD},
    {"COMMA", SDLK_COMMA},
    {"UP", SDLK_UP},
    {"DOWN", SDLK_DOWN},
    {"LEFT", SDLK_LEFT},
    {"RIGHT", SDLK_RIGHT},
    {"LSHIFT", SDLK_LSHIFT},
    {"RSHIFT", SDLK_RSHIFT},
    {"LCTRL", SDLK_LCTRL},
    {"RCTRL", SDLK_RCTRL},
    {"LALT", SDLK_LALT},
    {"RALT", SDLK_RALT},
    {"KP_MINUS", SDLK_KP_MINUS},
    {"KP_PLUS", SDLK_KP_PLUS},
    {"KP_ENTER", SDLK_KP_ENTER},
    {"DELETE", SDLK_DELETE},
    {"PAUSE", SDLK_PAUSE},
};

std::string upper(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

// Accepts only plain decimal digits, with no sign or spaces. At most 9 digits are allowed, so
// strtol cannot overflow even a 32-bit long. An empty word, or a value above `max`, gives false,
// though `*out` is already written in the second case. Zero is accepted, so callers that need at
// least 1 check for it themselves.
bool parse_count(const std::string& word, long max, long* out) {
    if (word.empty() || word.size() > 9 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    *out = std::strtol(word.c_str(), nullptr, 10);
    return *out <= max;
}

} // namespace

// Tries the rules in order after folding case: table names, one letter, one digit, F with a
// number, KP with one digit, then a bare key number. The single-digit rule comes first, so "7"
// gives the 7 key's code and not key number 7. Only numbers of two or more digits are read as
// codes below kDemoKeyLimit.
int demo_key_code(const std::string& name) {
    const std::string n = upper(name);
    for (const NamedKey& k : kNamedKeys) {
        if (n == k.name) {
            return k.code;
        }
    }
    // Letters fold to the lower-case key codes, which relies on SDLK_a to SDLK_z being
    // consecutive: "q" and "Q" both give SDLK_a + 16.
    if (n.size() == 1 && n[0] >= 'A' && n[0] <= 'Z') {
        return SDLK_a + (n[0] - 'A');
    }
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') {
        return SDLK_0 + (n[0] - '0');
    }
    // Covers F1 to F15, so "f12" gives SDLK_F1 + 11. "F0", "F16" and "F1X" fail here, then fail
    // the key-number rule too because they start with a letter, and return -1.
    if (n.size() >= 2 && n[0] == 'F' && std::isdigit(static_cast<unsigned char>(n[1]))) {
        long f = 0;
        if (parse_count(n.substr(1), 15, &f) && f >= 1) {
            return SDLK_F1 + static_cast<int>(f) - 1;
        }
    }
    if (n.size() == 3 && n[0] == 'K' && n[1] == 'P' && n[2] >= '0' && n[2] <= '9') {
        return SDLK_KP0 + (n[2] - '0');
    }
    long code = 0;
    if (parse_count(n, static_cast<long>(kDemoKeyLimit) - 1, &code)) {
        return static_cast<int>(code);
    }
    return -1;
}

// `demo` is written only after every line has compiled. On failure it is left as it was and only
// `error` changes.
bool compile_demo_script(const std::string& text, std::vector<uint8_t>* demo, std::string* error) {
    constexpr uint32_t kSeedStart = 1000000;
    constexpr uint32_t kClockStart = 1000;
    constexpr long kMaxFrames = 10000000;

    DemoHeader header;
    header.flags = kDemoSyntheticTicks;
    // The number of milliseconds the clocks move each frame. A tick line can change it, even to 0,
    // but only before the first frame.
    long tick = 16;
    long frames = 0;
    std::vector<uint8_t> body;
    uint8_t item[kDemoMaxItem];
    // The previous values passed to each clock run; they are 0 before the first frame.
    uint32_t seed_prev = 0, clock_prev = 0;
    bool frame_open = false; // the ticks of the frame being filled have been written
    std::vector<uint16_t> last_keys;
    // Stays false until the first key item is written, so the first frame always carries a full
    // key list, even an empty one.
    bool any_keys = false;

    // Every encoder writes into the one `item` buffer and returns its length. put copies those
    // bytes into the body before the next encoder reuses the buffer.
    auto put = [&](size_t n) { body.insert(body.end(), item, item + n); };
    // Every frame's reads see one value per clock, a tick later than the frame before.
    auto open_frame = [&] {
        // An event line opens its frame early, so the frames line that follows reuses those clocks
        // and does not write a second pair.
        if (frame_open) {
            return;
        }
        // Example: with tick 16, frame 3 reads seed 1000048 and clock 1048.
        const uint32_t seed = kSeedStart + static_cast<uint32_t>(frames * tick);
        const uint32_t clock = kClockStart + static_cast<uint32_t>(frames * tick);
        put(put_demo_run(kTagSeedRun, seed_prev, seed, 0, item));
        put(put_demo_run(kTagClockRun, clock_prev, clock, 0, item));
        seed_prev = seed;
        clock_prev = clock;
        frame_open = true;
    };

    std::istringstream in(text);
    std::string line;
    int line_no = 0;
    auto fail = [&](const std::string& why) {
        *error = "line " + std::to_string(line_no) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++line_no;
        // A '#' anywhere ends the useful part of the line, so a key name cannot contain one.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::vector<std::string> w;
        std::string word;
        while (words >> word) {
            w.push_back(word);
        }
        if (w.empty()) {
            continue;
        }
        const std::string cmd = w[0];
        if (cmd == "size") {
            long width = 0, height = 0;
            if (w.size() != 3 || !parse_count(w[1], 65535, &width) ||
                !parse_count(w[2], 65535, &height) || width == 0 || height == 0) {
                return fail("size takes a width and a height");
            }
            // frame_open also catches an event line that came before any frames.
            if (frames > 0 || frame_open) {
                return fail("size must come before the first frame");
            }
            header.width = static_cast<uint16_t>(width);
            header.height = static_cast<uint16_t>(height);
            // The display mode the game picks for this width when it is given on its command line.
            const int res = res_index_for_width(static_cast<int>(width));
            // A negative index means the width has no match, and index 2 is used in its place.
            header.cur_res = static_cast<int16_t>(res >= 0 ? res : 2);
        } else if (cmd == "tick") {
            if (w.size() != 2 || !parse_count(w[1], 10000, &tick)) {
                return fail("tick takes a number of milliseconds up to 10000");
            }
            // An event before the first frame has already written clocks computed with the old
            // tick.
            if (frames > 0 || frame_open) {
                return fail("tick must come before the first frame");
            }
        } else if (cmd == "frames") {
            long n = 0;
            if (w.size() < 2 || w.size() > 3 || !parse_count(w[1], kMaxFrames, &n) || n == 0) {
                return fail("frames takes a count and, optionally, keys=NAME,NAME");
            }
            std::vector<uint16_t> keys;
            if (w.size() == 3) {
                if (w[2].compare(0, 5, "keys=") != 0) {
                    return fail("expected keys=NAME,NAME after the count");
                }
                std::istringstream names(w[2].substr(5));
                std::string name;
                // An empty name, as in "keys=A,,B", fails as unknown key ''. A bare "keys=" holds
                // no keys at all.
                while (std::getline(names, name, ',')) {
                    const int code = demo_key_code(name);
                    if (code < 0) {
                        return fail("unknown key '" + name + "'");
                    }
                    keys.push_back(static_cast<uint16_t>(code));
                }
                // Sorting and removing duplicates make "keys=LEFT,SPACE,left" the same set as
                // "keys=SPACE,LEFT", so the comparison with last_keys treats them as equal.
                std::sort(keys.begin(), keys.end());
                keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
            }
            if (frames + n > kMaxFrames) {
                return fail("more than " + std::to_string(kMaxFrames) + " frames");
            }
            for (long i = 0; i < n; ++i) {
                open_frame();
                // When a frame holds the same set as the frame before, a same-keys item is written
                // instead of the full list.
                if (any_keys && keys == last_keys) {
                    put(put_demo_same_keys(item));
                } else {
                    put(put_demo_keys(keys.data(), keys.size(), item));
                    last_keys = keys;
                    any_keys = true;
                }
                ++frames;
                // Closing the frame makes the next open_frame write clocks one tick later.
                frame_open = false;
            }
        } else if (cmd == "event" || cmd == "quit") {
            DemoEvent e;
            if (cmd == "quit" && w.size() == 1) {
                e.tag = kTagQuit;
            } else if (cmd == "event" && w.size() == 2 && w[1] == "quit") {
                e.tag = kTagQuit;
            } else if (cmd == "event" && w.size() == 3 && w[1] == "keydown") {
                const int code = demo_key_code(w[2]);
                if (code < 0) {
                    return fail("unknown key '" + w[2] + "'");
                }
                e.tag = kTagKeyDown;
                e.sym = static_cast<uint16_t>(code);
            } else {
                return fail("expected \"event keydown KEY\", \"event quit\" or \"quit\"");
            }
            // Several events in a row all go into the same frame, after its clock runs.
            open_frame();
            put(put_demo_event(e, item));
        } else {
            return fail("unknown command '" + cmd + "'");
        }
    }
    // The end of the last frame (its drawing reads the clocks too).
    open_frame();
    // `frames` counts only frames that have a key item; the final clock pair just written has no
    // key item.
    put(put_demo_end(static_cast<uint32_t>(frames), 0, item));

    // The header space is zero-filled and then written in place, so the body starts at
    // kDemoHeaderSize.
    demo->assign(kDemoHeaderSize, 0);
    put_demo_header(header, demo->data());
    demo->insert(demo->end(), body.begin(), body.end());
    return true;
}

#include "menu_harness.h"

#include "app/startup.h"
#include "engine/display.h"
#include "menu/menu.h"
#include "game/game_state.h"
#include "platform/input.h"
#include "platform/mixer.h"
#include "platform/sound_library.h"

#include "../platform/tiny_mod.h"
#include "../platform/wav_file.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <deque>
#include <string>

namespace menu_test {

namespace {

Script script_now;
Observer observer_now;
int frame_now = 0;
int loaded_frame = -1;
int frame_limit = 0;
bool overran = false;
std::deque<SDL_Event> queue;
Uint8 held_keys[SDLK_LAST];

// The input of the current frame is fetched once, at the menu's first read in that frame.
void load_frame() {
    if (loaded_frame == frame_now) {
        return;
    }
    loaded_frame = frame_now;
    FrameInput in;
    if (frame_now >= frame_limit) {
        overran = true;
        in = escape();
    } else {
        in = script_now(frame_now);
    }
    queue.insert(queue.end(), in.events.begin(), in.events.end());
    std::fill(std::begin(held_keys), std::end(held_keys), 0);
    for (SDLKey k : in.held) {
        held_keys[k] = 1;
    }
}

int scripted_poll(SDL_Event* event) {
    load_frame();
    if (queue.empty()) {
        return 0;
    }
    *event = queue.front();
    queue.pop_front();
    return 1;
}

Uint8* scripted_keys() {
    load_frame();
    return held_keys;
}

void on_present(SDL_Surface*) {
    if (observer_now) {
        observer_now(frame_now);
    }
    ++frame_now;
}

// A frame set of one or more frames, each a plain rectangle of its own colour.
void write_set(const test_support::TempDir& dir, const std::string& set, int w, int h,
               std::vector<Uint32> colours) {
    std::string info = "FILES: " + std::to_string(colours.size()) + "\n";
    for (size_t i = 0; i < colours.size(); ++i) {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        SDL_FillRect(s, nullptr, colours[i]);
        const std::string name = "f" + std::to_string(i) + ".bmp";
        dir.write(set + "/.keep", "");
        ASSERT_EQ(SDL_SaveBMP(s, (dir.path() + "/" + set + "/" + name).c_str()), 0);
        SDL_FreeSurface(s);
        info += name + " 20 255 0 255\n";
    }
    dir.write(set + "/info", info);
}

} // namespace

FrameInput hold(std::initializer_list<SDLKey> keys) {
    return FrameInput{{}, std::vector<SDLKey>(keys)};
}

SDL_Event key_down(SDLKey key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event quit_event() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

FrameInput escape() {
    return FrameInput{{key_down(SDLK_ESCAPE)}, {SDLK_ESCAPE}};
}

int run_menu(const Script& script, const Observer& observer, int limit) {
    script_now = script;
    observer_now = observer;
    frame_now = 0;
    loaded_frame = -1;
    frame_limit = limit;
    overran = false;
    queue.clear();
    const InputSource source{scripted_poll, scripted_keys};
    set_input_source(&source);
    set_present_hook(on_present);
    // The scripts count frames, not time: no frame waits for the clock here.
    const int pace = menu_frame_ms;
    menu_frame_ms = 0;
    Menu();
    menu_frame_ms = pace;
    set_present_hook(nullptr);
    set_input_source(nullptr);
    EXPECT_FALSE(overran) << "the menu was still running after " << limit << " frames";
    return frame_now;
}

int events_waiting() {
    return static_cast<int>(queue.size());
}

void write_menu_tree(const test_support::TempDir& dir) {
    dir.write("Options.ini", "a b 0 c d e 1 f g h 2 i j k 3");
    const char* plain[] = {"data/menu/title",   "data/menu/new",   "data/menu/snew",
                           "data/menu/load",    "data/menu/sload", "data/menu/option",
                           "data/menu/soption", "data/menu/quit",  "data/menu/squit"};
    int w = 40;
    for (const char* set : plain) {
        write_set(dir, set, w++, 8, {kGrey});
    }
    // The options screen's header and Back stand where the title and Quit stand, in colours of
    // their own, so that a picture shows which of the two was drawn.
    write_set(dir, "data/menu/option screen/header", 60, 8, {kHeaderColour});
    write_set(dir, "data/menu/option screen/mvol", kMusicLabelW, kMusicLabelH, {0x00C000});
    write_set(dir, "data/menu/option screen/svol", kSoundLabelW, kSoundLabelH, {0x00C000});
    write_set(dir, "data/menu/option screen/back", 61, 8, {kBackColour});
    // The ships: frame 0 red, frame 1 blue, so a picture that animates shows blue in time.
    write_set(dir, "data/pics/player/tl", 12, 6, {0xFF0000, 0x0000FF});
    write_set(dir, "data/pics/player/tr", 13, 6, {0xFF0000, 0x0000FF});

    dir.write("data/font/font.ini", "256");
    dir.write("data/font/font.raw", std::string(256 * 256, '\xFF'));
    dir.write("data/font/font.dat", std::string(256, static_cast<char>(kFontAdvance)));

    dir.write("data/sound/gun1.wav", wav_file::constant_wav(32000, 1, 16, 3200, {1000}));
    // Each song titled with its file's name, so that a test can tell which file plays.
    for (const char* song : {"testflight.xm", "Interception.xm", "Boss.xm", "Shipselect.mod",
                             "Menu.it", "Credits.it"}) {
        dir.write(std::string("data/music/") + song,
                  tiny_mod::with_title(tiny_mod::make_busy_mod(4), song));
    }
}

void start_game() {
    char name[] = "korvessa";
    char* argv[] = {name, nullptr};
    // Missing flight pictures are reported on standard output; the menu does not need them.
    testing::internal::CaptureStdout();
    start_up(1, argv);
    testing::internal::GetCapturedStdout();
}

Uint32 screen_rgb(int px, int py) {
    SDL_LockSurface(screen);
    const Uint8* row = static_cast<const Uint8*>(screen->pixels) + py * screen->pitch;
    Uint32 value = reinterpret_cast<const Uint32*>(row)[px];
    SDL_UnlockSurface(screen);
    Uint8 r, g, b;
    SDL_GetRGB(value, screen->format, &r, &g, &b);
    return (static_cast<Uint32>(r) << 16) | (static_cast<Uint32>(g) << 8) | b;
}

std::vector<std::string> playing_songs() {
    std::vector<std::string> titles;
    for (FMUSIC_MODULE* s : song) {
        if (FMUSIC_IsPlaying(s)) {
            const char* t = openmpt_module_get_metadata(s->mod, "title");
            titles.push_back(t ? t : "");
            openmpt_free_string(t);
        }
    }
    return titles;
}

int playing_channels() {
    int n = 0;
    for (int c = 0; c < 64; ++c) {
        n += FSOUND_IsPlaying(c) ? 1 : 0;
    }
    return n;
}

} // namespace menu_test

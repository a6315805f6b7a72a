// The player's own keys at the input seam: a table turns the keyboard's keys into the game's in
// the events and in the held keys, on SDL's own path only. The keyboard here is SDL's: key
// events pushed into its queue, and held keys set in its own key array, as its driver sets them.
#include "platform/input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class KeyboardMap : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        display = SDL_SetVideoMode(64, 48, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
        ASSERT_NE(display, nullptr) << SDL_GetError();
        for (int k = 0; k < SDLK_LAST; ++k) {
            table[k] = static_cast<SDLKey>(k);
        }
        table[SDLK_a] = SDLK_SPACE;
        table[SDLK_LCTRL] = SDLK_SPACE;
        table[SDLK_q] = SDLK_ESCAPE;
        table[SDLK_d] = SDLK_f; // the two test keys the other way round
        table[SDLK_f] = SDLK_d;
    }
    void TearDown() override {
        set_keyboard_map(nullptr);
        set_input_source(nullptr);
        std::memset(SDL_GetKeyState(nullptr), 0, SDLK_LAST);
        SDL_Quit();
    }

    static void push_key(Uint8 type, SDLKey key, Uint16 unicode = 0, SDLMod mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.unicode = unicode;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    }
    static void hold(SDLKey key, bool held = true) { SDL_GetKeyState(nullptr)[key] = held; }

    // The keys the game sees held, in order.
    static std::vector<int> held() {
        const Uint8* keys = input_key_state();
        std::vector<int> out;
        for (int k = 0; k < SDLK_LAST; ++k) {
            if (keys[k]) {
                out.push_back(k);
            }
        }
        return out;
    }

    SDL_Surface* display = nullptr;
    SDLKey table[SDLK_LAST];
};

TEST_F(KeyboardMap, KeyEventsBecomeTheGameKeysTheirModifiersAndTextKept) {
    set_keyboard_map(table);
    push_key(SDL_KEYDOWN, SDLK_a, 'a', KMOD_LSHIFT);
    push_key(SDL_KEYUP, SDLK_a);
    push_key(SDL_KEYDOWN, SDLK_b, 'b');
    push_key(SDL_KEYDOWN, SDLK_q);
    push_key(SDL_KEYDOWN, SDLK_d);
    const struct {
        Uint8 type;
        SDLKey sym;
    } expected[] = {{SDL_KEYDOWN, SDLK_SPACE},
                    {SDL_KEYUP, SDLK_SPACE},
                    {SDL_KEYDOWN, SDLK_b},
                    {SDL_KEYDOWN, SDLK_ESCAPE},
                    {SDL_KEYDOWN, SDLK_f}};
    SDL_Event e;
    for (const auto& x : expected) {
        ASSERT_EQ(input_poll_event(&e), 1);
        EXPECT_EQ(e.type, x.type);
        EXPECT_EQ(e.key.keysym.sym, x.sym);
        if (x.sym == SDLK_SPACE && x.type == SDL_KEYDOWN) {
            EXPECT_EQ(e.key.keysym.unicode, 'a');
            EXPECT_EQ(e.key.keysym.mod, KMOD_LSHIFT);
        }
    }
    EXPECT_EQ(input_poll_event(&e), 0);
}

TEST_F(KeyboardMap, HeldKeysBecomeTheGameKeysFrameByFrame) {
    set_keyboard_map(table);
    hold(SDLK_a);
    hold(SDLK_b);
    hold(SDLK_d);
    EXPECT_EQ(held(), (std::vector<int>{SDLK_SPACE, SDLK_b, SDLK_f}));
    // Two keyboard keys for one game key: it stays held while either is.
    hold(SDLK_LCTRL);
    hold(SDLK_a, false);
    EXPECT_EQ(held(), (std::vector<int>{SDLK_SPACE, SDLK_b, SDLK_f}));
    hold(SDLK_LCTRL, false);
    hold(SDLK_d, false);
    hold(SDLK_f);
    EXPECT_EQ(held(), (std::vector<int>{SDLK_b, SDLK_d}));
    hold(SDLK_b, false);
    hold(SDLK_f, false);
    EXPECT_TRUE(held().empty());
}

TEST_F(KeyboardMap, WithoutATableTheKeysAreSDLsOwn) {
    hold(SDLK_a);
    EXPECT_EQ(input_key_state(), SDL_GetKeyState(nullptr));
    EXPECT_EQ(held(), std::vector<int>{SDLK_a});
    push_key(SDL_KEYDOWN, SDLK_q);
    SDL_Event e;
    ASSERT_EQ(input_poll_event(&e), 1);
    EXPECT_EQ(e.key.keysym.sym, SDLK_q);

    // Put back after a table: the same.
    set_keyboard_map(table);
    EXPECT_EQ(held(), std::vector<int>{SDLK_SPACE});
    set_keyboard_map(nullptr);
    EXPECT_EQ(input_key_state(), SDL_GetKeyState(nullptr));
}

// F11 is the platform's, before any table: even one that gives it away switches the display.
TEST_F(KeyboardMap, F11IsTakenBeforeTheTable) {
    table[SDLK_F11] = SDLK_SPACE;
    set_keyboard_map(table);
    push_key(SDL_KEYDOWN, SDLK_F11);
    push_key(SDL_KEYUP, SDLK_F11);
    SDL_Event e;
    EXPECT_EQ(input_poll_event(&e), 0);
    EXPECT_NE(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN, 0u);
}

// A demo being played (or a test's source) gives the game's keys already: the table leaves
// them alone, so a demo recorded with a table plays the same with or without one.
Uint8 source_keys[SDLK_LAST];
int source_events = 0;
int source_poll(SDL_Event* e) {
    if (source_events == 0) {
        return 0;
    }
    --source_events;
    *e = SDL_Event{};
    e->type = SDL_KEYDOWN;
    e->key.keysym.sym = SDLK_a;
    return 1;
}
Uint8* source_key_state() {
    return source_keys;
}

TEST_F(KeyboardMap, AnInstalledSourceIsNotTranslated) {
    set_keyboard_map(table);
    const InputSource source = {source_poll, source_key_state};
    set_input_source(&source);
    source_keys[SDLK_a] = 1;
    source_events = 1;
    hold(SDLK_q); // the machine's keyboard, not read while a source is installed
    SDL_Event e;
    ASSERT_EQ(input_poll_event(&e), 1);
    EXPECT_EQ(e.key.keysym.sym, SDLK_a);
    EXPECT_EQ(held(), std::vector<int>{SDLK_a});
    // While the machine's own path, which a recorder reads, is translated.
    const Uint8* machine = machine_key_state();
    EXPECT_TRUE(machine[SDLK_ESCAPE]);
    EXPECT_FALSE(machine[SDLK_q]);
}

} // namespace

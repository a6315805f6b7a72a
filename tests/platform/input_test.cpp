/*
 * Drives input_poll_event through SDL's event queue on a small windowed display: tests push key
 * events with SDL_PushEvent, then poll and compare what comes out. F11 toggles full screen and is
 * swallowed, while the display surface stays the same object; the other keys tried pass through as
 * both their down and up events. An installed InputSource replaces the SDL queue, and an F11 from
 * it is handed on without touching the display mode. TearDown clears any installed source so the
 * next test reads from SDL again.
 */
#include "platform/input.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A small window on the dummy video driver; F11 works on it as on a desktop.
class FullScreenKey : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        display = SDL_SetVideoMode(64, 48, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
        ASSERT_NE(display, nullptr) << SDL_GetError();
        // Each test starts windowed, so a later full_screen() of true can only come from F11.
        ASSERT_EQ(display->flags & SDL_FULLSCREEN, 0u);
    }
    void TearDown() override {
        // Clearing here means an InputSource set by one test does not reach the next.
        set_input_source(nullptr);
        SDL_Quit();
    }

    static void push_key(Uint8 type, SDLKey key) {
        SDL_Event e{};
        e.type = type;
        // Both the union's type and key.type are set, so whichever of them the reader looks at
        // agrees.
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    }
    static void press(SDLKey key) {
        push_key(SDL_KEYDOWN, key);
        push_key(SDL_KEYUP, key);
    }
    bool full_screen() const { return (SDL_GetVideoSurface()->flags & SDL_FULLSCREEN) != 0; }

    SDL_Surface* display = nullptr;
};

TEST_F(FullScreenKey, F11SwitchesToFullScreenAndBackKeepingTheDisplaySurface) {
    void* pixels = display->pixels;
    press(SDLK_F11);
    SDL_Event e;
    // Both the down and the up event of F11 are consumed, so the game is handed nothing.
    EXPECT_EQ(input_poll_event(&e), 0);
    EXPECT_TRUE(full_screen());
    // Every sprite holds this surface: the switch must not replace it or its pixels.
    EXPECT_EQ(SDL_GetVideoSurface(), display);
    EXPECT_EQ(display->pixels, pixels);

    press(SDLK_F11);
    EXPECT_EQ(input_poll_event(&e), 0);
    EXPECT_FALSE(full_screen());
    EXPECT_EQ(SDL_GetVideoSurface(), display);
}

TEST_F(FullScreenKey, TheGameSeesTheEventsAroundF11InTheirOrderButNeverF11Itself) {
    push_key(SDL_KEYDOWN, SDLK_a);
    press(SDLK_F11);
    push_key(SDL_KEYDOWN, SDLK_ESCAPE);
    SDL_Event e;
    ASSERT_EQ(input_poll_event(&e), 1);
    EXPECT_EQ(e.type, SDL_KEYDOWN);
    EXPECT_EQ(e.key.keysym.sym, SDLK_a);
    ASSERT_EQ(input_poll_event(&e), 1);
    EXPECT_EQ(e.type, SDL_KEYDOWN);
    EXPECT_EQ(e.key.keysym.sym, SDLK_ESCAPE);
    // The key-up of F11 is swallowed as well, leaving only the a and Escape key-downs.
    EXPECT_EQ(input_poll_event(&e), 0);
    EXPECT_TRUE(full_screen());
}

struct KeyCase {
    const char* name;
    SDLKey key;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class OtherKeys : public FullScreenKey, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(OtherKeys, PassThroughAndLeaveTheDisplayModeAlone) {
    press(GetParam().key);
    SDL_Event e;
    ASSERT_EQ(input_poll_event(&e), 1);
    EXPECT_EQ(e.type, SDL_KEYDOWN);
    EXPECT_EQ(e.key.keysym.sym, GetParam().key);
    ASSERT_EQ(input_poll_event(&e), 1);
    EXPECT_EQ(e.type, SDL_KEYUP);
    EXPECT_EQ(input_poll_event(&e), 0);
    EXPECT_FALSE(full_screen());
}

INSTANTIATE_TEST_SUITE_P(Keys, OtherKeys,
                         ::testing::Values(KeyCase{"F1", SDLK_F1}, KeyCase{"F2", SDLK_F2},
                                           KeyCase{"F10", SDLK_F10}, KeyCase{"F12", SDLK_F12},
                                           KeyCase{"Escape", SDLK_ESCAPE},
                                           KeyCase{"Return", SDLK_RETURN}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

// A replayed or scripted source is the game's input as recorded: F11 in it is handed on, and the
// display mode is not touched.
int scripted_f11(SDL_Event* event) {
    // Static count: the source hands out one F11 per process, then reports no more events.
    static int left = 1;
    if (left == 0) {
        return 0;
    }
    --left;
    *event = SDL_Event{};
    event->type = SDL_KEYDOWN;
    event->key.keysym.sym = SDLK_F11;
    return 1;
}

TEST_F(FullScreenKey, AnInstalledSourceIsHandedOnUntouched) {
    const InputSource source = {scripted_f11, nullptr};
    set_input_source(&source);
    SDL_Event e;
    ASSERT_EQ(input_poll_event(&e), 1);
    EXPECT_EQ(e.key.keysym.sym, SDLK_F11);
    EXPECT_FALSE(full_screen());
}

} // namespace

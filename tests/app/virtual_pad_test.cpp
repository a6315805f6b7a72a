// The pad through SDL itself. Our SDL 1.2 is a layer over the SDL 2 library, which can make a
// virtual joystick: one is attached before the game starts up, the start-up opens it as the first
// joystick, and its stick and buttons, set through SDL 2, drive a flight frame through SDL 1.2's
// joystick calls. Pulling it out lets go of every key.
#include "app/startup.h"
#include "game/game_state.h"
#include "game/pad_settings.h"
#include "flight/speed.h"
#include "menu/menu.h"
#include "platform/input.h"
#include "platform/joystick.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

using test_support::TempDir;

namespace {

// The few calls of the SDL 2 library this test needs, declared here: its header would clash with
// SDL 1.2's, and the library's calls keep their form for its whole major version.
struct Sdl2 {
    void* library = nullptr;
    int (*attach_virtual)(int type, int axes, int buttons, int hats) = nullptr;
    int (*detach_virtual)(int device_index) = nullptr;
    void* (*open)(int device_index) = nullptr;
    int (*set_axis)(void* joystick, int axis, Sint16 value) = nullptr;
    int (*set_button)(void* joystick, int button, Uint8 value) = nullptr;
    int (*init_subsystem)(Uint32 flags) = nullptr;
    const char* (*error)() = nullptr;

    // A virtual joystick with a name and a maker, as SDL 2 describes one (version 1 of the
    // description).
    struct Description {
        Uint16 version = 1, type = 0, axes = 0, buttons = 0, hats = 0, vendor = 0, product = 0,
               padding = 0;
        Uint32 button_mask = 0, axis_mask = 0;
        const char* name = nullptr;
        void* userdata = nullptr;
        void* calls[6] = {};
    };
    int (*attach_described)(const Description* description) = nullptr;

    template <typename F> bool find(F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(library, name));
        return f != nullptr;
    }
    bool load() {
        library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        return library && find(attach_virtual, "SDL_JoystickAttachVirtual") &&
               find(detach_virtual, "SDL_JoystickDetachVirtual") &&
               find(open, "SDL_JoystickOpen") && find(set_axis, "SDL_JoystickSetVirtualAxis") &&
               find(set_button, "SDL_JoystickSetVirtualButton") && find(error, "SDL_GetError") &&
               find(init_subsystem, "SDL_InitSubSystem") &&
               find(attach_described, "SDL_JoystickAttachVirtualEx");
    }
};

// Each case: SDL 2 found (or the case skipped), a working directory of its own with the options
// the cases share, and the virtual pads it attaches.
class VirtualPad : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!sdl2.load()) {
            GTEST_SKIP() << "no SDL 2 library with virtual joysticks under SDL 1.2 here";
        }
        // The dummy display never has the keyboard's focus, and SDL 2 ignores a pad's pushes in
        // a program without it unless told otherwise.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        dir.write("Options.ini", "Frame delay 0\nBushwhacker 1\nHydra 2\nSonica 3\n");
    }

    // A virtual joystick attached and opened through SDL 2; null (and the case failed) when SDL 2
    // refuses. `device` receives its index, for pulling it out again.
    void* attach(int axes, int buttons, int hats, int* device = nullptr) {
        const int index = sdl2.attach_virtual(0, axes, buttons, hats);
        if (device) {
            *device = index;
        }
        if (index < 0) {
            ADD_FAILURE() << "attach: " << sdl2.error();
            return nullptr;
        }
        void* handle = sdl2.open(index);
        if (!handle) {
            ADD_FAILURE() << "open: " << sdl2.error();
        }
        return handle;
    }

    void start_game() {
        char name[] = "korvessa";
        char* argv[] = {name, nullptr};
        start_up(1, argv);
    }

    Sdl2 sdl2;
    TempDir dir;
};

TEST_F(VirtualPad, DrivesAFlightFrameThroughSDL) {
    int device = -1;
    void* handle = attach(4, 10, 1, &device);
    ASSERT_NE(handle, nullptr);

    dir.write("speed.ini", "4 5 6 7\n");
    start_game();
    ASSERT_EQ(SDL_NumJoysticks(), 1) << "SDL 1.2 does not see the virtual pad";
    ASSERT_EQ(reg_move_right, 7);

    // A frame at rest first: the pad is there and holds nothing.
    EXPECT_FALSE(run_flight_frame());
    const float x0 = x, y0 = y;
    EXPECT_EQ(Weap, 0);

    // The stick fully right (the boost, 8 more) and Y, the Hydra.
    ASSERT_EQ(sdl2.set_axis(handle, 0, 32767), 0) << sdl2.error();
    ASSERT_EQ(sdl2.set_button(handle, 3, 1), 0) << sdl2.error();
    EXPECT_FALSE(run_flight_frame());
    EXPECT_FLOAT_EQ(x, x0 + 7 + 8);
    EXPECT_FLOAT_EQ(y, y0);
    EXPECT_EQ(Weap, 1);

    // Held on: the same again.
    EXPECT_FALSE(run_flight_frame());
    EXPECT_FLOAT_EQ(x, x0 + 2 * (7 + 8));

    // Pulled out while held: nothing moves any more.
    ASSERT_EQ(sdl2.detach_virtual(device), 0) << sdl2.error();
    EXPECT_FALSE(run_flight_frame());
    EXPECT_FALSE(run_flight_frame());
    EXPECT_FLOAT_EQ(x, x0 + 2 * (7 + 8));
    const Uint8* keys = SDL_GetKeyState(nullptr);
    EXPECT_FALSE(keys[SDLK_RIGHT]);
}

// Start in flight is F2: the flight frame is not drawn and the menu is asked for.
TEST_F(VirtualPad, StartAsksForTheMenu) {
    void* handle = attach(2, 10, 0);
    ASSERT_NE(handle, nullptr);
    start_game();
    EXPECT_FALSE(run_flight_frame());
    ASSERT_EQ(sdl2.set_button(handle, 7, 1), 0) << sdl2.error();
    EXPECT_TRUE(run_flight_frame());
}

// One frame of input as the menu or the flight takes it: the events, then the key snapshot.
const Uint8* input_frame(PadScreen screen) {
    set_pad_screen(screen);
    SDL_Event e;
    while (input_poll_event(&e)) {
    }
    return input_key_state();
}

// SDL 1.2 counts its joysticks only when its joystick part starts. A pad plugged in after the
// start-up is found on the menu, where the joysticks are looked for again every two seconds or
// so; never in flight, where the look could cost a frame.
TEST_F(VirtualPad, APadPluggedInLaterIsTakenUpOnTheMenuOnly) {
    // SDL 2's joystick part kept running by the test, as a desktop keeps its devices: otherwise
    // the look closes it, and with it every virtual pad.
    ASSERT_EQ(sdl2.init_subsystem(SDL_INIT_JOYSTICK), 0) << sdl2.error();
    start_game();
    ASSERT_EQ(SDL_NumJoysticks(), 0);

    void* handle = attach(2, 10, 0);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(sdl2.set_button(handle, 0, 1), 0) << sdl2.error();

    for (int f = 0; f < 300; ++f) {
        ASSERT_FALSE(input_frame(PadScreen::kFlight)[SDLK_SPACE]) << f;
    }
    EXPECT_EQ(SDL_NumJoysticks(), 0) << "looked for joysticks in flight";

    // On the menu it is found within 120 frames.
    int frames = 0;
    ASSERT_EQ(sdl2.set_button(handle, 0, 0), 0) << sdl2.error();
    while (SDL_NumJoysticks() == 0 && frames < 200) {
        input_frame(PadScreen::kMenu);
        ++frames;
    }
    EXPECT_EQ(SDL_NumJoysticks(), 1);
    EXPECT_LE(frames, 120);
    // And it works, once seen at rest: A is Enter on the menu.
    EXPECT_FALSE(input_frame(PadScreen::kMenu)[SDLK_RETURN]);
    ASSERT_EQ(sdl2.set_button(handle, 0, 1), 0) << sdl2.error();
    EXPECT_TRUE(input_frame(PadScreen::kMenu)[SDLK_RETURN]);
}

// A pad at rest in the player's hands on the title menu: opened once at the start, and never
// closed, nor SDL's joystick part restarted, however long it rests. SDL 2's joystick part is not
// kept running by the test: a restart would close it, and with it the virtual pad, which must
// still answer after the wait.
TEST_F(VirtualPad, APadAtRestOnTheMenuIsOpenedOnceAndNeverClosed) {
    void* handle = attach(2, 10, 1);
    ASSERT_NE(handle, nullptr);
    const PadDeviceCounts before = pad_device_counts();
    unsetenv("SDL_JOYSTICK_HIDAPI");
    start_game();
    // SDL 2 was asked to leave pads to Linux's driver.
    ASSERT_NE(std::getenv("SDL_JOYSTICK_HIDAPI"), nullptr);
    EXPECT_STREQ(std::getenv("SDL_JOYSTICK_HIDAPI"), "0");
    for (int f = 0; f < 600; ++f) {
        ASSERT_FALSE(input_frame(f < 300 ? PadScreen::kMenu : PadScreen::kOptions)[SDLK_RETURN])
            << f;
    }
    const PadDeviceCounts after = pad_device_counts();
    EXPECT_EQ(after.opens - before.opens, 1);
    EXPECT_EQ(after.restarts - before.restarts, 0);
    // The same pad, still open, answers: A is Enter on the menu.
    ASSERT_EQ(sdl2.set_button(handle, 0, 1), 0) << sdl2.error();
    EXPECT_TRUE(input_frame(PadScreen::kMenu)[SDLK_RETURN]);
}

// The keyboard's Enter, pressed on frame `enter_at` of the menu, joined to the machine's keys.
int menu_frames = 0;
int enter_at = -1;
Uint8 with_enter[SDLK_LAST];
Uint8* keys_and_enter() {
    const Uint8* machine = machine_key_state();
    std::memcpy(with_enter, machine, sizeof with_enter);
    if (menu_frames++ == enter_at) {
        with_enter[SDLK_RETURN] = 1;
    }
    return with_enter;
}

// A device plugged in before the start whose axis 1 rests at its far end (a pedal, a throttle):
// it walks no cursor, so the keyboard's Enter on New game starts the game, and in flight it holds
// nothing either.
TEST_F(VirtualPad, AnAxisRestingAtItsEndLeavesTheGameToTheKeyboard) {
    void* handle = attach(3, 4, 1);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(sdl2.set_axis(handle, 1, 32767), 0) << sdl2.error();
    dir.write("speed.ini", "4 5 6 7\n");
    start_game();
    ASSERT_EQ(SDL_NumJoysticks(), 1);

    menu_frames = 0;
    enter_at = 120;
    const InputSource keyboard = {machine_poll_event, keys_and_enter};
    set_input_source(&keyboard);
    const int pace = menu_frame_ms;
    menu_frame_ms = 0;
    menu_cur = 0;
    done = 1;
    Menu();
    menu_frame_ms = pace;
    EXPECT_EQ(menu_frames, enter_at + 1) << "the menu did not end at the keyboard's Enter";
    EXPECT_EQ(menu_cur, 0) << "the resting axis walked the cursor";
    EXPECT_EQ(done, 0) << "Enter on New game did not start the game";

    // In flight the axis is still at its end, and the ship stays where it is.
    enter_at = -1;
    const float x0 = x, y0 = y;
    for (int f = 0; f < 30; ++f) {
        EXPECT_FALSE(run_flight_frame());
    }
    EXPECT_FLOAT_EQ(x, x0);
    EXPECT_FLOAT_EQ(y, y0);
    // The other controls are the player's: the stick across still steers.
    ASSERT_EQ(sdl2.set_axis(handle, 0, 32767), 0) << sdl2.error();
    EXPECT_FALSE(run_flight_frame());
    EXPECT_FLOAT_EQ(x, x0 + 7);
    set_input_source(nullptr);
}

// The start-up reads Gamepad.ini and the game then plays with it: the stick on the axes the file
// names, a button with the key the file gives it.
TEST_F(VirtualPad, TheGameMovesAsGamepadIniSays) {
    void* handle = attach(4, 12, 1);
    ASSERT_NE(handle, nullptr);
    dir.write("speed.ini", "4 5 6 7\n");
    dir.write("Gamepad.ini", "Stick across axis 2\nStick down axis 3\nDead zone 8000\n"
                             "Full push 32768\nButton 9 menu none flight 4\n"
                             "Button 3 menu none flight none\n");
    start_game();
    ASSERT_EQ(reg_move_down, 5);
    EXPECT_FALSE(run_flight_frame());
    const float x0 = x, y0 = y;

    // The default stick's axes and Y (the Hydra by default) do nothing now.
    ASSERT_EQ(sdl2.set_axis(handle, 0, 32767), 0) << sdl2.error();
    ASSERT_EQ(sdl2.set_axis(handle, 1, 32767), 0) << sdl2.error();
    ASSERT_EQ(sdl2.set_button(handle, 3, 1), 0) << sdl2.error();
    EXPECT_FALSE(run_flight_frame());
    EXPECT_FLOAT_EQ(x, x0);
    EXPECT_FLOAT_EQ(y, y0);
    EXPECT_EQ(Weap, 0);

    // Axis 3 fully down: down, and no boost (the file's full push is never).
    ASSERT_EQ(sdl2.set_axis(handle, 3, 32767), 0) << sdl2.error();
    ASSERT_EQ(sdl2.set_button(handle, 9, 1), 0) << sdl2.error();
    EXPECT_FALSE(run_flight_frame());
    EXPECT_FLOAT_EQ(y, y0 + 5);
    EXPECT_FLOAT_EQ(x, x0);
    EXPECT_EQ(Weap, 3) << "button 9 did not choose the Sonica";
}

// Only the first joystick is the pad: a second one's buttons choose no weapon and fire nothing.
TEST_F(VirtualPad, ASecondJoysticksButtonsAreNotThePads) {
    void* pad = attach(2, 10, 1);
    ASSERT_NE(pad, nullptr);
    void* other = attach(2, 10, 1);
    ASSERT_NE(other, nullptr);
    start_game();
    ASSERT_EQ(SDL_NumJoysticks(), 2);
    // The second is opened as well, so SDL 1.2 sends its events too.
    SDL_Joystick* second_joystick = SDL_JoystickOpen(1);
    ASSERT_NE(second_joystick, nullptr);
    EXPECT_FALSE(run_flight_frame());

    for (int button : {0, 1, 3}) {
        ASSERT_EQ(sdl2.set_button(other, button, 1), 0) << sdl2.error();
        EXPECT_FALSE(run_flight_frame());
        EXPECT_FALSE(input_frame(PadScreen::kFlight)[SDLK_SPACE]) << button;
        ASSERT_EQ(sdl2.set_button(other, button, 0), 0) << sdl2.error();
    }
    EXPECT_EQ(Weap, 0);
    ASSERT_EQ(sdl2.set_button(pad, 3, 1), 0) << sdl2.error();
    EXPECT_FALSE(run_flight_frame());
    EXPECT_EQ(Weap, 1);
}

// A PlayStation 4 pad as Linux's driver numbers it (cross 0, circle 1, triangle 2, square 3, L1 4,
// R1 5, L2 6, R2 7, Share 8, Options 9): told by its name, its buttons play where the table puts
// them, the Xbox pad's places.
TEST_F(VirtualPad, APlayStationPadPlaysAsTheTableSays) {
    Sdl2::Description d;
    d.axes = 6;
    d.buttons = 13;
    d.hats = 1;
    d.vendor = 0x054c;
    d.product = 0x09cc;
    d.name = "PS4 Controller";
    const int device = sdl2.attach_described(&d);
    ASSERT_GE(device, 0) << sdl2.error();
    void* handle = sdl2.open(device);
    ASSERT_NE(handle, nullptr) << sdl2.error();
    start_game();
    ASSERT_STREQ(SDL_JoystickName(0), "PS4 Controller");
    EXPECT_FALSE(run_flight_frame());

    // Each button pressed and let go again; the weapon it chose, or -1 for none.
    struct Press {
        int button;
        int weapon;
    };
    const Press kPresses[] = {{2, 1},  // triangle, the top button: the Hydra, as Y
                              {3, 0},  // square, the left one: the autocannon, as X
                              {1, 2},  // circle, the right one: the Bushwhacker, as B
                              {4, 3},  // L1: the Sonica
                              {8, 3},  // Share: nothing
                              {6, 3}}; // L2: nothing
    for (const Press& p : kPresses) {
        ASSERT_EQ(sdl2.set_button(handle, p.button, 1), 0) << sdl2.error();
        EXPECT_FALSE(run_flight_frame()) << "button " << p.button;
        EXPECT_EQ(Weap, p.weapon) << "button " << p.button;
        ASSERT_EQ(sdl2.set_button(handle, p.button, 0), 0) << sdl2.error();
        EXPECT_FALSE(run_flight_frame()) << "button " << p.button;
    }
    // R2 is not Start; Options is.
    ASSERT_EQ(sdl2.set_button(handle, 7, 1), 0) << sdl2.error();
    EXPECT_FALSE(run_flight_frame());
    ASSERT_EQ(sdl2.set_button(handle, 9, 1), 0) << sdl2.error();
    EXPECT_TRUE(run_flight_frame());
}

} // namespace

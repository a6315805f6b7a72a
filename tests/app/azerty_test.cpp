// A French (AZERTY) keyboard types & é " ' on the number row without Shift, and the digits only
// with it. The game still gets the keys 1 to 4 for those four keys as they are, so they choose
// the weapons: SDL names the number row's keys by their digits whatever the layout, and gives
// the typed character beside it. Checked on a real X server (Xvfb) with the French layout
// loaded, each key held down and let go through XTEST (xdotool), by its key code, as a keyboard
// presses it; the game's input step then chooses the weapon from the held keys.
//
// The X server runs with -noreset: an X server resets itself when its last client goes, and a
// reset loads the default layout again, so a layout set while no other client is connected
// would be gone at once.
#include "flight/controls.h"
#include "game/game_state.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool have(const char* tool) {
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// An Xvfb of the test's own; its display number, or -1. The server writes the number into a
// file once it takes clients, and the test reads it from there.
struct Xvfb {
    pid_t pid = -1;
    int display = -1;
    Xvfb() {
        char path[] = "/tmp/korvessa-azerty-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0) {
            return;
        }
        unlink(path);
        pid = fork();
        if (pid == 0) {
            const std::string number_fd = std::to_string(fd);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", number_fd.c_str(), "-noreset", "-nolisten", "tcp",
                   "-screen", "0", "320x240x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Thirty seconds at most for the server to come up, or to end.
        for (int i = 0; i < 300 && display < 0; ++i) {
            char buf[16] = {};
            const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
            if (n > 0 && buf[n - 1] == '\n') {
                display = std::atoi(buf);
            } else if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                break;
            } else {
                usleep(100 * 1000);
            }
        }
        close(fd);
    }
    ~Xvfb() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Waits for the next key event of `type` (the X server delivers it on its own time; the wait
// is for it to come at all, not a measure of anything).
bool next_key_event(Uint8 type, SDL_Event* out) {
    for (int i = 0; i < 3000; ++i) {
        while (SDL_PollEvent(out)) {
            if (out->type == type) {
                return true;
            }
        }
        SDL_Delay(10);
    }
    return false;
}

TEST(Azerty, TheNumberRowChoosesTheWeaponsWithoutShift) {
    for (const char* tool : {"Xvfb", "setxkbmap", "xdotool"}) {
        if (!have(tool)) {
            GTEST_SKIP() << tool << " is missing (scripts/setup --test)";
        }
    }
    Xvfb x;
    ASSERT_GE(x.display, 0) << "Xvfb did not start";
    const std::string display = ":" + std::to_string(x.display);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // The server names its display a moment before it answers on it: the layout is tried
    // again until it is taken (for ten seconds at most).
    const std::string layout = "setxkbmap -display " + display + " fr 2>/dev/null";
    int tries = 0;
    while (std::system(layout.c_str()) != 0 && ++tries < 100) {
        usleep(100 * 1000);
    }
    ASSERT_LT(tries, 100) << "the French layout could not be loaded";

    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    screen = SDL_SetVideoMode(64, 48, 32, 0);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    SDL_EnableUNICODE(1);
    // The pointer on the window: without a window manager the keys go where the pointer is.
    ASSERT_EQ(std::system(("xdotool mousemove 10 10 >/dev/null 2>&1; true")), 0);

    struct Row {
        int keycode; // the X key codes of the number row's keys 1 to 4
        Uint16 typed;
        SDLKey key;
        int weapon;
    };
    const Row rows[] = {{11, 0xE9, SDLK_2, 1}, // é: the Hydra
                        {12, '"', SDLK_3, 2},  // ": the Bushwhacker
                        {13, '\'', SDLK_4, 3}, // ': the Sonica
                        {10, '&', SDLK_1, 0}}; // &: the autocannon
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keycode);
        const std::string code = std::to_string(r.keycode);
        ASSERT_EQ(std::system(("xdotool keydown " + code).c_str()), 0);
        SDL_Event e;
        ASSERT_TRUE(next_key_event(SDL_KEYDOWN, &e)) << "no key event from the X server";
        // The French layout is loaded: the key types its French character...
        EXPECT_EQ(e.key.keysym.unicode, r.typed);
        // ... and is the digit's key to the game, held while it is down.
        EXPECT_EQ(e.key.keysym.sym, r.key);
        EXPECT_FALSE(e.key.keysym.mod & KMOD_SHIFT);
        EXPECT_TRUE(SDL_GetKeyState(nullptr)[r.key]);
        EXPECT_FALSE(input_step());
        EXPECT_EQ(Weap, r.weapon);
        ASSERT_EQ(std::system(("xdotool keyup " + code).c_str()), 0);
        ASSERT_TRUE(next_key_event(SDL_KEYUP, &e));
        EXPECT_FALSE(SDL_GetKeyState(nullptr)[r.key]);
    }
    SDL_Quit();
}

} // namespace

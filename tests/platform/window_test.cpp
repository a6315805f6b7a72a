// The game's window when full screen is switched: where it must go with no window manager (the
// decision, case by case), and the whole picture on an X server that has no window manager
// (Xvfb, where it is installed), looked at as a player would see it.
#include "platform/window.h"

#include <gtest/gtest.h>

#include <SDL.h>
#if __has_include(<X11/Xlib.h>)
#include <SDL_syswm.h>
#define KORVESSA_HAVE_XLIB 1
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// ---- the decision --------------------------------------------------------------------------

const WindowPlace kScreen = {0, 0, 1024, 768};
const WindowPlace kWindow = {112, 84, 800, 600};

WindowScene scene(bool full_screen, WindowPlace window, bool window_manager = false,
                  bool own_full_screen_window = false) {
    return {window_manager, own_full_screen_window, full_screen, window, kScreen};
}

TEST(WindowPlaceDecision, WithoutAWindowManagerFullScreenCoversTheScreenAndLeavingPutsItBack) {
    WindowMemory memory;
    WindowPlace to = {-1, -1, -1, -1};
    ASSERT_TRUE(next_window_place(scene(true, kWindow), &memory, &to));
    EXPECT_EQ(to, kScreen);
    // Moved where it was told, the window is left alone until the switch back.
    EXPECT_FALSE(next_window_place(scene(true, kScreen), &memory, &to));
    ASSERT_TRUE(next_window_place(scene(false, kScreen), &memory, &to));
    EXPECT_EQ(to, kWindow);
    // Put back once: a later look at the window in its place moves nothing.
    EXPECT_FALSE(next_window_place(scene(false, kWindow), &memory, &to));
    EXPECT_FALSE(next_window_place(scene(false, kScreen), &memory, &to));
}

TEST(WindowPlaceDecision, NothingMovesWhereSomethingElseGivesFullScreenItsWindow) {
    struct Case {
        const char* what;
        bool window_manager, own_full_screen_window;
        WindowPlace window;
    };
    const Case cases[] = {
        {"a window manager places the windows", true, false, kWindow},
        {"the SDL has a full-screen window of its own", false, true, kWindow},
        {"the window covers the screen already", false, false, kScreen},
    };
    for (const Case& c : cases) {
        WindowMemory memory;
        WindowPlace to = {-1, -1, -1, -1};
        EXPECT_FALSE(next_window_place(
            scene(true, c.window, c.window_manager, c.own_full_screen_window), &memory, &to))
            << c.what;
        // Nothing was moved, so nothing is put back either.
        EXPECT_FALSE(next_window_place(scene(false, {5, 6, 320, 200}), &memory, &to)) << c.what;
        EXPECT_EQ(to, (WindowPlace{-1, -1, -1, -1})) << c.what;
    }
}

TEST(WindowPlaceDecision, AWindowOffTheScreenInAnyOneMeasureIsMovedOverIt) {
    const WindowPlace off_by_one[] = {
        {1, 0, 1024, 768}, {0, 1, 1024, 768}, {0, 0, 1023, 768},  {0, 0, 1024, 767},
        {0, 0, 1025, 768}, {0, 0, 1024, 769}, {-1, 0, 1024, 768}, {0, -1, 1024, 768},
    };
    for (const WindowPlace& w : off_by_one) {
        WindowMemory memory;
        WindowPlace to = {-1, -1, -1, -1};
        EXPECT_TRUE(next_window_place(scene(true, w), &memory, &to))
            << w.x << "," << w.y << " " << w.w << "x" << w.h;
        EXPECT_EQ(to, kScreen);
    }
}

TEST(WindowPlaceDecision, TheWindowGoesBackToWhereItWasBeforeTheFirstMoveAndOnlyThere) {
    WindowMemory memory;
    WindowPlace to;
    const WindowPlace first = {30, 40, 640, 480};
    ASSERT_TRUE(next_window_place(scene(true, first), &memory, &to));
    // Something shrank it while in full screen: covered again, the place to go back to kept.
    ASSERT_TRUE(next_window_place(scene(true, {0, 0, 800, 600}), &memory, &to));
    EXPECT_EQ(to, kScreen);
    ASSERT_TRUE(next_window_place(scene(false, kScreen), &memory, &to));
    EXPECT_EQ(to, first);

    // A window manager that started meanwhile does not keep a window the game moved from
    // covering the screen.
    WindowMemory other;
    ASSERT_TRUE(next_window_place(scene(true, kWindow), &other, &to));
    ASSERT_TRUE(next_window_place(scene(false, kScreen, true), &other, &to));
    EXPECT_EQ(to, kWindow);
}

TEST(WindowPlaceDecision, LeavingAWindowAlreadyBackInItsPlaceMovesNothingAndForgetsIt) {
    WindowMemory memory;
    WindowPlace to;
    ASSERT_TRUE(next_window_place(scene(true, kWindow), &memory, &to));
    EXPECT_FALSE(next_window_place(scene(false, kWindow), &memory, &to));
    EXPECT_FALSE(next_window_place(scene(false, kScreen), &memory, &to));
}

// ---- on an X server without a window manager -----------------------------------------------

// Xvfb, started for one test, 1024 x 768, its display number read from -displayfd (written once
// it accepts clients: nothing is waited for by the clock).
class XServer {
  public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) {
            display_ = ":" + number;
        }
    }
    ~XServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

bool have_tool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

struct Rgb {
    int r, g, b;
};

// The root window as the player sees it, 1024 x 768.
class Screenshot {
  public:
    explicit Screenshot(const std::string& display) {
        const std::string command =
            "import -display " + display + " -window root -depth 8 rgb:- 2>/dev/null";
        FILE* p = popen(command.c_str(), "r");
        if (!p) {
            return;
        }
        pixels_.resize(1024 * 768 * 3);
        pixels_.resize(std::fread(pixels_.data(), 1, pixels_.size(), p));
        pclose(p);
    }
    bool ok() const { return pixels_.size() == 1024 * 768 * 3; }
    Rgb at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * 1024 + x) * 3;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    // The first pure green pixel, row by row: the picture's top left corner.
    bool find_green(int* x, int* y) const {
        for (*y = 0; *y < 768; ++*y) {
            for (*x = 0; *x < 1024; ++*x) {
                const Rgb c = at(*x, *y);
                if (c.r == 0 && c.g == 255 && c.b == 0) {
                    return true;
                }
            }
        }
        return false;
    }

  private:
    std::vector<unsigned char> pixels_;
};

const char* colour_name(Rgb c) {
    if (c.r > 200 && c.g < 60 && c.b < 60) {
        return "red";
    }
    if (c.g > 200 && c.r < 60 && c.b < 60) {
        return "green";
    }
    if (c.b > 200 && c.r < 60 && c.g < 60) {
        return "blue";
    }
    if (c.r < 30 && c.g < 30 && c.b < 30) {
        return "black";
    }
    return "other";
}

// A picture whose corners show whether all of it is on the screen: red, with a green square at
// the top left and a blue one at the bottom right. Drawn, shown, and waited for at the X server.
void draw_and_show(SDL_Surface* s) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 0, 0));
    SDL_Rect top_left = {0, 0, 40, 40};
    SDL_FillRect(s, &top_left, SDL_MapRGB(s->format, 0, 255, 0));
    SDL_Rect bottom_right = {static_cast<Sint16>(s->w - 40), static_cast<Sint16>(s->h - 40), 40,
                             40};
    SDL_FillRect(s, &bottom_right, SDL_MapRGB(s->format, 0, 0, 255));
    SDL_Flip(s);
#if defined(KORVESSA_HAVE_XLIB)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) == 1 && info.subsystem == SDL_SYSWM_X11) {
        void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (auto sync = lib ? reinterpret_cast<decltype(&XSync)>(dlsym(lib, "XSync")) : nullptr) {
            sync(info.info.x11.display, False);
        }
        if (lib) {
            dlclose(lib);
        }
    }
#endif
}

class WithoutAWindowManager : public ::testing::Test {
  protected:
    void SetUp() override {
#if !defined(KORVESSA_HAVE_XLIB)
        GTEST_SKIP() << "built without X's development files: the game places no window itself";
#endif
        if (!have_tool("Xvfb") || !have_tool("import")) {
            GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed (scripts/setup --test "
                            "installs both): the window on a bare X server is not looked at";
        }
        ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server_.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        started_ = true;
    }
    void TearDown() override {
        if (started_) {
            SDL_Quit();
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }

    XServer server_;
    bool started_ = false;
};

// Where the picture's corners are: the whole picture over the whole screen in full screen, the
// picture at its own size where the window was, in a window.
void expect_window_at(const Screenshot& shot, int left, int top, const char* when) {
    EXPECT_STREQ(colour_name(shot.at(left + 5, top + 5)), "green") << when;
    EXPECT_STREQ(colour_name(shot.at(left + 794, top + 594)), "blue") << when;
    EXPECT_STREQ(colour_name(shot.at(left + 400, top + 300)), "red") << when;
    EXPECT_STREQ(colour_name(shot.at(left - 5, top - 5)), "black") << when << ": outside";
    EXPECT_STREQ(colour_name(shot.at(left + 805, top + 605)), "black") << when << ": outside";
}

void expect_full_screen(const Screenshot& shot, const char* when) {
    EXPECT_STREQ(colour_name(shot.at(5, 5)), "green") << when;
    EXPECT_STREQ(colour_name(shot.at(1018, 762)), "blue") << when;
    EXPECT_STREQ(colour_name(shot.at(512, 384)), "red") << when;
    // Zoomed and cut off, the blue corner would be off the screen and red would reach it.
    EXPECT_STREQ(colour_name(shot.at(1000, 600)), "red") << when;
}

TEST_F(WithoutAWindowManager, F11ShowsTheWholePictureOverTheScreenAndBackInItsWindow) {
    SDL_Surface* s = SDL_SetVideoMode(800, 600, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    draw_and_show(s);
    const Screenshot window(server_.display());
    ASSERT_TRUE(window.ok());
    int left = 0, top = 0;
    ASSERT_TRUE(window.find_green(&left, &top)) << "the window is not on the screen";
    ASSERT_GE(left, 5);
    ASSERT_GE(top, 5);
    expect_window_at(window, left, top, "in a window");

    for (int round = 1; round <= 2; ++round) {
        toggle_full_screen();
        ASSERT_NE(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN, 0u);
        draw_and_show(s);
        const Screenshot full(server_.display());
        ASSERT_TRUE(full.ok());
        expect_full_screen(full, round == 1 ? "full screen" : "full screen again");

        toggle_full_screen();
        ASSERT_EQ(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN, 0u);
        draw_and_show(s);
        const Screenshot back(server_.display());
        ASSERT_TRUE(back.ok());
        expect_window_at(back, left, top, round == 1 ? "back in a window" : "back again");
    }
}

TEST_F(WithoutAWindowManager, ADisplayThatStartsInFullScreenCoversTheScreen) {
    SDL_Surface* s = SDL_SetVideoMode(800, 600, 32, SDL_HWSURFACE | SDL_FULLSCREEN);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    fit_window_to_display();
    draw_and_show(s);
    const Screenshot full(server_.display());
    ASSERT_TRUE(full.ok());
    expect_full_screen(full, "started full screen");

    // F11 then shows it in a window, whole.
    toggle_full_screen();
    draw_and_show(s);
    const Screenshot window(server_.display());
    ASSERT_TRUE(window.ok());
    int left = 0, top = 0;
    ASSERT_TRUE(window.find_green(&left, &top));
    expect_window_at(window, left, top, "in a window after starting full screen");
}

} // namespace

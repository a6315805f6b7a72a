// The game's window on the desktop: full screen switched on and off (F11), and the window put
// where full screen needs it when no window manager is there to do it.
//
// Only SDL_WM_ToggleFullScreen switches, never a second SDL_SetVideoMode: every sprite keeps the
// display surface it was given at start-up, and a new video mode may hand back a different one.
// The switch keeps the surface (and its pixels) where they are. Where a driver cannot switch, the
// call fails and the game simply stays in the mode it has.
//
// On X, full screen is the window manager's business for the SDL 2 under SDL 1.2's compatibility
// layer: it asks the window manager for it and takes for granted that the window now covers the
// screen. With no window manager (a kiosk, a bare X session), nobody answers: the window keeps its
// size, the picture is drawn for the whole screen into it (zoomed, its right and bottom cut off),
// and switching back does not mend it, since no window ever changed size. So where no window
// manager runs, the game moves its window itself: over the whole screen on entering full screen,
// back where it was on leaving. The classic SDL 1.2.15 shows full screen in a window of its own
// that covers the screen; there nothing is moved.
#pragma once

// Switches the display between full screen and a window, as F11 does.
void toggle_full_screen();

// Once the display exists: a display that starts full screen covers the screen, window manager
// or not.
void fit_window_to_display();

// ---- the decision, apart from X (for the tests) ----------------------------------------------

struct WindowPlace {
    int x, y, w, h; // in the screen's pixels, from its top left corner
};

bool operator==(const WindowPlace& a, const WindowPlace& b);

// What the window system shows at one moment.
struct WindowScene {
    bool window_manager;         // some client places the screen's windows
    bool own_full_screen_window; // the SDL shows full screen in a window of its own
    bool full_screen;            // the display is in full screen now
    WindowPlace window;          // the game's window
    WindowPlace screen;          // the whole screen
};

// Between two switches: where the window was before the game made it cover the screen.
struct WindowMemory {
    bool covering = false;
    WindowPlace before = {0, 0, 0, 0};
};

// Where the game's window must go now that the display is (or is not) in full screen: true and
// *to, or false where it stays. Only a window the game itself made cover the screen is put back,
// and put back where it was.
bool next_window_place(const WindowScene& scene, WindowMemory* memory, WindowPlace* to);

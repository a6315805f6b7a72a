#include "platform/window.h"

#include <SDL.h>
// SDL's window-system header brings Xlib's declarations; a machine without X's development files
// builds a game that places no window itself.
#if __has_include(<X11/Xlib.h>)
#include <SDL_syswm.h>
#define KORVESSA_HAVE_XLIB 1
#endif

#include <dlfcn.h>

bool operator==(const WindowPlace& a, const WindowPlace& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool next_window_place(const WindowScene& scene, WindowMemory* memory, WindowPlace* to) {
    if (scene.full_screen) {
        if (scene.window_manager || scene.own_full_screen_window || scene.window == scene.screen) {
            return false;
        }
        if (!memory->covering) {
            memory->before = scene.window;
            memory->covering = true;
        }
        *to = scene.screen;
        return true;
    }
    if (!memory->covering) {
        return false;
    }
    memory->covering = false;
    if (scene.window == memory->before) {
        return false;
    }
    *to = memory->before;
    return true;
}

namespace {

WindowMemory memory;

#if defined(SDL_VIDEO_DRIVER_X11) && defined(KORVESSA_HAVE_XLIB)

// Xlib's calls, from the library the SDL has already loaded: the game loads no X library of its
// own, and where none is loaded the display is not on X.
struct Xlib {
    decltype(&XGetWindowAttributes) get_attributes;
    decltype(&XTranslateCoordinates) translate;
    decltype(&XMoveResizeWindow) move_resize;
    decltype(&XRaiseWindow) raise;
    decltype(&XSync) sync;
};

bool find_xlib(Xlib* x) {
    void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) {
        return false;
    }
    x->get_attributes =
        reinterpret_cast<decltype(x->get_attributes)>(dlsym(lib, "XGetWindowAttributes"));
    x->translate = reinterpret_cast<decltype(x->translate)>(dlsym(lib, "XTranslateCoordinates"));
    x->move_resize = reinterpret_cast<decltype(x->move_resize)>(dlsym(lib, "XMoveResizeWindow"));
    x->raise = reinterpret_cast<decltype(x->raise)>(dlsym(lib, "XRaiseWindow"));
    x->sync = reinterpret_cast<decltype(x->sync)>(dlsym(lib, "XSync"));
    // The library stays loaded: the SDL holds it.
    dlclose(lib);
    return x->get_attributes && x->translate && x->move_resize && x->raise && x->sync;
}

void place_window(bool full_screen) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    Xlib x;
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display ||
        !info.info.x11.window || !find_xlib(&x)) {
        return;
    }
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.window;
    if (info.info.x11.lock_func) {
        info.info.x11.lock_func();
    }
    XWindowAttributes attributes;
    XWindowAttributes root;
    int left = 0;
    int top = 0;
    Window child = 0;
    if (x.get_attributes(display, window, &attributes) &&
        x.get_attributes(display, attributes.root, &root) &&
        x.translate(display, window, attributes.root, 0, 0, &left, &top, &child)) {
        WindowScene scene;
        // A window manager redirects the requests to place the root window's children.
        scene.window_manager = (root.all_event_masks & SubstructureRedirectMask) != 0;
        scene.own_full_screen_window = info.info.x11.fswindow != 0;
        scene.full_screen = full_screen;
        scene.window = {left, top, attributes.width, attributes.height};
        scene.screen = {0, 0, WidthOfScreen(attributes.screen), HeightOfScreen(attributes.screen)};
        WindowPlace to;
        if (next_window_place(scene, &memory, &to)) {
            x.move_resize(display, window, to.x, to.y, static_cast<unsigned>(to.w),
                          static_cast<unsigned>(to.h));
            x.raise(display, window);
            // Waited for: the SDL finds the window's new size among its events at the next
            // look, so the next frame is drawn for it.
            x.sync(display, False);
        }
    }
    if (info.info.x11.unlock_func) {
        info.info.x11.unlock_func();
    }
}

#else

void place_window(bool) {}

#endif

bool is_full_screen(const SDL_Surface* display) {
    return display && (display->flags & SDL_FULLSCREEN) != 0;
}

} // namespace

void toggle_full_screen() {
    SDL_Surface* display = SDL_GetVideoSurface();
    if (display && SDL_WM_ToggleFullScreen(display)) {
        place_window(is_full_screen(display));
    }
}

void fit_window_to_display() {
    SDL_Surface* display = SDL_GetVideoSurface();
    if (is_full_screen(display)) {
        place_window(true);
    }
}

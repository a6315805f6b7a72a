#include "app/startup.h"

#include "app/controls.h"
#include "app/game_state.h"
#include "app/ini.h"
#include "flight/frame.h"
#include "menu/menu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

SDL_Joystick* joystick = nullptr;

namespace {

constexpr int kWidths[6] = {320, 640, 800, 1024, 1152, 1280};

} // namespace

int res_index_for_width(int width) {
    for (int i = 0; i < 6; ++i) {
        if (kWidths[i] == width) {
            return i;
        }
    }
    return -1;
}

DisplayRequest display_request(int argc, char** argv) {
    // A width without a height is no size at all: play at the default one.
    if (argc > 2 && argv && argv[1] && argv[2]) {
        return {std::atoi(argv[1]), std::atoi(argv[2]), true};
    }
    return {800, 600, false};
}

Uint32 video_flags() {
    Uint32 flags = SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_FULLSCREEN;
    const char* windowed = std::getenv("KORVESSA_WINDOWED");
    if (windowed && std::strcmp(windowed, "1") == 0) {
        flags &= ~static_cast<Uint32>(SDL_FULLSCREEN);
    }
    return flags;
}

void start_up(int argc, char** argv) {
    get_ini();

    tfired[0] = 0;
    tfired[1] = 0;
    tfired[2] = 0;

    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        std::printf("Unable to init SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    std::atexit(SDL_Quit);

    SDL_WM_SetCaption("Korvessa", "data/Korvessa.bmp");
    SDL_JoystickEventState(SDL_ENABLE);
    joystick = SDL_JoystickOpen(0);

    DisplayRequest req = display_request(argc, argv);
    screen = SDL_SetVideoMode(req.width, req.height, 32, video_flags());
    if (!screen) {
        std::printf("Unable to set video: %s\n", SDL_GetError());
        std::exit(1);
    }
    if (req.from_command_line) {
        int res = res_index_for_width(req.width);
        if (res >= 0) {
            cur_res = res;
        }
    }
}

void init_sprites() {}

void run_game() {
    while (done == 0) {
        Menu();
        if (done == 1) {
            break;
        }
        while (done == 0) {
            player.set(x, y);
            playertl.set(x, y);
            playertr.set(x, y);
            pfmode = 1;
            if (input_step()) {
                break; // back to the menu; this frame is not drawn
            }
            DrawScene();
        }
    }
}

int SDL_main(int argc, char** argv) {
    start_up(argc, argv);
    run_game();
    return 0;
}

#include "app/startup.h"

#include "app/ini.h"
#include "demo/demo.h"
#include "flight/controls.h"
#include "game/game_state.h"
#include "game/sound.h"
#include "flight/brass.h"
#include "flight/frame.h"
#include "flight/framework.h"
#include "flight/hud.h"
#include "flight/hud_collision.h"
#include "flight/speed.h"
#include "flight/star.h"
#include "flight/waves.h"
#include "flight/weapons.h"
#include "game/key_settings.h"
#include "game/pad_settings.h"
#include "menu/menu.h"
#include "platform/input.h"
#include "platform/joystick.h"
#include "platform/signals.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    pad_prepare_environment();
    get_ini();
    get_posit();
    get_move();
    get_hcol();
    set_pad_mapping(load_pad_settings());
    set_keyboard_map(load_key_settings());

    tfired[0] = 0;
    tfired[1] = 0;
    tfired[2] = 0;

    end_if_terminated();
    sound_start_up();
    end_if_terminated();

    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        std::printf("Unable to init SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    std::atexit(SDL_Quit);

    SDL_WM_SetCaption("Korvessa", "data/Korvessa.bmp");
    pad_open();

    DisplayRequest req = display_request(argc, argv);
    screen = SDL_SetVideoMode(req.width, req.height, 32, video_flags());
    if (!screen) {
        std::printf("Unable to set video: %s\n", SDL_GetError());
        std::exit(1);
    }
    fit_window_to_display();
    if (req.from_command_line) {
        int res = res_index_for_width(req.width);
        if (res >= 0) {
            cur_res = res;
        }
    }

    // Loading the pictures is the longest part of the start-up: a termination signal that
    // comes meanwhile is acted on between its steps.
    end_if_terminated();
    init_menu_stuff();
    end_if_terminated();
    init_sprites();
    end_if_terminated();
    init_enemy();
    end_if_terminated();
}

namespace {

// Loads one frame set.
void load_set(CSpriteBase& base, const char* dir) {
    base.init(dir);
}

void attach(CSprite& sprite, CSpriteBase& base, float speed) {
    sprite.init(&base, screen);
    sprite.setSpeed(speed);
}

} // namespace

void init_sprites() {
    load_set(playerbase, "data/pics/player/str");
    attach(player, playerbase, 1);
    player.set(x, y);
    load_set(playertlbase, "data/pics/player/tl");
    attach(playertl, playertlbase, 1);
    load_set(playertrbase, "data/pics/player/tr");
    attach(playertr, playertrbase, 1);
    load_set(damagedbase, "data/pics/dmg");
    attach(damaged, damagedbase, 1);
    load_set(cannonbase, "data/pics/bullets/cannon");
    load_set(hydrabase, "data/pics/bullets/hydra");
    hydra[0].init(&hydrabase, screen);
    load_set(hud_HYDRAbase, "data/pics/hud/weaps/hydra");
    load_set(hud_ACbase, "data/pics/hud/weaps/autocannon");
    hud_AC.init(&hud_ACbase, screen);
    hud_HYDRA.init(&hud_HYDRAbase, screen);
    load_set(hud_BUSHWHACKERbase, "data/pics/hud/weaps/Bushwhacker");
    hud_BUSHWHACKER.init(&hud_BUSHWHACKERbase, screen);
    load_set(hud_SONICAbase, "data/pics/hud/weaps/Sonica");
    hud_SONICA.init(&hud_SONICAbase, screen);
    load_set(sonicabase, "data/pics/bullets/sonica");
    load_set(bushwhackerbase, "data/pics/bullets/bushwhacker");
    sonica.init(&sonicabase, screen);
    load_set(fstarbase, "data/pics/stars/far");
    load_set(cstarbase, "data/pics/stars/close");
    load_set(hud_FRAMEbase, "data/pics/hud/framework");
    attach(hud_FRAME, hud_FRAMEbase, 1);

    font = initFont("data/font");
    prepare_font_for(screen, font);

    for (int i = 0; i < 30; ++i) {
        attach(cannon[i], cannonbase, 1);
        cdraw[i] = 0;
    }
    for (int i = 0; i < 3; ++i) {
        attach(bushwhacker[i], bushwhackerbase, 1);
        bdraw[i] = 0;
    }
    for (int i = 0; i < 15; ++i) {
        setfarstar(farstar[i]);
        setclosestar(closestar[i]);
        attach(fstar[i], fstarbase, 1);
        fstar[i].set(static_cast<float>(farstar[i].x), static_cast<float>(farstar[i].y));
        attach(cstar[i], cstarbase, 1);
        cstar[i].set(static_cast<float>(closestar[i].x), static_cast<float>(closestar[i].y));
        fs[i].init(&fstarbase, screen);
        ns[i].init(&cstarbase, screen);
    }

    load_brasses();
}

bool run_flight_frame() {
    // The frame's corrections to (x, y) reach the ship's sprites here, at the start of the next
    // pass; the keys then move each sprite with its own arrows.
    player.set(x, y);
    playertl.set(x, y);
    playertr.set(x, y);
    pfmode = 1;
    if (input_step()) {
        // F2: the input step has stopped the song; this frame is not drawn.
        return true;
    }
    DrawScene();
    return false;
}

void run_game() {
    for (;;) {
        Menu();
        if (done != 1) {
            start_flight_music();
        }
        bool back_to_menu = false;
        while (done == 0) {
            if (run_flight_frame()) {
                // The menu comes back even when Escape or the close button came in the same
                // frame as F2.
                back_to_menu = true;
                break;
            }
        }
        if (!back_to_menu) {
            return;
        }
    }
}

int SDL_main(int argc, char** argv) {
    // First of all, so that SDL leaves these signals to us (it puts its own in only where none
    // is) and a signal during the start-up is noted too.
    install_termination_signals();
    demo_start_up(&argc, &argv); // KORVESSA_RECORD, _PLAYDEMO, _TIMEDEMO, _FRAME_HASHES
    start_up(argc, argv);
    demo_begin();
    run_game();
    return demo_finish();
}

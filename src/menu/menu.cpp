#include "menu/menu.h"

#include "game/game_state.h"
#include "game/pad_settings.h"
#include "game/sound.h"
#include "menu/options_screen.h"
#include "platform/input.h"
#include "platform/ticks.h"

#include <SDL.h>

#include <cstdlib>

int menu_cur = 0;
int T_OR_O = 0;

float tpx = 123.0f, tpy = 23.0f;
float ngx = 224.0f, ngy = 252.0f;
float lgx = 224.0f, lgy = 307.0f;
float opx = 224.0f, opy = 362.0f;
float qgx = 224.0f, qgy = 417.0f;
CSpriteBase titleb, ngb, sngb, lgb, slgb, opb, sopb, qgb, sqgb;
CSprite title, ng, sng, lg, slg, op, sop, qg, sqg;

CSprite ns[15], fs[15];
float nsx[15], nsy[15], fsx[15], fsy[15];
int ns_spd[15], fs_spd[15];
CSprite MShip[2];

int menu_frame_ms = 16;

namespace {

constexpr int kMenuStars = 15;

MenuClock menu_clock = SDL_GetTicks;
MenuWait menu_wait = wait_ms;

// Waits out what is left of the shortest menu frame that began at `start`.
void pace_menu_frame(Uint32 start) {
    if (menu_frame_ms <= 0) {
        return;
    }
    Uint32 spent = menu_clock() - start;
    if (spent < static_cast<Uint32>(menu_frame_ms)) {
        menu_wait(static_cast<Uint32>(menu_frame_ms) - spent);
    }
}

enum MenuItem { kNewGame = 0, kLoadGame = 1, kOptions = 2, kQuit = 3 };

// A star that has fallen past `limit` comes back just above the top, anywhere across `width`.
struct StarBounds {
    bool wraps; // false for a display index the menu has no bounds for: the stars fall for ever
    int limit;
    int width;
};

StarBounds star_bounds() {
    switch (cur_res) {
    case 0:
    case 1:
    case 2:
        return {true, 805, 800};
    case 3:
    case 4:
        return {true, 900, 1154};
    case 5:
        return {true, 900, 1300};
    default:
        return {false, 0, 1};
    }
}

void item(CSprite& plain, CSpriteBase& plainb, const char* plain_dir, CSprite& lit,
          CSpriteBase& litb, const char* lit_dir, float px, float py) {
    plainb.init(plain_dir);
    plain.init(&plainb, screen);
    litb.init(lit_dir);
    lit.init(&litb, screen);
    plain.set(px, py);
    lit.set(px, py);
    plain.setSpeed(1);
    lit.setSpeed(1);
}

void draw_item(int which, CSprite& plain, CSprite& lit) {
    if (menu_cur == which) {
        lit.draw();
    } else {
        plain.draw();
    }
}

// What the player did to the menu in this frame's events.
void read_menu_events() {
    SDL_Event event;
    while (input_poll_event(&event)) {
        // Either one ends the program; the rest of the queue waits for the next frame. Only the
        // held Escape below leaves the menu: after a close request the player may still start a
        // game, which sets `done` back to 0.
        if (event.type == SDL_QUIT) {
            done = 1;
            break;
        }
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
            done = 1;
            break;
        }
    }
}

} // namespace

void init_menu_stuff() {
    titleb.init("data/menu/title");
    title.init(&titleb, screen);
    title.set(tpx, tpy);
    title.setSpeed(1);

    item(ng, ngb, "data/menu/new", sng, sngb, "data/menu/snew", ngx, ngy);
    item(lg, lgb, "data/menu/load", slg, slgb, "data/menu/sload", lgx, lgy);
    item(op, opb, "data/menu/option", sop, sopb, "data/menu/soption", opx, opy);
    item(qg, qgb, "data/menu/quit", sqg, sqgb, "data/menu/squit", qgx, qgy);

    opt_headb.init("data/menu/option screen/header");
    opt_head.init(&opt_headb, screen);
    opt_mvolb.init("data/menu/option screen/mvol");
    opt_mvol.init(&opt_mvolb, screen);
    opt_svolb.init("data/menu/option screen/svol");
    opt_svol.init(&opt_svolb, screen);
    opt_backb.init("data/menu/option screen/back");
    opt_back.init(&opt_backb, screen);
    opt_head.setSpeed(1);
    opt_back.setSpeed(1);
    opt_svol.setSpeed(1);
    opt_mvol.setSpeed(1);
    opt_head.set(opt_hx, opt_hy);
    opt_back.set(opt_bx, opt_by);
    opt_mvol.set(opt_mvx, opt_mvy);
    opt_svol.set(opt_svx, opt_svy);

    // The ship pictures are loaded later, with the flight's: these two are attached to sets not
    // yet built, so they stand still on their first frame.
    MShip[0].init(&playertrbase, screen);
    MShip[1].init(&playertlbase, screen);
    MShip[0].set(130, 40);
    MShip[1].set(563, 40);
    MShip[0].setSpeed(1);
    MShip[1].setSpeed(1);
}

void set_menu_stars() {
    for (int i = 0; i < kMenuStars; ++i) {
        ns_spd[i] = std::rand() % 5 + 1;
        fs_spd[i] = std::rand() % 3 + 1;
        fsx[i] = static_cast<float>(std::rand() % 800);
        fsy[i] = static_cast<float>(std::rand() % 600);
        nsx[i] = static_cast<float>(std::rand() % 800);
        nsy[i] = static_cast<float>(std::rand() % 600);
        fs[i].set(fsx[i], fsy[i]);
        ns[i].set(nsx[i], nsy[i]);
    }
}

void draw_menu_stars() {
    const StarBounds bounds = star_bounds();
    for (int i = 0; i < kMenuStars; ++i) {
        fs[i].yadd(static_cast<float>(fs_spd[i]));
        ns[i].yadd(static_cast<float>(ns_spd[i]));
        fs[i].draw();
        ns[i].draw();
        if (!bounds.wraps) {
            continue;
        }
        if (fs[i].gety() > static_cast<float>(bounds.limit)) {
            fs_spd[i] = std::rand() % 3 + 1;
            fsx[i] = static_cast<float>(std::rand() % bounds.width);
            fsy[i] = -5;
            fs[i].set(fsx[i], fsy[i]);
        }
        if (ns[i].gety() > static_cast<float>(bounds.limit)) {
            ns_spd[i] = std::rand() % 5 + 1;
            nsx[i] = static_cast<float>(std::rand() % bounds.width);
            nsy[i] = -5;
            ns[i].set(nsx[i], nsy[i]);
        }
    }
}

void Menu() {
    set_menu_stars();
    // Counts frames down before an arrow key or Enter may act again; it starts free at every
    // visit.
    int keyp_frame = 0;
    start_menu_music();

    for (;;) {
        const Uint32 frame_start = menu_clock();
        if (keyp_frame > 0) {
            keyp_frame -= 1;
        }

        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        draw_menu_stars();
        if (T_OR_O == 0) {
            title.draw();
        } else {
            opt_head.draw();
        }
        MShip[0].draw();
        MShip[1].draw();
        if (T_OR_O == 0) {
            draw_item(kNewGame, ng, sng);
            draw_item(kLoadGame, lg, slg);
            draw_item(kOptions, op, sop);
            draw_item(kQuit, qg, sqg);
        } else {
            draw_options_screen();
        }

        // A pad's stick moves the volumes on the options screen and the cursor on the title.
        set_pad_screen(T_OR_O == 1 ? PadScreen::kOptions : PadScreen::kMenu);
        read_menu_events();

        const Uint8* keys = input_key_state();
        if (T_OR_O == 0 && keys[SDLK_UP] && keyp_frame == 0) {
            keyp_frame = kMenuKeyPause;
            if (menu_cur > kNewGame) {
                menu_cur -= 1;
            }
        }
        if (T_OR_O == 0 && keys[SDLK_DOWN] && keyp_frame == 0) {
            keyp_frame = kMenuKeyPause;
            if (menu_cur < kQuit) {
                menu_cur += 1;
            }
        }
        if (keys[SDLK_ESCAPE]) {
            // The menu music plays on until the process ends.
            done = 1;
            return;
        }
        if (T_OR_O == 1) {
            options_volume_keys(keys);
        }
        if (keys[SDLK_RETURN]) {
            if (T_OR_O == 0) {
                if (menu_cur == kNewGame) {
                    done = 0;
                    stop_menu_music();
                    return;
                }
                if (menu_cur == kQuit) {
                    done = 1;
                    return;
                }
                if (menu_cur == kOptions && keyp_frame == 0) {
                    keyp_frame = kMenuKeyPause;
                    T_OR_O = 1;
                }
                // Load game: there is nothing to load.
            } else if (keyp_frame == 0) {
                keyp_frame = kOptionsLeavePause;
                leave_options_screen();
            }
        }

        present_frame();
        pace_menu_frame(frame_start);
    }
}

void set_menu_timing_for_tests(MenuClock clock, MenuWait wait) {
    menu_clock = clock ? clock : SDL_GetTicks;
    menu_wait = wait ? wait : wait_ms;
}

#include "flight/shots.h"

#include "flight/weapons.h"
#include "game/game_state.h"

namespace {

// One row per display mode: 320, 640, 800, 1024, 1152 and 1280 pixels wide. The 640 row's
// lower limits are that mode's own, not those of a 480-row screen.
constexpr PlayField kFields[6] = {
    {2.0f, 243.0f, 3.0f, 121.0f, 200.0f},  {2.0f, 563.0f, 3.0f, 323.0f, 640.0f},
    {2.0f, 723.0f, 3.0f, 521.0f, 600.0f},  {2.0f, 947.0f, 3.0f, 689.0f, 768.0f},
    {2.0f, 1075.0f, 3.0f, 787.0f, 864.0f}, {2.0f, 1203.0f, 3.0f, 691.0f, 768.0f},
};

// Pixels per frame: the cannon's rounds are fast, the missile slower; both climb. The
// Bushwhacker's slug falls behind the ship.
constexpr float kCannonStep = -14.0f;
constexpr float kHydraStep = -8.0f;
constexpr float kBushwhackerStep = 3.0f;

void park(CSprite& shot, int& flag) {
    flag = 0;
    shot.set(kShotParking, kShotParking);
}

void hold_ship_in(const PlayField& f) {
    if (x < f.min_x) {
        x = f.min_x;
    }
    if (x > f.max_x) {
        x = f.max_x;
    }
    if (y < f.min_y) {
        y = f.min_y;
    }
    if (y > f.max_y) {
        y = f.max_y;
    }
}

} // namespace

const PlayField* play_field(int res) {
    return res >= 0 && res < 6 ? &kFields[res] : nullptr;
}

void move_shots_step() {
    const PlayField* f = play_field(cur_res);
    if (!f) {
        return;
    }
    hold_ship_in(*f);
    for (int i = 0; i < kCannonSlots; ++i) {
        if (cdraw[i] == 1) {
            cannon[i].yadd(kCannonStep);
            if (cannon[i].gety() < 0.0f) {
                park(cannon[i], cdraw[i]);
            }
        }
    }
    if (hdraw[0] == 1) {
        hydra[0].yadd(kHydraStep);
        if (hydra[0].gety() < 0.0f) {
            park(hydra[0], hdraw[0]);
        }
    }
    for (int i = 0; i < kBushwhackerSlots; ++i) {
        if (bdraw[i] == 1) {
            bushwhacker[i].yadd(kBushwhackerStep);
            if (bushwhacker[i].gety() > f->bushwhacker_bottom) {
                park(bushwhacker[i], bdraw[i]);
            }
        }
    }
}

void draw_shots_step() {
    for (int i = 0; i < kCannonSlots; ++i) {
        if (cdraw[i] == 1) {
            cannon[i].draw();
        }
    }
    if (hdraw[0] == 1) {
        hydra[0].draw();
    }
    for (int i = 0; i < kBushwhackerSlots; ++i) {
        if (bdraw[i] == 1) {
            bushwhacker[i].draw();
        }
    }
}

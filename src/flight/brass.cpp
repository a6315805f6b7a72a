#include "flight/brass.h"

#include "game/game_state.h"

#include <cstdlib>

CSpriteBase cannon_brassb, smokebase;
CSprite cannon_brass[kBrassSlots];
int cbrass_draw[kBrassSlots], cbrass_spd[kBrassSlots], cbrass_add_strafe_frame[kBrassSlots],
    cur_cbrass_strafe_frame[kBrassSlots], cbrass_strafe_spd[kBrassSlots];
CSprite smoke[kSmokeSlots];
int smoke_draw[kSmokeSlots], smoke_spd[kSmokeSlots], smoke_add_strafe_frame[kSmokeSlots],
    cur_smoke_strafe_frame[kSmokeSlots], smoke_strafe_spd[kSmokeSlots], smoke_end[kSmokeSlots];

namespace {

// A casing is gone once it has fallen this far down, whatever the display size.
constexpr float kBrassFloor = 1000.0f;
// A puff dies this many pixels below the row the ship was on when it was released.
constexpr int kSmokeFall = 300;
// Updates before a new particle's first sideways step.
constexpr int kFirstStrafeWait = 3;

// One particle's random fall, drift and drift rhythm, drawn in this order so that a seed always
// gives the same particle.
void draw_motion(int& speed, int& wait, int& countdown, int& strafe) {
    speed = std::rand() % 5 + 1;
    wait = std::rand() % 14 + 5;
    countdown = kFirstStrafeWait;
    strafe = std::rand() % 5 + 1;
    if (std::rand() % 2 == 0) {
        strafe = -strafe;
    }
}

// Drifts (when the countdown has run out), falls and draws one particle.
void move_and_draw(CSprite& sprite, int speed, int wait, int& countdown, int strafe) {
    if (countdown > 0) {
        countdown -= 1;
    } else {
        sprite.xadd(static_cast<float>(strafe));
        countdown = wait;
    }
    sprite.yadd(static_cast<float>(speed));
    sprite.draw();
}

} // namespace

void load_brasses() {
    cannon_brassb.init("data/pics/brass/cannon");
    smokebase.init("data/pics/brass/hydra");
    // Every slot animates at its own pace, so a burst does not flicker in step.
    for (int i = 0; i < kBrassSlots; ++i) {
        cannon_brass[i].init(&cannon_brassb, screen);
        cannon_brass[i].setSpeed(static_cast<float>(std::rand() % 4 + 1));
        smoke[i].init(&smokebase, screen);
        smoke[i].setSpeed(static_cast<float>(std::rand() % 4 + 1));
    }
}

void add_cannon_brass(int s) {
    for (int i = 0; i < kBrassSlots; ++i) {
        if (cbrass_draw[i] != 0) {
            continue;
        }
        cbrass_draw[i] = 1;
        // The ejection ports sit beside the barrels of the level ship, whatever its tilt.
        const float port = s == 0 ? 40.0f + 7.0f : 16.0f + 7.0f;
        cannon_brass[i].set(player.getx() + port, player.gety() + 18.0f);
        draw_motion(cbrass_spd[i], cbrass_add_strafe_frame[i], cur_cbrass_strafe_frame[i],
                    cbrass_strafe_spd[i]);
        return;
    }
}

void update_cannon_brass() {
    for (int i = 0; i < kBrassSlots; ++i) {
        if (cbrass_draw[i] != 1) {
            continue;
        }
        move_and_draw(cannon_brass[i], cbrass_spd[i], cbrass_add_strafe_frame[i],
                      cur_cbrass_strafe_frame[i], cbrass_strafe_spd[i]);
        if (cannon_brass[i].gety() > kBrassFloor) {
            cbrass_draw[i] = 0;
        }
    }
}

void add_smoke() {
    for (int i = 0; i < kSmokeSlots; ++i) {
        if (smoke_draw[i] != 0) {
            continue;
        }
        smoke_draw[i] = 1;
        smoke[i].set(player.getx() + 40.0f + 4.0f, player.gety() + 18.0f);
        draw_motion(smoke_spd[i], smoke_add_strafe_frame[i], cur_smoke_strafe_frame[i],
                    smoke_strafe_spd[i]);
        smoke_end[i] = static_cast<int>(player.gety());
    }
}

void update_smoke() {
    for (int i = 0; i < kSmokeSlots; ++i) {
        if (smoke_draw[i] != 1) {
            continue;
        }
        move_and_draw(smoke[i], smoke_spd[i], smoke_add_strafe_frame[i], cur_smoke_strafe_frame[i],
                      smoke_strafe_spd[i]);
        const long long floor = static_cast<long long>(smoke_end[i]) + kSmokeFall;
        if (smoke[i].gety() > static_cast<float>(floor)) {
            smoke_draw[i] = 0;
        }
    }
}

#include "flight/weapons.h"

#include "flight/brass.h"
#include "game/game_state.h"
#include "game/sound.h"

#include <cstdlib>

int whichgun = 0;
int SonicRemain = 5;
int cannon_to_fire = 0, hydra_to_fire = 0, bushwhacker_to_fire = 0, sonica_to_fire = 0;

CSpriteBase cannonbase;
CSprite cannon[kCannonSlots];
int cdraw[kCannonSlots];
int CEcho[kEchoCounters];

CSpriteBase hydrabase;
CSprite hydra[kHydraSlots];
int hdraw[kHydraSlots];

CSpriteBase bushwhackerbase;
CSprite bushwhacker[kBushwhackerSlots];
int bdraw[kBushwhackerSlots];

CSpriteBase sonicabase;
CSprite sonica;
int sdraw = 0;
int sondf = 0;

namespace {

// Where the shots leave the ship, from the top left corner of the ship's sprite.
constexpr float kRightBarrelX = 47.0f;
constexpr float kLeftBarrelX = 23.0f;
constexpr float kBarrelY = 18.0f;
constexpr float kMissileX = 29.0f;
constexpr float kTailGunY = 77.0f; // the Bushwhacker fires backwards, from below the ship

// The kick of each gun on the ship: the cannon barely, the Hydra's launch pushes it back
// (down), the Bushwhacker firing backwards pushes it forwards (up). Added in double precision
// and stored back into the float position.
constexpr double kCannonRecoil = 0.01;
constexpr double kHydraRecoil = 1.3;
constexpr double kBushwhackerRecoil = -1.0;

constexpr int kEchoStart = 30;
constexpr int kSonicaFrames = 4;
constexpr float kSonicaAnimSpeed = 0.8f; // the blast animates a little faster than drawn

void recoil(double amount) {
    y = static_cast<float>(static_cast<double>(y) + amount);
}

void count_down(int& counter) {
    if (counter > 0) {
        counter -= 1;
    }
}

int first_free(const int* flags, int slots) {
    for (int i = 0; i < slots; ++i) {
        if (flags[i] == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

void addCannon() {
    if (cannon_to_fire != 0) {
        return;
    }
    const int i = first_free(cdraw, kCannonSlots);
    if (i < 0) {
        return;
    }
    cannon_to_fire = 3 + std::rand() % 5;
    tfired[0] += 1;
    FSOUND_PlaySound(FSOUND_FREE, gun1);
    CEcho[i] = kEchoStart;
    add_cannon_brass(whichgun);
    recoil(kCannonRecoil);
    CSprite* p = ship_sprite();
    if (!p) {
        return;
    }
    // The two barrels take turns, the right one first.
    const float barrel = whichgun == 0 ? kRightBarrelX : kLeftBarrelX;
    cannon[i].set(p->getx() + barrel, p->gety() + kBarrelY);
    cdraw[i] = 1;
    whichgun = whichgun == 0 ? 1 : 0;
}

void addHydra() {
    // The launcher also waits for the last smoke slot: a launch fills every free one, so the
    // missile is not fired into its own smoke.
    if (hdraw[0] != 0 || hydra_to_fire != 0 || smoke_draw[kSmokeSlots - 1] != 0) {
        return;
    }
    FSOUND_PlaySound(FSOUND_FREE, gun2);
    tfired[1] += 1;
    recoil(kHydraRecoil);
    hydra_to_fire = hydraHoldFire;
    if (CSprite* p = ship_sprite()) {
        // The missile rises from the ship's centre line at the height of the level ship.
        hydra[0].set(p->getx() + kMissileX, player.gety());
        hdraw[0] = 1;
    }
    add_smoke();
}

void addBushwhacker() {
    if (bushwhacker_to_fire != 0) {
        return;
    }
    const int i = first_free(bdraw, kBushwhackerSlots);
    if (i < 0) {
        return;
    }
    FSOUND_PlaySound(FSOUND_FREE, gun3);
    tfired[2] += 1;
    recoil(kBushwhackerRecoil);
    bushwhacker_to_fire = bushwhackerHoldFire;
    if (CSprite* p = ship_sprite()) {
        bushwhacker[i].set(p->getx() + kMissileX, player.gety() + kTailGunY);
        bdraw[i] = 1;
    }
}

void useSonica() {
    if (SonicRemain <= 0 || sonica_to_fire != 0) {
        return;
    }
    sonica_to_fire = sonicaHoldFire;
    SonicRemain -= 1;
    sonica.set(0.0f, 0.0f);
    FSOUND_PlaySound(FSOUND_FREE, sonicasnd);
    sonica.setSpeed(kSonicaAnimSpeed);
    sdraw = 1;
}

void cannon_reload_step() {
    count_down(cannon_to_fire);
}

void cannon_echo_step() {
    // The five echoes of a shot come back 5 frames apart, the first one 4 frames after it.
    for (int i = 0; i < kEchoCounters; ++i) {
        count_down(CEcho[i]);
        switch (CEcho[i]) {
        case 25:
            FSOUND_PlaySound(FSOUND_FREE, gun_echo[0]);
            break;
        case 20:
            FSOUND_PlaySound(FSOUND_FREE, gun_echo[1]);
            break;
        case 15:
            FSOUND_PlaySound(FSOUND_FREE, gun_echo[2]);
            break;
        case 10:
            FSOUND_PlaySound(FSOUND_FREE, gun_echo[3]);
            break;
        case 5:
            FSOUND_PlaySound(FSOUND_FREE, gun_echo[4]);
            break;
        default:
            break;
        }
    }
}

void sonica_effect_step() {
    if (sdraw != 1) {
        return;
    }
    sonica.draw();
    sondf += 1;
    if (sondf == kSonicaFrames) {
        sdraw = 0;
        sondf = 0;
    }
}

void other_reloads_step() {
    count_down(bushwhacker_to_fire);
    count_down(hydra_to_fire);
    count_down(sonica_to_fire);
}

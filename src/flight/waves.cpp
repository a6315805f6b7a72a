#include "flight/waves.h"

#include "flight/weapons.h"
#include "game/game_state.h"

Kam_Enemy tenemy[4];
int endraw[4];
int endie[4];

namespace {

// The flight runs the first three records; the fourth is kept but never used.
constexpr int kEnemies = 3;

constexpr int kCannonDamage = 4;
constexpr int kHydraDamage = 8;
constexpr int kBushwhackerDamage = 7;
constexpr int kRamDamage = 3;

// The area an enemy may roam: -100 to 900 on either axis, both ends inside.
constexpr int kAreaMin = -100;
constexpr int kAreaMax = 900;

// Tests enemy `e` against every shot of one family in flight. A shot that hits is spent, so it
// cannot hit an enemy tested after this one.
void hit_by(Kam_Enemy& e, CSprite* shots, int* flags, int count, int damage) {
    for (int j = 0; j < count; ++j) {
        if (flags[j] != 1 || !e.collide_with(shots[j])) {
            continue;
        }
        flags[j] = 0;
        e.make_mode(1);
        e.addhp(-damage);
        if (e.gethp() <= 0) {
            e.make_mode(2);
        }
    }
}

// The enemy blows up on the ship. The shield takes the blow while it has any points; what it
// cannot absorb is lost. Only an empty shield lets the hull take it.
void ram(Kam_Enemy& e) {
    e.make_mode(2);
    if (shield > 0) {
        shield = shield - kRamDamage < 0 ? 0 : shield - kRamDamage;
    } else if (shield == 0) {
        hp = hp - kRamDamage < 0 ? 0 : hp - kRamDamage;
    }
}

bool outside(int v) {
    return v < kAreaMin || v > kAreaMax;
}

} // namespace

void init_enemy() {
    for (int i = 0; i < kEnemies; ++i) {
        tenemy[i].Init("data/enemy/kam", screen);
        endraw[i] = 0;
        endie[i] = 0;
    }
}

void check_enemy() {
    for (int i = 0; i < kEnemies; ++i) {
        Kam_Enemy& e = tenemy[i];
        // Dying before anything of this frame touched it means this frame's update drew the
        // dying look; an enemy killed below is first drawn dying in the next frame.
        bool was_dying = e.getmode() == 2;

        hit_by(e, cannon, cdraw, 30, kCannonDamage);
        hit_by(e, hydra, hdraw, 1, kHydraDamage);
        hit_by(e, bushwhacker, bdraw, 3, kBushwhackerDamage);

        if (e.getmode() == 2) {
            // Once its explosion has played, the wreck comes back as a fresh enemy; until then it
            // is tested against nothing, wherever it drifts.
            endie[i] = was_dying ? endie[i] + 1 : 0;
            if (endie[i] >= kDyingFrames) {
                endie[i] = 0;
                endraw[i] = 0;
            }
            continue;
        }
        endie[i] = 0;

        CSprite* ship = ship_sprite();
        if (ship && e.collide_with(*ship)) {
            ram(e);
        }

        if (outside(e.getx())) {
            e.make_mode(0);
            e.reset();
            endraw[i] = 0;
        }
        if (outside(e.gety())) {
            e.make_mode(0);
            e.reset();
            endraw[i] = 0;
        }
    }
}

void add_enemy() {
    for (int i = 0; i < kEnemies; ++i) {
        if (endraw[i] != 0) {
            continue;
        }
        tenemy[i].reset();
        // A second start position, drawn independently of the one reset chose.
        tenemy[i].place();
        endraw[i] = 1;
        tenemy[i].make_mode(0);
        endie[i] = 0;
    }
}

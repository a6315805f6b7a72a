#include "flight/kam_enemy.h"

#include "engine/collide.h"
#include "game/settings_file.h"
#include "platform/paths.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Three label words, then the number.
bool read_entry(FILE* f, int& value) {
    return read_settings_entry(f, 3, value);
}

// a + b kept to the range of int. Hit points and steps come from a file anyone can edit, and a
// huge value there must not make the arithmetic undefined.
int add_clamped(int a, long long b) {
    long long sum = a + b;
    return static_cast<int>(sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : sum));
}

// Builds "<dir><suffix>" in `out`, never past its end.
template <size_t N> void build_path(char (&out)[N], const char* dir, const char* suffix) {
    std::snprintf(out, N, "%s%s", dir, suffix);
}

} // namespace

void Kam_Enemy::Init(const char* f, SDL_Surface* scr) {
    const char* dir_name = f ? f : "";

    // The log only ever shows the enemy loaded last.
    FILE* log = open_file("enemyload.txt", "w");

    // Every path is built in `direc`, the longest being the stats file's. A directory whose stats
    // path would not fit is not loaded at all, so that a cut-off name can never open some other
    // directory: the enemy keeps no pictures (it draws nothing and hits nothing) and its numbers
    // stay as they were, as with a directory that has no files in it.
    if (std::strlen(dir_name) + std::strlen("/stats.ini") >= sizeof(direc)) {
        direc[0] = '\0';
        if (log) {
            std::fclose(log);
        }
        fmode = 0;
        return;
    }

    struct Look {
        const char* suffix;
        CSpriteBase* base;
    };
    const Look looks[3] = {{"/norm", &base}, {"/die", &diebase}, {"/hit", &hitbase}};
    for (const Look& look : looks) {
        build_path(direc, dir_name, look.suffix);
        look.base->init(direc);
        if (log) {
            std::fprintf(log, "%s\n", direc);
        }
    }

    nor.init(&base, scr);
    hit.init(&hitbase, scr);
    die.init(&diebase, scr);
    nor.setSpeed(1.0f);
    hit.setSpeed(1.0f);
    die.setSpeed(1.0f);

    build_path(direc, dir_name, "/stats.ini");
    // Every enemy of a kind loads the same file: a file over its limit is told of once.
    static char said[sizeof direc] = "";
    SettingsFile stats(direc, kEnemyStatsMaxBytes);
    if (stats.status() == SettingsFile::kOpen) {
        said[0] = '\0';
        // A value that cannot be read ends the reading; it and the ones after it keep their
        // old values.
        FILE* f = stats.stream();
        if (read_entry(f, spd) && read_entry(f, hp)) {
            bhp = hp;
            read_entry(f, dir);
        }
    } else if (!stats.problem().empty()) {
        if (std::strcmp(said, direc) != 0) {
            std::snprintf(said, sizeof said, "%s", direc);
            stats.report("the enemy keeps its speed, hit points and heading");
        }
    }

    if (log) {
        std::fclose(log);
    }
    fmode = 0;
}

void Kam_Enemy::place() {
    // One draw of the generator for the one coordinate that varies; an unknown direction leaves
    // the enemy, and the generator, as they were.
    switch (dir) {
    case 0:
        x = std::rand() % 800;
        y = 620;
        break;
    case 1:
        x = -20;
        y = 200 + std::rand() % 600;
        break;
    case 2:
        x = -20;
        y = std::rand() % 600;
        break;
    case 3:
        x = -20;
        y = std::rand() % 600 - 300;
        break;
    case 4:
        x = std::rand() % 800;
        y = -20;
        break;
    case 5:
        x = 820;
        y = std::rand() % 600 - 300;
        break;
    case 6:
        x = 820;
        y = std::rand() % 600;
        break;
    case 7:
        x = 820;
        y = 600 + std::rand() % 300;
        break;
    default:
        break;
    }
}

void Kam_Enemy::move() {
    // Per direction: the step along x and along y, in units of `spd`.
    static const int kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static const int kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    if (dir < 0 || dir > 7) {
        return;
    }
    y = add_clamped(y, kStepY[dir] * static_cast<long long>(spd));
    x = add_clamped(x, kStepX[dir] * static_cast<long long>(spd));
}

void Kam_Enemy::update() {
    move();
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);
    nor.set(fx, fy);
    hit.set(fx, fy);
    die.set(fx, fy);
    switch (fmode) {
    case 0:
        nor.draw();
        break;
    case 1:
        hit.draw();
        break;
    case 2:
        die.draw();
        break;
    default:
        break;
    }
    // A hit flashes for the one frame after it; the dying look stays until the enemy is reset.
    if (fmode != 2) {
        fmode = 0;
    }
}

int Kam_Enemy::collide_with(CSprite sp) {
    // The enemy's look goes first: a corner of the raider inside the shot is a hit. A shot much
    // smaller than the raider has no corner of the raider inside it when it strikes the middle,
    // so a corner of the shot inside the raider counts as well; otherwise a round drawn right
    // across the hull would fly on untouched.
    CSprite* look = nullptr;
    if (fmode == 0) {
        look = &nor;
    } else if (fmode == 1) {
        look = &hit;
    }
    if (!look) {
        return 0;
    }
    return (Sprite_Collide(*look, sp) || Sprite_Collide(sp, *look)) ? 1 : 0;
}

int Kam_Enemy::getx() {
    return x;
}

int Kam_Enemy::gety() {
    return y;
}

int Kam_Enemy::gethp() {
    return hp;
}

void Kam_Enemy::addhp(int amount) {
    hp = add_clamped(hp, amount);
}

void Kam_Enemy::make_mode(int nfmode) {
    // The explosion only moves on while it is drawn, so without this a raider's second death
    // would carry on from the frame its first one stopped at: smoke, debris or the middle of the
    // blast instead of the flash. A wreck told again that it is dying keeps playing.
    if (nfmode == 2 && fmode != 2) {
        die.rewind();
    }
    fmode = nfmode;
}

int Kam_Enemy::getmode() {
    return fmode;
}

void Kam_Enemy::reset() {
    hp = bhp;
    fmode = 0;
    place();
}

void Kam_Enemy::Set(int nx, int ny) {
    x = nx;
    y = ny;
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);
    nor.set(fx, fy);
    hit.set(fx, fy);
    die.set(fx, fy);
}

void Kam_Enemy::Draw() {
    nor.draw();
}

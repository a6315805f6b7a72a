// The raiders' stats as the forge writes them, tried in play: the real game starts on the shipped
// data tree and a simple bot flies it, one weapon a run, through the game's own input step and
// frame. The bot lines its guns up with the nearest raider it can shoot at (ahead of the ship for
// the autocannon and the Hydra, behind it for the Bushwhacker), holds fire while lined up, and
// moves out of the way of any raider about to reach the ship.
//
// Each gun shoots raiders down, a bot that moves is not rammed, a ship that sits still is, and
// the three raiders keep the screen busy.
#include "app/startup.h"
#include "engine/csprite.h"
#include "flight/waves.h"
#include "game/game_state.h"
#include "platform/input.h"
#include "platform/ticks.h"
#include "support/support.h"

#include <SDL.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

namespace {

constexpr int kRaiderSize = 64;
constexpr int kShipW = 77, kShipH = 79;
// Every shot leaves the ship centred 38.5 pixels right of its corner (the cannon's two barrels
// on average).
constexpr double kMuzzle = 38.5;
// A minute of flight at the 60 frames a second of the shipped frame delay.
constexpr int kMinute = 3600;

Uint8 g_keys[SDLK_LAST];
int no_events(SDL_Event*) {
    return 0;
}
Uint8* held_keys() {
    return g_keys;
}
const InputSource kBot{no_events, held_keys};

double g_sprite_ms = 0;
uint32_t sprite_clock() {
    return static_cast<uint32_t>(g_sprite_ms);
}
uint32_t g_ticks = 0;
uint32_t tick_source() {
    return g_ticks;
}

// The game started once per test process, in a copy of the shipped tree's top files.
class RaiderPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string game = KORVESSA_GAME_DIR;
        DIR* d = opendir(game.c_str());
        ASSERT_NE(d, nullptr);
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") {
                ASSERT_EQ(symlink((game + "/" + name).c_str(), name.c_str()), 0) << name;
            }
        }
        closedir(d);
        char name[] = "korvessa";
        char* argv[] = {name, nullptr};
        start_up(1, argv);
        ASSERT_NE(screen, nullptr);
        frameskip = 0; // the clocks below keep 60 frames a second of game time
        set_sprite_clock_for_tests(sprite_clock);
        set_tick_source(tick_source);
        set_input_source(&kBot);
    }
    void TearDown() override {
        set_input_source(nullptr);
        set_tick_source(nullptr);
        set_sprite_clock_for_tests(nullptr);
    }
    test_support::TempDir dir_;
};

bool alive(int i) {
    return endraw[i] == 1 && tenemy[i].getmode() != 2;
}

// Seen by the player: some of it on the screen, and out from behind the cockpit's pods.
bool on_screen(int i) {
    const int rx = tenemy[i].getx(), ry = tenemy[i].gety();
    return rx > -kRaiderSize && rx < 800 && ry > -kRaiderSize && ry < 470;
}

struct Tally {
    int kills = 0;
    int rams = 0;
    long raider_frames_on_screen = 0; // summed over the three raiders
};

// How many frames, up to 40, until some raider seen on the screen, flying straight on, touches
// (with `margin` pixels to spare) a ship that moves by (dx, dy) a frame and is held to the open
// part of the cockpit roughly as the rules hold it.
int frames_to_reach(double dx, double dy, int margin) {
    static const int kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static const int kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    double sx = x, sy = y;
    int rx[3], ry[3];
    for (int i = 0; i < 3; ++i) {
        rx[i] = tenemy[i].x;
        ry[i] = tenemy[i].y;
    }
    for (int f = 0; f < 40; ++f) {
        for (int i = 0; i < 3; ++i) {
            const Kam_Enemy& e = tenemy[i];
            if (!alive(i) || !on_screen(i) || e.dir < 0 || e.dir > 7) {
                continue;
            }
            if (rx[i] + kRaiderSize + margin > sx && rx[i] - margin < sx + kShipW &&
                ry[i] + kRaiderSize + margin > sy && ry[i] - margin < sy + kShipH) {
                return f;
            }
            rx[i] += kStepX[e.dir] * e.spd;
            ry[i] += kStepY[e.dir] * e.spd;
        }
        sx = std::clamp(sx + dx, 13.0, 710.0);
        sy = std::clamp(sy + dy, 3.0, 398.0);
    }
    return 40;
}

// A raider within 120 pixels above (`side` -1) or below (+1) the ship, in its column.
bool raider_near(int side) {
    for (int i = 0; i < 3; ++i) {
        if (!alive(i)) {
            continue;
        }
        const int rx = tenemy[i].getx(), ry = tenemy[i].gety();
        if (rx + kRaiderSize + 12 <= x || rx - 12 >= x + kShipW) {
            continue;
        }
        const double gap = side < 0 ? y - (ry + kRaiderSize) : ry - (y + kShipH);
        if (gap > -kRaiderSize && gap < 120) {
            return true;
        }
    }
    return false;
}

// The keys that line the weapon (0, 1 or 2) up with its target and fire; `moves` false leaves
// the ship where it is with the guns firing.
void aim(int weapon, bool moves) {
    std::fill(std::begin(g_keys), std::end(g_keys), 0);
    g_keys[SDLK_1 + weapon] = 1;
    if (!moves) {
        g_keys[SDLK_SPACE] = 1;
        return;
    }
    // Then line up with the nearest raider the weapon can reach.
    const bool rear = weapon == 2;
    int target = -1;
    int best = 1 << 20;
    for (int i = 0; i < 3; ++i) {
        if (!alive(i) || !on_screen(i)) {
            continue;
        }
        const int ry = tenemy[i].gety();
        const bool ahead = ry + kRaiderSize < y;
        const bool behind = ry > y + kShipH - 10;
        if (rear ? !behind : !ahead) {
            continue;
        }
        const int gap = rear ? ry - static_cast<int>(y) : static_cast<int>(y) - ry;
        if (gap < best) {
            best = gap;
            target = i;
        }
    }
    // The forward guns keep low, the rear gun high, so there is room to shoot into.
    const double home_y = rear ? 120 : 300;
    if (y > home_y + 6 && !raider_near(-1)) {
        g_keys[SDLK_UP] = 1;
    } else if (y < home_y - 6 && !raider_near(+1)) {
        g_keys[SDLK_DOWN] = 1;
    }
    if (target < 0) {
        return;
    }
    const double dx = (tenemy[target].getx() + kRaiderSize / 2.0) - (x + kMuzzle);
    if (dx > 4) {
        g_keys[SDLK_RIGHT] = 1;
    } else if (dx < -4) {
        g_keys[SDLK_LEFT] = 1;
    }
    if (std::fabs(dx) < 20) {
        g_keys[SDLK_SPACE] = 1;
    }
}

// One frame's keys from the bot: lined up and firing, unless that would let a raider reach
// the ship within 25 frames; then the way out, Shift held, that keeps every raider off longest.
void choose_keys(int weapon, bool moves) {
    aim(weapon, moves);
    if (!moves) {
        return;
    }
    const double vx = 6.0 * (g_keys[SDLK_RIGHT] - g_keys[SDLK_LEFT]);
    const double vy = 5.0 * (g_keys[SDLK_DOWN] - g_keys[SDLK_UP]);
    if (frames_to_reach(vx, vy, 12) < 25) {
        struct Way {
            int up, down, left, right;
        };
        const Way ways[] = {{0, 0, 1, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0},
                            {1, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 1, 0}, {0, 1, 0, 1}};
        // Of the ways that keep the raiders off equally long, the one that leaves the ship
        // furthest from the field's edges, so that it is not driven into a corner.
        const Way* best_way = &ways[0];
        double best_score = -1;
        for (const Way& w : ways) {
            const double dx = 14.0 * (w.right - w.left), dy = 15.0 * w.down - 10.0 * w.up;
            const double ex = std::clamp(x + 8 * dx, 13.0, 710.0);
            const double ey = std::clamp(y + 8 * dy, 3.0, 398.0);
            const double room = std::min({ex - 13.0, 710.0 - ex, ey - 3.0, 398.0 - ey});
            const double score = frames_to_reach(dx, dy, 12) * 1000.0 + room;
            if (score > best_score) {
                best_score = score;
                best_way = &w;
            }
        }
        g_keys[SDLK_UP] = static_cast<Uint8>(best_way->up);
        g_keys[SDLK_DOWN] = static_cast<Uint8>(best_way->down);
        g_keys[SDLK_LEFT] = static_cast<Uint8>(best_way->left);
        g_keys[SDLK_RIGHT] = static_cast<Uint8>(best_way->right);
        g_keys[SDLK_LSHIFT] = 1;
    }
}

Tally play(int weapon, bool moves, int frames) {
    Tally t;
    int was_mode[3];
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < 3; ++i) {
            was_mode[i] = tenemy[i].getmode();
        }
        const int before_shield = shield, before_hp = hp;
        choose_keys(weapon, moves);
        g_sprite_ms += 1000.0 / 60.0;
        g_ticks += 16;
        run_flight_frame();
        const bool hurt = shield < before_shield || hp < before_hp;
        for (int i = 0; i < 3; ++i) {
            if (was_mode[i] != 2 && tenemy[i].getmode() == 2) {
                ++(hurt ? t.rams : t.kills);
            }
            if (alive(i) && on_screen(i)) {
                ++t.raider_frames_on_screen;
            }
        }
        // Keep the ship whole, so that a long run is not a run of a wreck; the test keys do it
        // in play too.
        shield = 100;
        hp = 100;
    }
    return t;
}

void report(const char* what, const Tally& t, int frames) {
    std::printf("%s: %.1f kills a minute, %.1f rams a minute, %.2f raiders on the screen\n", what,
                t.kills * 3600.0 / frames, t.rams * 3600.0 / frames,
                static_cast<double>(t.raider_frames_on_screen) / frames);
}

struct Gun {
    const char* name;
    int weapon;
    int min_kills_a_minute;
};

void PrintTo(const Gun& g, std::ostream* os) {
    *os << g.name;
}

class RaiderPlayGun : public RaiderPlay, public ::testing::WithParamInterface<Gun> {};

TEST_P(RaiderPlayGun, ShootsRaidersDownAndAMovingShipIsNotRammed) {
    const Gun& g = GetParam();
    const Tally t = play(g.weapon, true, kMinute);
    report(g.name, t, kMinute);
    EXPECT_GE(t.kills, g.min_kills_a_minute);
    EXPECT_EQ(t.rams, 0);
}

INSTANTIATE_TEST_SUITE_P(Guns, RaiderPlayGun,
                         ::testing::Values(Gun{"autocannon", 0, 10}, Gun{"Hydra", 1, 3},
                                           Gun{"Bushwhacker", 2, 10}),
                         [](const ::testing::TestParamInfo<Gun>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(RaiderPlay, ASittingShipIsRammedAndTheScreenStaysBusy) {
    const Tally t = play(0, false, kMinute);
    report("sitting still", t, kMinute);
    EXPECT_GE(t.rams, 3);
    // Nearly two raiders in sight on average, of the three (diving from the top at 4 pixels a
    // frame they managed about 1.6: half their time went below the cockpit and off the screen).
    EXPECT_GE(t.raider_frames_on_screen, 18L * kMinute / 10);
}

} // namespace

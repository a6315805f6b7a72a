// The four weapons through the fire key and the frame: what one shot does (sound, count, recoil,
// slot, reload), the cannon's barrels and reloads, the echoes, the Hydra's wait for its smoke,
// and the Sonica's charges and frames.
#include "flight_fixture.h"

#include "flight/brass.h"
#include "flight/frame.h"
#include "flight/weapons.h"
#include "game/game_state.h"
#include "game/sound.h"
#include "platform/ticks.h"

#include <set>
#include <string>
#include <vector>

namespace flight_test {
namespace {

struct ShotCase {
    const char* name;
    int weap;
    FSOUND_SAMPLE** sound;
    int counted;   // entry of tfired, or -1
    double recoil; // added to y in double precision
    float shot_dx; // where the shot is after its first step, from the ship's corner
    float shot_dy;
};

void PrintTo(const ShotCase& c, std::ostream* os) {
    *os << c.name;
}

class FiringOnce : public FlightTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(FiringOnce, PlaysCountsKicksAndPlacesTheShot) {
    const ShotCase& c = GetParam();
    bushwhackerHoldFire = 11;
    hydraHoldFire = 12;
    sonicaHoldFire = 13;
    *c.sound = test_sample(); // the only sound that can be heard
    park_stars();
    place_ship(300.25f, 200.5f);
    Weap = c.weap;
    hold({SDLK_SPACE});
    pass();

    EXPECT_EQ(busy_channels(), 1) << "one sound, the weapon's own";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tfired[i], i == c.counted ? 1 : 0) << i;
    }
    EXPECT_EQ(y, static_cast<float>(static_cast<double>(200.5f) + c.recoil));
    EXPECT_EQ(x, 300.25f);
    switch (c.weap) {
    case 0:
        EXPECT_EQ(cdraw[0], 1);
        EXPECT_EQ(cannon[0].getx(), 300.25f + c.shot_dx);
        EXPECT_EQ(cannon[0].gety(), 200.5f + c.shot_dy);
        EXPECT_GE(cannon_to_fire, 2) << "3 to 7, one frame counted already";
        EXPECT_LE(cannon_to_fire, 6);
        EXPECT_EQ(cbrass_draw[0], 1) << "a casing for every shot";
        break;
    case 1:
        EXPECT_EQ(hdraw[0], 1);
        EXPECT_EQ(hydra[0].getx(), 300.25f + c.shot_dx);
        EXPECT_EQ(hydra[0].gety(), 200.5f + c.shot_dy);
        EXPECT_EQ(hydra_to_fire, 11);
        EXPECT_EQ(smoke_draw[0] + smoke_draw[99], 2) << "the launch smokes";
        break;
    case 2:
        EXPECT_EQ(bdraw[0], 1);
        EXPECT_EQ(bushwhacker[0].getx(), 300.25f + c.shot_dx);
        EXPECT_EQ(bushwhacker[0].gety(), 200.5f + c.shot_dy);
        EXPECT_EQ(bushwhacker_to_fire, 10);
        break;
    case 3:
        EXPECT_EQ(SonicRemain, 4);
        EXPECT_EQ(sonica_to_fire, 12);
        EXPECT_EQ(sdraw, 1);
        EXPECT_EQ(sondf, 1);
        EXPECT_EQ(sonica.getSpeed(), 0.8f);
        EXPECT_EQ(pixel(5, 5), kSonica);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Weapons, FiringOnce,
                         ::testing::Values(ShotCase{"Autocannon", 0, &gun1, 0, 0.01, 47, 18 - 14},
                                           ShotCase{"Hydra", 1, &gun2, 1, 1.3, 29, -8},
                                           ShotCase{"Bushwhacker", 2, &gun3, 2, -1.0, 29, 77 + 3},
                                           ShotCase{"Sonica", 3, &sonicasnd, -1, 0.0, 0, 0}),
                         [](const ::testing::TestParamInfo<ShotCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FlightTest, AWeaponOutsideTheFourFiresNothing) {
    gun1 = gun2 = gun3 = sonicasnd = test_sample();
    park_stars();
    place_ship(300, 300);
    Weap = 4;
    hold({SDLK_SPACE});
    pass();
    EXPECT_EQ(busy_channels(), 0);
    EXPECT_EQ(tfired[0] + tfired[1] + tfired[2], 0);
    EXPECT_EQ(y, 300.0f);
}

uint32_t ticks = 0;
uint32_t counting_ticks() {
    return ticks += 17;
}

// Held fire: every shot draws a reload of 3 to 7 frames and the next shot leaves exactly that
// many passes later, from the other barrel.
TEST_F(FlightTest, TheCannonAlternatesBarrelsAndReloadsThreeToSevenFrames) {
    set_tick_source(counting_ticks);
    park_stars();
    place_ship(300, 400);
    hold({SDLK_SPACE});
    std::set<int> reloads;
    int last_shot = -1, last_reload = 0, shots = 0;
    for (int p = 0; p < 400; ++p) {
        const int before = tfired[0];
        place_ship(300, 400); // no recoil creep
        pass();
        if (tfired[0] == before) {
            continue;
        }
        ASSERT_EQ(tfired[0], before + 1) << "one shot per pass";
        // The slot the shot took: the one its echo counter was started for.
        int slot = -1;
        for (int i = 0; i < kCannonSlots; ++i) {
            if (CEcho[i] == 29) {
                slot = i;
            }
        }
        ASSERT_GE(slot, 0);
        const float dx = cannon[slot].getx() - 300.0f;
        EXPECT_EQ(dx, shots % 2 == 0 ? 47.0f : 23.0f) << "shot " << shots;
        EXPECT_EQ(cannon[slot].gety(), 400.0f + 18.0f - 14.0f);
        const int reload = cannon_to_fire + 1; // the frame of the shot counted one already
        ASSERT_GE(reload, 3);
        ASSERT_LE(reload, 7);
        if (last_shot >= 0) {
            EXPECT_EQ(p - last_shot, last_reload) << "shot " << shots;
        }
        reloads.insert(reload);
        last_shot = p;
        last_reload = reload;
        ++shots;
    }
    EXPECT_EQ(reloads, (std::set<int>{3, 4, 5, 6, 7}));
    EXPECT_GT(shots, 50);
    EXPECT_EQ(whichgun, shots % 2);
}

// Shots that are still flying keep their slots: with all 30 busy, the key does nothing.
TEST_F(FlightTest, WithEveryCannonSlotBusyTheCannonIsSilent) {
    gun1 = test_sample();
    for (int i = 0; i < kCannonSlots; ++i) {
        cdraw[i] = 1;
        cannon[i].set(10, 500);
    }
    place_ship(300, 300);
    addCannon();
    EXPECT_EQ(busy_channels(), 0);
    EXPECT_EQ(tfired[0], 0);
    EXPECT_EQ(cannon_to_fire, 0);
    EXPECT_EQ(cbrass_draw[0], 0);
    EXPECT_EQ(y, 300.0f);
    cdraw[17] = 0;
    addCannon();
    EXPECT_EQ(cdraw[17], 1);
    EXPECT_EQ(CEcho[17], 30);
    EXPECT_EQ(busy_channels(), 1);
}

// A shot from the banked ship leaves from the banked sprite's x. The cannon takes that sprite's y
// too; the Hydra and the Bushwhacker take the level ship's, as their launchers sit on its centre
// line. The three sprites stand at different places, so each coordinate tells its source.
struct BankCase {
    const char* name;
    int weap;
    int pfmode;
    float x, y;
};

void PrintTo(const BankCase& c, std::ostream* os) {
    *os << c.name;
}

class BankedShot : public FlightTest, public ::testing::WithParamInterface<BankCase> {};

TEST_P(BankedShot, LeavesFromTheSpriteOfTheAttitude) {
    const BankCase& c = GetParam();
    place_ship(300, 300);
    playertl.set(290, 311);
    playertr.set(310, 322);
    pfmode = c.pfmode;
    whichgun = 0; // the right barrel
    CSprite* shot = nullptr;
    switch (c.weap) {
    case 0:
        addCannon();
        shot = &cannon[0];
        break;
    case 1:
        addHydra();
        shot = &hydra[0];
        break;
    default:
        addBushwhacker();
        shot = &bushwhacker[0];
        break;
    }
    EXPECT_EQ(shot->getx(), c.x);
    EXPECT_EQ(shot->gety(), c.y);
}

INSTANTIATE_TEST_SUITE_P(Banking, BankedShot,
                         ::testing::Values(BankCase{"CannonLeft", 0, 0, 290 + 47, 311 + 18},
                                           BankCase{"CannonRight", 0, 2, 310 + 47, 322 + 18},
                                           BankCase{"HydraLeft", 1, 0, 290 + 29, 300},
                                           BankCase{"HydraRight", 1, 2, 310 + 29, 300},
                                           BankCase{"BushwhackerLeft", 2, 0, 290 + 29, 300 + 77},
                                           BankCase{"BushwhackerRight", 2, 2, 310 + 29, 300 + 77}),
                         [](const ::testing::TestParamInfo<BankCase>& info) {
                             return std::string(info.param.name);
                         });

// The barrels take turns whatever the attitude; one with no attitude leaves no shot, though it
// still sounds, counts and kicks, and takes no turn.
TEST_F(FlightTest, TheBarrelsAlternateAcrossAttitudesAndNoAttitudeLeavesNoShot) {
    place_ship(300, 300);
    playertl.set(290, 301);
    playertr.set(310, 302);
    pfmode = 0;
    addCannon();
    cannon_to_fire = 0;
    pfmode = 2;
    addCannon();
    EXPECT_EQ(cannon[1].getx(), 310.0f + 23.0f);
    cannon_to_fire = 0;
    pfmode = 7;
    addCannon();
    EXPECT_EQ(cdraw[2], 0);
    EXPECT_EQ(tfired[0], 3);
    EXPECT_EQ(whichgun, 0) << "no shot placed, no turn taken";
}

class Echo : public FlightTest, public ::testing::WithParamInterface<int> {};

// Each echo is heard alone, so the frame in which a channel starts sounding is its frame.
TEST_P(Echo, FollowsTheShotInItsFrame) {
    const int echo = GetParam();
    gun_echo[echo] = test_sample();
    park_stars();
    place_ship(300, 300);
    hold({SDLK_SPACE});
    pass(); // the shot's own frame
    release_all();
    std::vector<int> heard;
    for (int frame = 1; frame <= 40; ++frame) {
        const int before = busy_channels();
        pass();
        if (busy_channels() > before) {
            heard.push_back(frame);
        }
    }
    EXPECT_EQ(heard, std::vector<int>{4 + 5 * echo});
}

INSTANTIATE_TEST_SUITE_P(Schedule, Echo, ::testing::Values(0, 1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "gun_echo" + std::to_string(info.param);
                         });

TEST_F(FlightTest, EchoCountersPlayEverySlotsEchoesAndStopAtZero) {
    for (int i = 0; i < 5; ++i) {
        gun_echo[i] = test_sample();
    }
    CEcho[0] = 26;
    CEcho[29] = 6;
    CEcho[39] = 21; // the last ten are never started by a shot, but they run all the same
    cannon_echo_step();
    EXPECT_EQ(busy_channels(), 3);
    EXPECT_EQ(CEcho[0], 25);
    for (int i = 0; i < 40; ++i) {
        cannon_echo_step();
    }
    EXPECT_EQ(busy_channels(), 3 + 4 + 0 + 3);
    EXPECT_EQ(CEcho[0] + CEcho[29] + CEcho[39], 0);
}

// A slot reused before its echoes have all played starts them over: the old ones are lost.
TEST_F(FlightTest, AReusedSlotRestartsItsEchoes) {
    for (int i = 0; i < 5; ++i) {
        gun_echo[i] = test_sample();
    }
    place_ship(300, 300);
    addCannon();
    for (int i = 0; i < 12; ++i) {
        cannon_echo_step();
    }
    EXPECT_EQ(busy_channels(), 2); // 25 and 20 were heard
    cdraw[0] = 0;
    cannon_to_fire = 0;
    addCannon();
    EXPECT_EQ(CEcho[0], 30);
    for (int i = 0; i < 40; ++i) {
        cannon_echo_step();
    }
    EXPECT_EQ(busy_channels(), 2 + 5);
}

// The Hydra fires again only once its missile is gone, its reload is over and the smoke puff
// in the last slot has fallen away, whichever comes last.
TEST_F(FlightTest, TheHydraWaitsForItsSmokeSlot99) {
    hydraHoldFire = 0;
    park_stars();
    place_ship(300, 300);
    Weap = 1;
    hold({SDLK_SPACE});
    pass();
    ASSERT_EQ(tfired[1], 1);
    ASSERT_EQ(smoke_draw[99], 1);
    int frames = 0;
    int missile_gone = -1, smoke_gone = -1;
    while (tfired[1] == 1 && frames < 2000) {
        const bool free_now = hdraw[0] == 0 && smoke_draw[99] == 0;
        place_ship(300, 300);
        pass();
        ++frames;
        if (missile_gone < 0 && hdraw[0] == 0) {
            missile_gone = frames;
        }
        if (smoke_gone < 0 && smoke_draw[99] == 0) {
            smoke_gone = frames;
        }
        // It fires in exactly the pass that starts with both free.
        ASSERT_EQ(tfired[1] == 2, free_now) << "frame " << frames;
    }
    ASSERT_EQ(tfired[1], 2);
    EXPECT_LT(missile_gone, smoke_gone) << "the smoke is what it waited for";
    EXPECT_EQ(frames, smoke_gone + 1);
}

TEST_F(FlightTest, TheHydraHasOneMissileInFlight) {
    hydraHoldFire = 0;
    place_ship(300, 300);
    addHydra();
    smoke_draw[99] = 0;
    addHydra();
    EXPECT_EQ(tfired[1], 1);
    hdraw[0] = 0;
    hydra_to_fire = 1;
    addHydra();
    EXPECT_EQ(tfired[1], 1);
    hydra_to_fire = 0;
    addHydra();
    EXPECT_EQ(tfired[1], 2);
}

TEST_F(FlightTest, TheBushwhackerHasThreeSlots) {
    gun3 = test_sample();
    bushwhackerHoldFire = 0;
    place_ship(300, 300);
    for (int i = 0; i < 4; ++i) {
        addBushwhacker();
    }
    EXPECT_EQ(bdraw[0] + bdraw[1] + bdraw[2], 3);
    EXPECT_EQ(tfired[2], 3);
    EXPECT_EQ(busy_channels(), 3);
    EXPECT_FLOAT_EQ(y, 297.0f);
}

// A negative reload is never counted down: the weapon fires once and never again.
TEST_F(FlightTest, ANegativeReloadFiresOnceForTheRun) {
    bushwhackerHoldFire = -2;
    park_stars();
    place_ship(300, 300);
    Weap = 2;
    hold({SDLK_SPACE});
    passes(50);
    EXPECT_EQ(tfired[2], 1);
    EXPECT_EQ(bushwhacker_to_fire, -2);
}

struct SonicaCase {
    const char* name;
    int hold_fire;
    std::vector<int> uses;  // passes in which a charge was spent
    std::vector<int> shown; // passes whose frame shows the blast
};

void PrintTo(const SonicaCase& c, std::ostream* os) {
    *os << c.name;
}

class Sonica : public FlightTest, public ::testing::WithParamInterface<SonicaCase> {};

TEST_P(Sonica, SpendsFiveChargesAndShowsFourFrames) {
    const SonicaCase& c = GetParam();
    sonicaHoldFire = c.hold_fire;
    sonicasnd = test_sample();
    park_stars();
    place_ship(300, 300);
    Weap = 3;
    hold({SDLK_SPACE});
    std::vector<int> uses, shown;
    for (int p = 0; p < 70; ++p) {
        const int before = SonicRemain;
        const int sounds = busy_channels();
        pass();
        if (SonicRemain != before) {
            uses.push_back(p);
            EXPECT_EQ(busy_channels(), sounds + 1) << "pass " << p;
        } else {
            EXPECT_EQ(busy_channels(), sounds) << "pass " << p;
        }
        if (pixel(5, 5) == kSonica) {
            shown.push_back(p);
        }
    }
    EXPECT_EQ(uses, c.uses);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(SonicRemain, 0);
    EXPECT_EQ(sdraw, 0);
    EXPECT_EQ(sondf, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Charges, Sonica,
    ::testing::Values(
        SonicaCase{"Reload10", 10, {0, 10, 20, 30, 40}, {0,  1,  2,  3,  10, 11, 12, 13, 20, 21,
                                                         22, 23, 30, 31, 32, 33, 40, 41, 42, 43}},
        // A use while the blast still shows spends a charge and sounds, but the blast ends four
        // frames after it began all the same.
        SonicaCase{"Reload3", 3, {0, 3, 6, 9, 12}, {0, 1, 2, 3, 6, 7, 8, 9, 12, 13, 14, 15}}),
    [](const ::testing::TestParamInfo<SonicaCase>& info) { return std::string(info.param.name); });

// Every reload counts down whatever weapon is in use, the cannon's at the start of the frame and
// the others at its end.
TEST_F(FlightTest, AllFourReloadsCountDownWhateverTheWeapon) {
    park_stars();
    place_ship(300, 300);
    Weap = 3;
    SonicRemain = 0;
    cannon_to_fire = 4;
    hydra_to_fire = 3;
    bushwhacker_to_fire = 2;
    sonica_to_fire = 1;
    pass();
    EXPECT_EQ(cannon_to_fire, 3);
    EXPECT_EQ(hydra_to_fire, 2);
    EXPECT_EQ(bushwhacker_to_fire, 1);
    EXPECT_EQ(sonica_to_fire, 0);
    passes(5);
    EXPECT_EQ(cannon_to_fire + hydra_to_fire + bushwhacker_to_fire + sonica_to_fire, 0);
}

} // namespace
} // namespace flight_test

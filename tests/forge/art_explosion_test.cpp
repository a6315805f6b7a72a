// The raider's explosion, as the shipped frame set times it and the game's own sprite plays it:
// a wreck comes back after 45 flight frames, and at every frame rate from 30 to 120 a second
// those frames show the whole explosion once, from its flash to its last picture.
#include "engine/csprite.h"
#include "flight/kam_enemy.h"
#include "flight/waves.h"
#include "support/support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double g_now = 0.0;
uint32_t test_clock() {
    return static_cast<uint32_t>(std::floor(g_now));
}

class Explosion : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        screen_ = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
        ASSERT_NE(screen_, nullptr) << SDL_GetError();
        ASSERT_EQ(symlink((std::string(KORVESSA_GAME_DIR) + "/data").c_str(), "data"), 0);
        set_sprite_clock_for_tests(test_clock);
        raider_.Init("data/enemy/kam", screen_);
        ASSERT_GT(raider_.diebase.mNumframes, 1);
    }
    void TearDown() override {
        set_sprite_clock_for_tests(nullptr);
        SDL_Quit();
    }

    // The pictures shown in the 45 flight frames after a kill made at time 1000 ms, one frame
    // every `period` ms: the kill rewinds the explosion, the next frame draws it first.
    std::vector<int> shown(double period) {
        g_now = 1000.0;
        raider_.make_mode(0);
        raider_.make_mode(2);
        std::vector<int> pictures;
        for (int frame = 1; frame <= kDyingFrames; ++frame) {
            g_now = 1000.0 + frame * period;
            raider_.update();
            pictures.push_back(raider_.die.getFrame());
        }
        return pictures;
    }

    test_support::TempDir dir_;
    SDL_Surface* screen_ = nullptr;
    Kam_Enemy raider_{};
};

TEST_F(Explosion, IsSeenWholeOnceAtEveryFrameRateFrom30To120) {
    const int last = raider_.diebase.mNumframes - 1;
    int checked = 0;
    for (double rate = 30.0; rate <= 120.0; rate += 0.5) {
        SCOPED_TRACE(testing::Message() << rate << " frames a second");
        const std::vector<int> p = shown(1000.0 / rate);
        // The flash first, then each picture in turn, never back to the start.
        ASSERT_EQ(p.front(), 0);
        for (size_t i = 1; i < p.size(); ++i) {
            ASSERT_TRUE(p[i] == p[i - 1] || p[i] == p[i - 1] + 1)
                << "frame " << i + 1 << " shows picture " << p[i] << " after " << p[i - 1];
        }
        // The last picture is reached before the wreck comes back.
        ASSERT_EQ(p.back(), last);
        ++checked;
    }
    EXPECT_EQ(checked, 181);
}

// The fireball is not over in a blink: at 60 frames a second it burns for a fifth of a second
// at least before the scraps.
TEST_F(Explosion, BurnsLongEnoughToBeSeenAt60) {
    const std::vector<int> p = shown(1000.0 / 60.0);
    const int last = raider_.diebase.mNumframes - 1;
    int burning = 0;
    for (int picture : p) {
        burning += picture < last ? 1 : 0;
    }
    EXPECT_GE(burning, 12);
}

} // namespace

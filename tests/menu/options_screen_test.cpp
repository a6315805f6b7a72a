// The options screen: the two volumes, their keys and limits, their numbers, and the way in
// and out.
#include "menu_harness.h"

#include "game/game_state.h"
#include "game/sound.h"
#include "menu/menu.h"
#include "menu/options_screen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using menu_test::escape;
using menu_test::FrameInput;
using menu_test::hold;
using menu_test::run_menu;
using test_support::TempDir;

namespace {

// Volumes that no key of the options screen gives: a frame that applies the real ones shows.
constexpr int kStaleEffects = 77;
constexpr int kStaleMusic = 66;

class OptionsScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        menu_test::write_menu_tree(dir_);
        menu_test::start_game();
        ASSERT_NE(screen, nullptr);
        // Nothing is mixed, so every sound played stays on its channel and can be counted.
        SDL_PauseAudio(1);
        T_OR_O = 1;
    }
    TempDir dir_;
};

bool music_volumes_are(int volume) {
    for (int i = 0; i < 6; ++i) {
        if (FMUSIC_GetMasterVolume(song[i]) != volume) {
            return false;
        }
    }
    return true;
}

void make_volumes_stale() {
    FSOUND_SetVolume(FSOUND_ALL, kStaleEffects);
    for (int i = 0; i < 6; ++i) {
        FMUSIC_SetMasterVolume(song[i], kStaleMusic);
    }
}

struct VolumeCase {
    const char* name;
    SDLKey key;
    int effects_from, effects_to; // svol before and after ten frames
    int music_from, music_to;     // mvol before and after
};

// Test names say what a case is; so does the log.
void PrintTo(const VolumeCase& c, std::ostream* os) {
    *os << c.name;
}

class VolumeKeys : public OptionsScreen, public ::testing::WithParamInterface<VolumeCase> {};

// Ten frames with the key held: ten steps, undone past either end; the volume is applied in every
// frame, at the limit too; every step of the effects plays the shot sound at the new level.
TEST_P(VolumeKeys, StepOncePerFrameWithinTheirRange) {
    const VolumeCase& c = GetParam();
    svol = c.effects_from;
    mvol = c.music_from;
    const bool effects = c.key == SDLK_MINUS || c.key == SDLK_PLUS || c.key == SDLK_EQUALS;
    const int shown = run_menu([&](int f) { return f < 10 ? hold({c.key}) : escape(); },
                               [&](int f) {
                                   EXPECT_EQ(menu_test::playing_channels(), effects ? f + 1 : 0)
                                       << "frame " << f;
                                   if (effects) {
                                       EXPECT_EQ(FSOUND_GetVolume(f), svol) << "frame " << f;
                                   } else {
                                       EXPECT_TRUE(music_volumes_are(mvol)) << "frame " << f;
                                   }
                                   make_volumes_stale();
                               });
    EXPECT_EQ(shown, 10);
    EXPECT_EQ(svol, c.effects_to);
    EXPECT_EQ(mvol, c.music_to);
    EXPECT_EQ(T_OR_O, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, VolumeKeys,
    ::testing::Values(VolumeCase{"PlusAtTheTopStays255", SDLK_PLUS, 255, 255, 240, 240},
                      VolumeCase{"EqualsIsPlus", SDLK_EQUALS, 250, 255, 240, 240},
                      VolumeCase{"MinusSteps", SDLK_MINUS, 255, 245, 240, 240},
                      VolumeCase{"MinusAtTheBottomStays0", SDLK_MINUS, 3, 0, 240, 240},
                      VolumeCase{"KeypadMinusAtTheBottomStays0", SDLK_KP_MINUS, 255, 255, 0, 0},
                      VolumeCase{"KeypadMinusSteps", SDLK_KP_MINUS, 255, 255, 240, 230},
                      VolumeCase{"KeypadPlusStopsAt240", SDLK_KP_PLUS, 255, 255, 236, 240}),
    [](const ::testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.name); });

TEST_F(OptionsScreen, VolumeKeysDoNothingOnTheTitleScreen) {
    T_OR_O = 0;
    svol = 100;
    mvol = 100;
    run_menu([](int f) {
        return f < 5 ? hold({SDLK_MINUS, SDLK_PLUS, SDLK_KP_MINUS, SDLK_KP_PLUS}) : escape();
    });
    EXPECT_EQ(svol, 100);
    EXPECT_EQ(mvol, 100);
    EXPECT_EQ(menu_test::playing_channels(), 0);
}

// The number's top left corner is 10 pixels right of its label and half the label's height down:
// the music label, 100 x 20 at (224, 252), has its number at (334, 262).
TEST_F(OptionsScreen, NumbersStandBesideTheirLabels) {
    mvol = 240;
    svol = 7;
    struct Number {
        int x, y, digits;
    };
    const Number music{334, 262, 3};
    const Number effects{354, 322, 1}; // the effects label, 120 x 31 at (224, 307)
    for (const Number* n : {&music, &effects}) {
        int vx = 0, vy = 0;
        options_value_position(n == &music ? opt_mvol : opt_svol, vx, vy);
        EXPECT_EQ(vx, n->x);
        EXPECT_EQ(vy, n->y);
    }

    run_menu([](int f) { return f < 1 ? FrameInput{} : escape(); },
             [&](int) {
                 for (const Number& n : {music, effects}) {
                     // The font is opaque white: each glyph is its advance plus two pixels wide.
                     const int run = n.digits * menu_test::kFontAdvance + 2;
                     EXPECT_EQ(menu_test::screen_rgb(n.x, n.y), 0xFFFFFFu);
                     EXPECT_EQ(menu_test::screen_rgb(n.x + run - 1, n.y), 0xFFFFFFu);
                     EXPECT_NE(menu_test::screen_rgb(n.x + run, n.y), 0xFFFFFFu);
                     EXPECT_NE(menu_test::screen_rgb(n.x - 1, n.y), 0xFFFFFFu);
                     EXPECT_NE(menu_test::screen_rgb(n.x, n.y - 1), 0xFFFFFFu);
                 }
                 // The labels themselves.
                 EXPECT_EQ(menu_test::screen_rgb(224, 252), 0x00C000u);
                 EXPECT_EQ(menu_test::screen_rgb(224, 307), 0x00C000u);
             });
}

// The header where the title stands and Back where Quit stands, over their whole width, and none
// of the title menu's items; the arrow keys, held down and then up, leave the title menu's cursor
// where it was.
TEST_F(OptionsScreen, ShowsItsOwnPicturesAndTheArrowsLeaveTheCursorAlone) {
    menu_cur = 2;
    std::vector<int> cursor;
    const int shown = run_menu(
        [](int f) {
            if (f < 12) {
                return hold({SDLK_DOWN});
            }
            return f < 24 ? hold({SDLK_UP}) : escape();
        },
        [&](int) {
            cursor.push_back(menu_cur);
            EXPECT_EQ(menu_test::screen_rgb(123, 23), menu_test::kHeaderColour);
            EXPECT_EQ(menu_test::screen_rgb(123 + 59, 30), menu_test::kHeaderColour);
            EXPECT_EQ(menu_test::screen_rgb(224, 417), menu_test::kBackColour);
            EXPECT_EQ(menu_test::screen_rgb(224 + 60, 424), menu_test::kBackColour);
            EXPECT_EQ(menu_test::screen_rgb(224, 362), 0u) << "no Options item";
        });
    EXPECT_EQ(shown, 24);
    EXPECT_EQ(cursor, std::vector<int>(24, 2));
    EXPECT_EQ(T_OR_O, 1);
}

// Enter held from the Options item: in at once, ignored for the ten frames of the pause, then
// back (with both volumes applied again), then twenty frames before the title takes it again.
TEST_F(OptionsScreen, EnterHeldFromTheOptionsItemDoesNotBounceBackAtOnce) {
    T_OR_O = 0;
    menu_cur = 2;
    svol = 200;
    mvol = 100;
    std::vector<int> screens;
    std::vector<bool> applied;
    run_menu([](int f) { return f < 32 ? hold({SDLK_RETURN}) : escape(); },
             [&](int) {
                 screens.push_back(T_OR_O);
                 applied.push_back(FSOUND_GetVolume(0) == svol && music_volumes_are(mvol));
                 make_volumes_stale();
             });
    ASSERT_EQ(screens.size(), 32u);
    for (int f = 0; f < 32; ++f) {
        const int expected = f < 10 ? 1 : f < 30 ? 0 : 1;
        EXPECT_EQ(screens[static_cast<size_t>(f)], expected) << "frame " << f;
        // Only the frame that leaves the options screen applies the volumes.
        EXPECT_EQ(applied[static_cast<size_t>(f)], f == 10) << "frame " << f;
    }
    EXPECT_EQ(menu_test::playing_channels(), 0);
}

} // namespace

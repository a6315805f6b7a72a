// What the player hears from the menu: the sound library's whole mix, taken sample by sample
// while the real data tree plays. No sound device is opened; the test takes the mix itself, one
// menu frame's worth of samples each frame, so every verdict counts samples and frames and none
// depends on how fast the machine runs them.
#include "menu_harness.h"

#include "game/game_state.h"
#include "game/sound.h"
#include "menu/menu.h"
#include "platform/sound_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

using menu_test::escape;
using menu_test::FrameInput;
using menu_test::hold;
using test_support::TempDir;

namespace {

// What the game's frames made the library mix, in 16-bit stereo at the mix rate.
class Output {
  public:
    // Every menu frame the sound goes on for one menu frame's time.
    Output() : frame_samples_(static_cast<size_t>(FSOUND_GetMixRate()) * menu_frame_ms / 1000 * 2) {
        samples_.reserve(6 * per_second());
    }

    // Takes the next frame's mix. False when a sound device takes it instead.
    bool take_frame() {
        const size_t from = samples_.size();
        samples_.resize(from + frame_samples_);
        return mix_sound_for_tests(&samples_[from], frame_samples_ / 2);
    }

    size_t per_second() const { return static_cast<size_t>(FSOUND_GetMixRate()) * 2; }
    size_t size() const { return samples_.size(); }
    const std::vector<int16_t>& samples() const { return samples_; }

  private:
    size_t frame_samples_;
    std::vector<int16_t> samples_;
};

// Starts the game in `dir` on the real data tree, with no sound device: the test takes the mix.
void start_on_the_real_data(const TempDir& dir) {
    const std::string game = KORVESSA_GAME_DIR;
    ASSERT_EQ(access((game + "/data/music/Menu.it").c_str(), R_OK), 0)
        << "the forge has not written " << game;
    // The real pictures, font, sounds and songs; the files the game writes stay in here.
    ASSERT_EQ(symlink((game + "/data").c_str(), (dir.path() + "/data").c_str()), 0);
    for (const char* ini : {"Options.ini", "Framework.ini", "speed.ini", "Hud Collision.ini"}) {
        std::ifstream in(game + "/" + ini, std::ios::binary);
        dir.write(ini, std::string((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>()));
    }
    setenv("SDL_AUDIODRIVER", "no-such-sound-driver", 1);
    testing::internal::CaptureStderr(); // the one line that says the game plays silently
    menu_test::start_game();
    testing::internal::GetCapturedStderr();
}

TEST(MenuSoundOutput, TheTitleMenuPlaysItsSongAndMusicVolumeZeroSilencesIt) {
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(start_on_the_real_data(dir));
    ASSERT_NE(song[4], nullptr);
    menu_cur = 2; // the Options item
    Output out;

    // Two seconds of the title, the options screen until the music volume is down to 0 (one
    // step a frame), two seconds more.
    size_t title_until = 0, silent_from = 0;
    bool mixed = true;
    enum { kTitle, kOptions, kSilent } phase = kTitle;
    int options_frame = 0;
    const int shown = menu_test::run_menu(
        [&](int f) {
            switch (phase) {
            case kTitle:
                if (out.size() < 2 * out.per_second()) {
                    break;
                }
                title_until = out.size();
                phase = kOptions;
                options_frame = f;
                mixed = out.take_frame() && mixed;
                return hold({SDLK_RETURN});
            case kOptions:
                if (mvol > 0) {
                    mixed = out.take_frame() && mixed;
                    // Enter is ignored for ten frames after it opened the screen.
                    return f - options_frame < 12 ? FrameInput{} : hold({SDLK_KP_MINUS});
                }
                // The last step was taken in the frame before: from here on, nothing.
                silent_from = out.size();
                phase = kSilent;
                break;
            case kSilent:
                if (out.size() >= silent_from + 2 * out.per_second()) {
                    return escape();
                }
                break;
            }
            mixed = out.take_frame() && mixed;
            return FrameInput{};
        },
        {}, 2000);
    ASSERT_TRUE(mixed) << "a sound device took the mix";
    ASSERT_GT(shown, 0);
    ASSERT_EQ(mvol, 0);
    ASSERT_EQ(done, 1);
    EXPECT_EQ(T_OR_O, 1);
    EXPECT_TRUE(FMUSIC_IsPlaying(song[4])) << "volume 0 silences the song; it does not stop it";

    const std::vector<int16_t>& s = out.samples();
    ASSERT_GE(s.size(), silent_from + 2 * out.per_second());

    // The title's stretch, after its first half second: the song, loud and moving.
    double energy = 0;
    int peak = 0;
    size_t changes = 0;
    const size_t from = out.per_second() / 2, to = title_until;
    for (size_t i = from; i < to; ++i) {
        energy += static_cast<double>(s[i]) * s[i];
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        changes += s[i] != s[i - 2] ? 1 : 0;
    }
    const double rms = std::sqrt(energy / static_cast<double>(to - from));
    EXPECT_GT(rms, 500.0);
    EXPECT_GT(peak, 4000);
    EXPECT_GT(changes, (to - from) / 2);

    // Everything mixed after the music volume reached 0: not a sample above silence.
    size_t loud = 0;
    for (size_t i = silent_from; i < s.size(); ++i) {
        loud += s[i] != 0 ? 1 : 0;
    }
    EXPECT_EQ(loud, 0u) << "of " << s.size() - silent_from
                        << " samples mixed after the music volume reached 0";
}

// Holding + on the options screen plays the shot at every step, one a frame, over the title song:
// dozens of shots at full volume at once. The mix is loud but never at the rails, where it would
// have been cut off.
TEST(MenuSoundOutput, HoldingPlusOnTheOptionsScreenNeverClips) {
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(start_on_the_real_data(dir));
    ASSERT_NE(gun1, nullptr);
    menu_cur = 2; // the Options item
    Output out;

    // Half a second of the title, the options screen, + held for a second and a half, half a
    // second more.
    size_t held_from = 0, held_until = 0;
    bool mixed = true;
    enum { kTitle, kOptions, kHold, kAfter } phase = kTitle;
    int options_frame = 0;
    const int shown = menu_test::run_menu(
        [&](int f) {
            mixed = out.take_frame() && mixed;
            switch (phase) {
            case kTitle:
                if (out.size() < out.per_second() / 2) {
                    return FrameInput{};
                }
                phase = kOptions;
                options_frame = f;
                return hold({SDLK_RETURN});
            case kOptions:
                if (f - options_frame < 12) { // Enter is ignored for ten frames
                    return FrameInput{};
                }
                held_from = out.size();
                phase = kHold;
                return hold({SDLK_PLUS});
            case kHold:
                if (out.size() < held_from + 3 * out.per_second() / 2) {
                    return hold({SDLK_PLUS});
                }
                held_until = out.size();
                phase = kAfter;
                return FrameInput{};
            case kAfter:
                return out.size() < held_until + out.per_second() / 2 ? FrameInput{} : escape();
            }
            return escape();
        },
        {}, 2000);
    ASSERT_TRUE(mixed) << "a sound device took the mix";
    ASSERT_GT(shown, 0);
    ASSERT_EQ(done, 1);
    EXPECT_EQ(svol, 255);

    const std::vector<int16_t>& s = out.samples();
    ASSERT_GE(s.size(), held_until + out.per_second() / 2);
    size_t at_rails = 0;
    int peak = 0;
    for (size_t i = held_from; i < s.size(); ++i) {
        at_rails += s[i] >= 32767 || s[i] <= -32767 ? 1 : 0;
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    }
    EXPECT_EQ(at_rails, 0u) << "of " << s.size() - held_from << " samples, peak " << peak;
    EXPECT_GT(peak, 16000); // the shots were heard, and loud
}

} // namespace

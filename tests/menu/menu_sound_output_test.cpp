// What the player hears from the menu, taken from the sound device itself: SDL's disk writer
// records the game's output to a file while the real data tree plays.
#include "menu_harness.h"

#include "game/game_state.h"
#include "game/sound.h"
#include "menu/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using menu_test::escape;
using menu_test::FrameInput;
using menu_test::hold;
using test_support::TempDir;

namespace {

// The device runs at the game's mix rate in 16-bit stereo.
constexpr long kBytesPerSecond = 32000L * 4;

long file_size(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

std::vector<int16_t> read_samples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    }
    return out;
}

// Byte offsets to sample indices.
size_t at(long byte) {
    return static_cast<size_t>(byte / 2);
}

// Starts the game in `dir` on the real data tree, its sound going to `dir`/device.raw.
void start_on_the_real_data(const TempDir& dir, std::string& out) {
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
    out = dir.path() + "/device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    menu_test::start_game();
}

TEST(MenuSoundOutput, TheTitleMenuPlaysItsSongAndMusicVolumeZeroSilencesIt) {
    TempDir dir;
    std::string out;
    ASSERT_NO_FATAL_FAILURE(start_on_the_real_data(dir, out));
    ASSERT_NE(song[4], nullptr);
    menu_cur = 2; // the Options item

    // The device writes in real time: the script moves on when it has written enough.
    long title_until = -1, silent_from = -1;
    enum { kTitle, kOptions, kSilent } phase = kTitle;
    int options_frame = 0;
    const int shown = menu_test::run_menu(
        [&](int f) {
            SDL_Delay(2); // no need to spin while the device catches up
            const long written = file_size(out);
            switch (phase) {
            case kTitle:
                if (written < 2 * kBytesPerSecond) {
                    return FrameInput{};
                }
                title_until = written;
                phase = kOptions;
                options_frame = f;
                return hold({SDLK_RETURN});
            case kOptions:
                if (mvol > 0) {
                    // Enter is ignored for ten frames after it opened the screen.
                    return f - options_frame < 12 ? FrameInput{} : hold({SDLK_KP_MINUS});
                }
                silent_from = written;
                phase = kSilent;
                return FrameInput{};
            case kSilent:
                return written < silent_from + 2 * kBytesPerSecond ? FrameInput{} : escape();
            }
            return escape();
        },
        {}, 100000);
    ASSERT_GT(shown, 0);
    ASSERT_EQ(mvol, 0);
    ASSERT_EQ(done, 1);
    EXPECT_EQ(T_OR_O, 1);

    const std::vector<int16_t> s = read_samples(out);
    ASSERT_GE(s.size(), at(silent_from + 2 * kBytesPerSecond) - 4096);

    // The title's stretch, after the first few hundred milliseconds: the song, loud and moving.
    double energy = 0;
    int peak = 0;
    size_t changes = 0;
    const size_t from = at(kBytesPerSecond / 2), to = at(title_until);
    for (size_t i = from; i < to; ++i) {
        energy += static_cast<double>(s[i]) * s[i];
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        changes += s[i] != s[i - 2] ? 1 : 0;
    }
    const double rms = std::sqrt(energy / static_cast<double>(to - from));
    EXPECT_GT(rms, 500.0);
    EXPECT_GT(peak, 4000);
    EXPECT_GT(changes, (to - from) / 2);

    // Once the device has taken what was mixed before the last step (a few buffers), nothing.
    size_t loud = 0;
    for (size_t i = at(silent_from + kBytesPerSecond / 4); i < s.size(); ++i) {
        loud += s[i] != 0 ? 1 : 0;
    }
    EXPECT_EQ(loud, 0u) << "samples after the music volume reached 0: "
                        << s.size() - at(silent_from + kBytesPerSecond / 4);
}

// Holding + on the options screen plays the shot at every step, one a frame, over the title song:
// dozens of shots at full volume at once. What reaches the device (resampled by SDL to the
// device's own rate) is loud but never at the rails, where it would have been cut off.
TEST(MenuSoundOutput, HoldingPlusOnTheOptionsScreenNeverClips) {
    TempDir dir;
    std::string out;
    ASSERT_NO_FATAL_FAILURE(start_on_the_real_data(dir, out));
    ASSERT_NE(gun1, nullptr);
    menu_cur = 2; // the Options item

    long held_from = -1, held_until = -1;
    enum { kTitle, kOptions, kHold, kAfter } phase = kTitle;
    int options_frame = 0;
    const int shown = menu_test::run_menu(
        [&](int f) {
            const long written = file_size(out);
            switch (phase) {
            case kTitle:
                SDL_Delay(2);
                if (written < kBytesPerSecond / 2) {
                    return FrameInput{};
                }
                phase = kOptions;
                options_frame = f;
                return hold({SDLK_RETURN});
            case kOptions:
                SDL_Delay(2);
                if (f - options_frame < 12) { // Enter is ignored for ten frames
                    return FrameInput{};
                }
                held_from = written;
                phase = kHold;
                return hold({SDLK_PLUS});
            case kHold:
                SDL_Delay(14); // the game's own frame: a shot every 14 ms, for 1.5 s
                if (written < held_from + 3 * kBytesPerSecond / 2) {
                    return hold({SDLK_PLUS});
                }
                held_until = written;
                phase = kAfter;
                return FrameInput{};
            case kAfter:
                SDL_Delay(2);
                return written < held_until + kBytesPerSecond / 2 ? FrameInput{} : escape();
            }
            return escape();
        },
        {}, 100000);
    ASSERT_GT(shown, 0);
    ASSERT_EQ(done, 1);
    EXPECT_EQ(svol, 255);

    const std::vector<int16_t> s = read_samples(out);
    ASSERT_GE(s.size(), at(held_until));
    size_t at_rails = 0;
    int peak = 0;
    for (size_t i = at(held_from); i < s.size(); ++i) {
        at_rails += s[i] >= 32767 || s[i] <= -32767 ? 1 : 0;
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    }
    EXPECT_EQ(at_rails, 0u) << "of " << s.size() - at(held_from) << " samples, peak " << peak;
    EXPECT_GT(peak, 16000); // the shots were heard, and loud
}

} // namespace

// The sound library on real SDL audio devices: the dummy device CTest selects, SDL's disk writer,
// and a driver that does not exist.
#include "platform/sound_library.h"

#include "support/support.h"
#include "tiny_mod.h"
#include "wav_file.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr Uint32 kGameSdlFlags = SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK;

// Waits for `channel` to finish; the audio thread has to be running for it to happen. The bound
// of a minute only ends a hang: a running device finishes a short sound long before, however busy
// the machine is.
bool wait_until_silent(int channel) {
    for (int i = 0; i < 6000 && FSOUND_IsPlaying(channel); ++i) {
        SDL_Delay(10);
    }
    return !FSOUND_IsPlaying(channel);
}

long file_size(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

// Waits until SDL's disk writer has written at least `bytes` to `path`: what the device has
// written is counted, not the time it took. The bound of a minute only ends a hang.
bool wait_until_written(const std::string& path, long bytes) {
    for (int i = 0; i < 12000 && file_size(path) < bytes; ++i) {
        SDL_Delay(5);
    }
    return file_size(path) >= bytes;
}

// Every test picks its own drivers: a device that really consumes sound unless it says otherwise.
class SoundLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
};

} // namespace

TEST_F(SoundLibrary, ReportsInterfaceLevel363OrMore) {
    EXPECT_GE(FSOUND_GetVersion(), 3.63f);
}

TEST_F(SoundLibrary, StartsBeforeSdlInitAndKeepsPlayingAfterIt) {
    test_support::TempDir dir;
    dir.write("data/sound/blip.wav", wav_file::constant_wav(32000, 1, 16, 800, {10000}));
    ASSERT_TRUE(FSOUND_Init(32000, 64, 0));
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);

    ASSERT_GE(SDL_Init(kGameSdlFlags), 0) << SDL_GetError();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);

    FSOUND_SAMPLE* blip =
        FSOUND_Sample_Load(FSOUND_FREE, "data/sound/blip.wav", FSOUND_LOOP_OFF, 0);
    ASSERT_NE(blip, nullptr);
    const int channel = FSOUND_PlaySound(FSOUND_FREE, blip);
    ASSERT_EQ(channel, 0);
    EXPECT_TRUE(wait_until_silent(channel)) << "the device stopped asking for sound";
    FSOUND_Sample_Free(blip);
    SDL_Quit();
}

TEST_F(SoundLibrary, WithoutAnyAudioOutputSaysSoOnceAndRunsSilently) {
    setenv("SDL_AUDIODRIVER", "no-such-sound-driver", 1);
    test_support::TempDir dir;
    dir.write("data/sound/blip.wav", wav_file::constant_wav(32000, 1, 16, 800, {10000}));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ready = FSOUND_Init(32000, 64, 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the game's output is its own";
    EXPECT_TRUE(ready);
    EXPECT_EQ(said.rfind("No sound", 0), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;

    // The game's own SDL start-up still goes through, and every call still answers.
    EXPECT_GE(SDL_Init(kGameSdlFlags), 0) << SDL_GetError();
    FSOUND_SAMPLE* blip =
        FSOUND_Sample_Load(FSOUND_FREE, "data/sound/blip.wav", FSOUND_LOOP_OFF, 0);
    ASSERT_NE(blip, nullptr);
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, blip), 0);
    EXPECT_TRUE(FSOUND_SetVolume(FSOUND_ALL, 100));
    EXPECT_EQ(FSOUND_GetVolume(5), 100);
    FSOUND_Sample_Free(blip);
    SDL_Quit();
}

// A test may take the mix itself, sample by sample, but only where no device takes it: with a
// device open the two would share the stream.
TEST_F(SoundLibrary, ATestTakesTheMixOnlyWhereNoDeviceTakesIt) {
    test_support::TempDir dir;
    dir.write("data/sound/level.wav", wav_file::constant_wav(32000, 2, 16, 300, {12000, -6000}));
    FSOUND_SAMPLE* s = FSOUND_Sample_Load(FSOUND_FREE, "data/sound/level.wav", FSOUND_LOOP_OFF, 0);
    ASSERT_NE(s, nullptr);
    std::vector<int16_t> out(2 * 400, 1);

    // No device: SDL has no such driver.
    setenv("SDL_AUDIODRIVER", "no-such-sound-driver", 1);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(FSOUND_Init(32000, 64, 0));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(FSOUND_PlaySound(FSOUND_FREE, s), 0);
    // Each call takes the frames that follow the last: 300 of the sample, then silence.
    ASSERT_TRUE(mix_sound_for_tests(out.data(), 200));
    ASSERT_TRUE(mix_sound_for_tests(out.data() + 400, 200));
    for (size_t f = 0; f < 400; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(out[2 * f], f < 300 ? 12000 : 0);
        ASSERT_EQ(out[2 * f + 1], f < 300 ? -6000 : 0);
    }
    EXPECT_FALSE(FSOUND_IsPlaying(0));
    FSOUND_Close();

    // The dummy device, which takes the sound as a sound card does.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(FSOUND_Init(32000, 64, 0));
    std::fill(out.begin(), out.end(), 1);
    EXPECT_FALSE(mix_sound_for_tests(out.data(), 400));
    EXPECT_EQ(std::count(out.begin(), out.end(), 1), 800) << "nothing mixed";
    FSOUND_Close();
    FSOUND_Sample_Free(s);
}

TEST_F(SoundLibrary, RefusesSettingsItCannotMixAndSaysNothing) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(FSOUND_Init(0, 64, 0));
    EXPECT_FALSE(FSOUND_Init(32000, 0, 0));
    EXPECT_FALSE(FSOUND_Init(32000, 100000, 0));
    EXPECT_FALSE(FSOUND_Init(-32000, 64, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(SoundLibrary, MixesAtTheRateItWasLastGiven) {
    ASSERT_TRUE(FSOUND_Init(22050, 8, 0));
    EXPECT_EQ(FSOUND_GetMixRate(), 22050);
    EXPECT_FALSE(FSOUND_Init(0, 64, 0));
    EXPECT_EQ(FSOUND_GetMixRate(), 22050) << "a refused rate changes nothing";
    FSOUND_Close();
}

// SDL's disk driver writes the device's stream to a file: the sample must be in it, at its level,
// on its own side, as long as it lasts. The device may run at another rate than the mix (SDL
// converts), so the sample is a level held for 50 ms rather than a pattern of single frames.
TEST_F(SoundLibrary, APlayedSampleReachesTheDevice) {
    test_support::TempDir dir;
    const std::string raw = dir.path() + "/device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    dir.write("data/sound/level.wav", wav_file::constant_wav(32000, 2, 16, 1600, {12000, -6000}));

    ASSERT_TRUE(FSOUND_Init(32000, 64, 0));
    ASSERT_GE(SDL_Init(kGameSdlFlags), 0) << SDL_GetError();
    FSOUND_SAMPLE* s = FSOUND_Sample_Load(FSOUND_FREE, "data/sound/level.wav", FSOUND_LOOP_OFF, 0);
    ASSERT_NE(s, nullptr);
    // Some silence first, then the sample. The device writes what was mixed before it, so once
    // it has written half a second more (at 48 kHz, 16-bit stereo) than it had when the sample
    // started, the whole sample (50 ms) and the silence after it are in the file.
    ASSERT_TRUE(wait_until_written(raw, 8192));
    const long before = file_size(raw);
    const int channel = FSOUND_PlaySound(FSOUND_FREE, s);
    ASSERT_GE(channel, 0);
    ASSERT_TRUE(wait_until_written(raw, before + 48000 * 4 / 2));
    EXPECT_FALSE(FSOUND_IsPlaying(channel));
    FSOUND_Close();
    SDL_Quit();
    FSOUND_Sample_Free(s);

    std::ifstream in(raw, std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t frames = bytes.size() / 4;
    auto value = [&](size_t i) {
        return static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                    (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    };
    size_t held = 0, longest = 0, loud = 0;
    for (size_t f = 0; f < frames; ++f) {
        const int left = value(2 * f), right = value(2 * f + 1);
        const bool level = std::abs(left - 12000) <= 120 && std::abs(right + 6000) <= 60;
        held = level ? held + 1 : 0;
        longest = std::max(longest, held);
        loud += std::abs(left) > 200 || std::abs(right) > 200;
    }
    // 50 ms: 1600 frames at 32 kHz, 2400 at 48 kHz.
    EXPECT_GE(longest, 1500u) << "frames in the file: " << frames;
    EXPECT_LE(longest, 2400u);
    EXPECT_LE(loud, longest + 64) << "sound where nothing was played";
}

TEST_F(SoundLibrary, NullHandlesAreIgnoredEverywhere) {
    ASSERT_TRUE(FSOUND_Init(32000, 64, 0));
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, nullptr), -1);
    EXPECT_FALSE(FMUSIC_PlaySong(nullptr));
    EXPECT_FALSE(FMUSIC_StopSong(nullptr));
    EXPECT_FALSE(FMUSIC_SetMasterVolume(nullptr, 100));
    EXPECT_FALSE(FMUSIC_SetPanSeperation(nullptr, 0.0f));
    EXPECT_FALSE(FMUSIC_IsPlaying(nullptr));
    EXPECT_EQ(FMUSIC_GetMasterVolume(nullptr), -1);
    EXPECT_EQ(FMUSIC_LoadSong(nullptr), nullptr);
    EXPECT_FALSE(FSOUND_IsPlaying(0));
    FSOUND_Sample_Free(nullptr);
    FMUSIC_FreeSong(nullptr);
    FSOUND_Close();
}

TEST_F(SoundLibrary, SongsLoadFromFilesWhateverTheCaseOfTheirPath) {
    test_support::TempDir dir;
    dir.write("data/music/Shipselect.mod", tiny_mod::make_busy_mod(4));
    dir.write("data/music/Boss.xm", "Extended Module: truncated");
    FMUSIC_MODULE* song = FMUSIC_LoadSong("Data/Music/shipselect.MOD");
    ASSERT_NE(song, nullptr);
    EXPECT_FALSE(FMUSIC_IsPlaying(song));
    EXPECT_EQ(FMUSIC_GetMasterVolume(song), 240);
    EXPECT_EQ(FMUSIC_GetPanSeperation(song), 1.0f);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(FMUSIC_LoadSong("data/music/Boss.xm"), nullptr);
    EXPECT_EQ(FMUSIC_LoadSong("data/music/Credits.it"), nullptr);
    dir.write("data/music/Menu.it/inside", tiny_mod::make_busy_mod(4));
    EXPECT_EQ(FMUSIC_LoadSong("data/music/Menu.it"), nullptr); // a directory is no song
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ASSERT_TRUE(FSOUND_Init(32000, 64, 0));
    EXPECT_TRUE(FMUSIC_PlaySong(song));
    EXPECT_TRUE(FMUSIC_IsPlaying(song));
    EXPECT_TRUE(FMUSIC_SetMasterVolume(song, 300));
    EXPECT_EQ(FMUSIC_GetMasterVolume(song), 240);
    EXPECT_TRUE(FMUSIC_SetPanSeperation(song, 0.0f));
    EXPECT_EQ(FMUSIC_GetPanSeperation(song), 0.0f);
    EXPECT_TRUE(FMUSIC_StopSong(song));
    EXPECT_FALSE(FMUSIC_IsPlaying(song));
    EXPECT_TRUE(FMUSIC_PlaySong(song));
    FMUSIC_FreeSong(song); // playing or not
    FSOUND_Close();
}

// The game exits on its own start-up errors before SDL is told to close at exit; the music
// must not still be playing into libraries that are being torn down. (Under the sanitizers a
// fault here shows as a report on standard error, even when the exit status wins the race.)
TEST_F(SoundLibrary, TheProcessEndsCleanlyWhileMusicPlays) {
    test_support::TempDir dir;
    dir.write("data/music/Menu.it", tiny_mod::make_busy_mod(32, 1));
    const std::string err_path = dir.path() + "/stderr";
    for (int run = 0; run < 8; ++run) {
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = fork();
        if (child == 0) {
            std::freopen(err_path.c_str(), "w", stderr);
            FSOUND_Init(32000, 64, 0);
            if (run % 2 == 1) { // past the game's SDL start-up, which closes SDL at exit
                SDL_Init(kGameSdlFlags);
                std::atexit(SDL_Quit);
            }
            FMUSIC_PlaySong(FMUSIC_LoadSong("data/music/Menu.it"));
            SDL_Delay(20);
            std::exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status))
            << "run " << run << " ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 3);
        EXPECT_EQ(dir.read("stderr"), "") << "run " << run;
    }
}

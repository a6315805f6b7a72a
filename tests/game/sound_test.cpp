// The game's sound model: the start-up, the songs of menu and flight, the music keys' lock, the
// volumes.
#include "flight/controls.h"
#include "game/game_state.h"
#include "game/sound.h"
#include "platform/input.h"
#include "platform/mixer.h"

#include "../platform/tiny_mod.h"
#include "../platform/wav_file.h"
#include "support/support.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <ostream>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kSongFiles[6] = {
    "data/music/testflight.xm",  "data/music/Interception.xm", "data/music/Boss.xm",
    "data/music/Shipselect.mod", "data/music/Menu.it",         "data/music/Credits.it",
};

// A module whose title names the file it was written as ("song 3"), so that a loaded song tells
// which file it came from; the channel count differs too, so that the tunes are not alike.
std::string titled_song(int index) {
    return tiny_mod::with_title(tiny_mod::make_busy_mod(4 + 2 * (index % 3)),
                                "song " + std::to_string(index));
}

std::string title_of(FMUSIC_MODULE* mod) {
    if (!mod) {
        return "(none)";
    }
    const char* t = openmpt_module_get_metadata(mod->mod, "title");
    const std::string title = t ? t : "";
    openmpt_free_string(t);
    return title;
}

// The data tree with every sample and song. Each sample's length tells which file it came from:
// gun1 100 frames, the echoes 200 to 204, gun2 300, gun3 400, sonica 500; each song's title.
void write_sound_tree(const test_support::TempDir& dir) {
    auto wav = [](int frames) { return wav_file::constant_wav(32000, 1, 16, frames, {1000}); };
    dir.write("data/sound/gun1.wav", wav(100));
    for (int i = 0; i < 5; ++i) {
        dir.write("data/sound/echo" + std::to_string(i) + ".wav", wav(200 + i));
    }
    dir.write("data/sound/gun2.wav", wav(300));
    dir.write("data/sound/gun3.wav", wav(400));
    dir.write("data/sound/sonica.wav", wav(500));
    for (int i = 0; i < 6; ++i) {
        dir.write(kSongFiles[i], titled_song(i));
    }
}

class SoundModel : public ::testing::Test {
  protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

// The version check runs in a child whose standard input and output are files, so that the
// message, the echoed key and the exit can all be seen.
struct CheckOutcome {
    int status = -1; // exit status; 42 when the check returned
    std::string out;
    long consumed = -1; // bytes of input read
};

CheckOutcome run_version_check(float version) {
    test_support::TempDir dir(false);
    dir.write("input", "xy\n");
    const std::string in_path = dir.path() + "/input", out_path = dir.path() + "/output";
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::fflush(stdout);
    CheckOutcome outcome;
    const pid_t child = fork();
    if (child == 0) {
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        check_sound_version(version);
        std::fflush(stdout);
        _exit(42);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
        outcome.status = WEXITSTATUS(status);
    }
    outcome.consumed = lseek(in, 0, SEEK_CUR); // the child shared this file position
    close(in);
    close(out);
    outcome.out = dir.read("output");
    return outcome;
}

} // namespace

struct VersionCase {
    float version;
    int status;
    const char* out;
    long consumed;
};

void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << "version " << c.version;
}

class SoundVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(SoundVersion, OlderThan363StopsTheGameAfterAKey) {
    const CheckOutcome got = run_version_check(GetParam().version);
    EXPECT_EQ(got.status, GetParam().status);
    EXPECT_EQ(got.out, GetParam().out);
    EXPECT_EQ(got.consumed, GetParam().consumed);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, SoundVersion,
    ::testing::Values(VersionCase{3.62f, 1,
                                  "Error : You are using the wrong DLL version!  You should be "
                                  "using FMOD 3.63\nx\n",
                                  1},
                      VersionCase{3.63f, 42, "", 0}, VersionCase{3.74f, 42, "", 0},
                      VersionCase{FSOUND_GetVersion(), 42, "", 0}),
    [](const ::testing::TestParamInfo<VersionCase>& info) {
        return "version_" + std::to_string(static_cast<int>(info.param.version * 100.0f + 0.5f)) +
               (info.index == 3 ? "_ours" : "");
    });

TEST_F(SoundModel, StartUpLoadsEverySampleAndSongAndSetsNothingPlaying) {
    test_support::TempDir dir;
    write_sound_tree(dir);
    cur_song = 3;
    testing::internal::CaptureStdout();
    sound_start_up();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    const FSOUND_SAMPLE* samples[] = {gun1,        gun_echo[0], gun_echo[1],
                                      gun_echo[2], gun_echo[3], gun_echo[4],
                                      gun2,        gun3,        sonicasnd};
    const size_t lengths[] = {100, 200, 201, 202, 203, 204, 300, 400, 500};
    for (size_t i = 0; i < 9; ++i) {
        ASSERT_NE(samples[i], nullptr) << "sample " << i;
        EXPECT_EQ(samples[i]->frames, lengths[i]) << "sample " << i;
    }
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(song[i], nullptr) << kSongFiles[i];
        EXPECT_EQ(title_of(song[i]), "song " + std::to_string(i)) << kSongFiles[i];
        EXPECT_FALSE(FMUSIC_IsPlaying(song[i])) << i;
        EXPECT_EQ(FMUSIC_GetPanSeperation(song[i]), i == 0 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(FMUSIC_GetMasterVolume(song[i]), 240) << "the library's own volume holds";
    }
    EXPECT_EQ(cur_song, 0);
    EXPECT_EQ(FSOUND_GetMixRate(), 32000);
    EXPECT_EQ(FSOUND_GetVolume(0), 255);
    EXPECT_EQ(FSOUND_GetVolume(63), 255);
    EXPECT_EQ(FSOUND_GetVolume(64), -1) << "64 channels";
}

TEST_F(SoundModel, StartUpWithoutAnySoundFilesGoesOnSilently) {
    test_support::TempDir dir;
    testing::internal::CaptureStdout();
    sound_start_up();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(gun1, nullptr);
    EXPECT_EQ(gun_echo[4], nullptr);
    EXPECT_EQ(sonicasnd, nullptr);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(song[i], nullptr);
    }
    // Everything the game does with sound still goes through.
    start_menu_music();
    stop_menu_music();
    start_flight_music();
    EXPECT_TRUE(select_song(5));
    EXPECT_EQ(cur_song, 5);
    stop_current_song();
    apply_volumes();
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, gun1), -1);
}

// Keypad 3 in flight: song 0 stops, song 2 plays, and keypad 4 in the next 29 frames does
// nothing; in the 30th it acts.
TEST_F(SoundModel, ASongChangeLocksTheMusicKeysFor30FlightFrames) {
    test_support::TempDir dir;
    write_sound_tree(dir);
    sound_start_up();
    start_flight_music();
    ASSERT_TRUE(FMUSIC_IsPlaying(song[0]));

    ASSERT_TRUE(select_song(2)); // the input step of frame 0
    EXPECT_FALSE(FMUSIC_IsPlaying(song[0]));
    EXPECT_TRUE(FMUSIC_IsPlaying(song[2]));
    EXPECT_EQ(cur_song, 2);
    EXPECT_EQ(music_change_frame, 30);
    mod_mcf(); // DrawScene of frame 0
    for (int frame = 1; frame <= 29; ++frame) {
        EXPECT_FALSE(select_song(3)) << "frame " << frame;
        mod_mcf();
    }
    EXPECT_EQ(music_change_frame, 0);
    EXPECT_TRUE(FMUSIC_IsPlaying(song[2]));
    EXPECT_TRUE(select_song(3));
    EXPECT_FALSE(FMUSIC_IsPlaying(song[2]));
    EXPECT_TRUE(FMUSIC_IsPlaying(song[3]));
    mod_mcf();
    EXPECT_EQ(music_change_frame, 29);
}

// The flight's input step with keypad 2, 5 and 6 held: the lowest acts and locks out the rest.
namespace {
Uint8 held_keys[SDLK_LAST];
Uint8* held() {
    return held_keys;
}
int no_events(SDL_Event*) {
    return 0;
}
} // namespace

TEST_F(SoundModel, WithSeveralMusicKeysHeldOnlyTheLowestActs) {
    test_support::TempDir dir;
    write_sound_tree(dir);
    sound_start_up();
    start_flight_music();
    held_keys[SDLK_KP2] = held_keys[SDLK_KP5] = held_keys[SDLK_KP6] = 1;
    const InputSource keypad = {no_events, held};
    set_input_source(&keypad);
    EXPECT_FALSE(input_step());
    set_input_source(nullptr);
    EXPECT_EQ(cur_song, 1);
    EXPECT_EQ(music_change_frame, 30);
    EXPECT_FALSE(FMUSIC_IsPlaying(song[0]));
    EXPECT_TRUE(FMUSIC_IsPlaying(song[1]));
    EXPECT_FALSE(FMUSIC_IsPlaying(song[4]));
    EXPECT_FALSE(FMUSIC_IsPlaying(song[5]));
}

TEST_F(SoundModel, TheLockOnlyCountsDownAndStopsAtZero) {
    music_change_frame = 2;
    mod_mcf();
    EXPECT_EQ(music_change_frame, 1);
    mod_mcf();
    mod_mcf();
    EXPECT_EQ(music_change_frame, 0);
}

TEST_F(SoundModel, ChangeSongIgnoresSongsThatDoNotExist) {
    cur_song = 2;
    change_song(6);
    change_song(-1);
    EXPECT_EQ(cur_song, 2);
    EXPECT_EQ(music_change_frame, 0);
    EXPECT_FALSE(select_song(9));
}

// Every song index plays its own file, and only that one.
TEST_F(SoundModel, EachSongIndexPlaysItsOwnFile) {
    test_support::TempDir dir;
    write_sound_tree(dir);
    sound_start_up();
    for (int i = 0; i < 6; ++i) {
        change_song(i);
        for (int j = 0; j < 6; ++j) {
            const bool playing = FMUSIC_IsPlaying(song[j]);
            EXPECT_EQ(playing, j == i) << "song " << i << " chosen, song " << j;
            if (playing) {
                EXPECT_EQ(title_of(song[j]), "song " + std::to_string(i));
            }
        }
    }
    start_menu_music();
    EXPECT_EQ(title_of(song[kMenuSong]), "song 4");
    EXPECT_TRUE(FMUSIC_IsPlaying(song[kMenuSong]));
}

TEST_F(SoundModel, ApplyingTheVolumesReachesEveryChannelAndEverySong) {
    test_support::TempDir dir;
    write_sound_tree(dir);
    dir.write("data/music/Boss.xm", "not a song"); // one song missing among them
    sound_start_up();
    ASSERT_EQ(song[2], nullptr);
    svol = 100;
    mvol = 60;
    apply_volumes();
    for (int channel = 0; channel < 64; ++channel) {
        ASSERT_EQ(FSOUND_GetVolume(channel), 100) << channel;
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(FMUSIC_GetMasterVolume(song[i]), i == 2 ? -1 : 60) << i;
    }

    svol = 0;
    apply_effect_volume();
    EXPECT_EQ(FSOUND_GetVolume(17), 0);
    EXPECT_EQ(FMUSIC_GetMasterVolume(song[0]), 60);
    mvol = 240;
    apply_music_volume();
    EXPECT_EQ(FMUSIC_GetMasterVolume(song[5]), 240);
    EXPECT_EQ(FSOUND_GetVolume(17), 0);
}

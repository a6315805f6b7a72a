// alsa-lib's messages around the opening of the sound device, on this machine's real alsa-lib.
#include "platform/alsa_quiet.h"
#include "platform/sound_library.h"

#include "support/support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

using test_support::read_file;

namespace {

// alsa-lib opened as the game opens it; null where it is not installed.
void* alsa_lib() {
    static void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    return lib;
}

// Makes alsa-lib complain through whatever handler is set: it reports an unknown device name.
void open_unknown_device() {
    using Open = int (*)(void**, const char*, int, int);
    using Close = int (*)(void*);
    auto open = reinterpret_cast<Open>(dlsym(alsa_lib(), "snd_pcm_open"));
    auto close = reinterpret_cast<Close>(dlsym(alsa_lib(), "snd_pcm_close"));
    ASSERT_TRUE(open && close);
    void* pcm = nullptr;
    if (open(&pcm, "korvessa_no_such_device", 0 /* playback */, 0) == 0) {
        close(pcm);
    }
}

class AlsaMessagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!alsa_lib()) {
            GTEST_SKIP() << "alsa-lib is not installed: SDL cannot use it either";
        }
    }
};

TEST_F(AlsaMessagesTest, WhatAlsaSaysIsHeldBackAndShownOnlyWhenAsked) {
    test_support::TempDir dir;
    for (bool show : {true, false}) {
        const std::string path = dir.path() + (show ? "/shown.txt" : "/dropped.txt");
        FILE* out = std::fopen(path.c_str(), "w");
        ASSERT_NE(out, nullptr);
        testing::internal::CaptureStderr();
        {
            AlsaMessages alsa;
            open_unknown_device();
            EXPECT_NE(alsa.text().find("korvessa_no_such_device"), std::string::npos);
            alsa.finish(show, out);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        std::fclose(out);
        const std::string said = read_file(path);
        if (show) {
            // Line for line as alsa-lib prints it itself.
            EXPECT_EQ(said.rfind("ALSA lib ", 0), 0u) << said;
            EXPECT_NE(said.find("Unknown PCM korvessa_no_such_device\n"), std::string::npos)
                << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
}

// Once the device is open (or given up on), alsa-lib prints for itself again: a sound system
// that fails later in the game is heard from.
TEST_F(AlsaMessagesTest, AfterwardsAlsaPrintsForItselfAgain) {
    {
        AlsaMessages alsa;
        alsa.finish(false, stderr);
    }
    {
        AlsaMessages alsa; // finished by going away
    }
    testing::internal::CaptureStderr();
    open_unknown_device();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ALSA lib "), std::string::npos) << err;
    EXPECT_NE(err.find("Unknown PCM korvessa_no_such_device"), std::string::npos) << err;
}

struct CardCase {
    const char* name;
    const char* cards;                // the kernel's list; null: no such file
    std::vector<const char*> devices; // the nodes in /dev/snd; empty: no such folder
    bool present;
};

class AlsaCardPresent : public ::testing::TestWithParam<CardCase> {};

TEST_P(AlsaCardPresent, LooksAtTheKernelsListAndThePlaybackNodes) {
    const CardCase& c = GetParam();
    test_support::TempDir dir;
    if (c.cards) {
        dir.write("proc/cards", c.cards);
    }
    for (const char* node : c.devices) {
        dir.write(std::string("snd/") + node, "");
    }
    EXPECT_EQ(
        alsa_card_present((dir.path() + "/proc/cards").c_str(), (dir.path() + "/snd").c_str()),
        c.present);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, AlsaCardPresent,
    ::testing::Values(
        CardCase{"nothing_at_all", nullptr, {}, false},
        CardCase{"kernel_says_none", "--- no soundcards ---\n", {"timer", "seq"}, false},
        CardCase{"empty_list", "", {}, false},
        CardCase{"one_card_listed",
                 " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                 "                      HDA Intel PCH at 0xf7f10000 irq 33\n",
                 {},
                 true},
        CardCase{"playback_node_only", nullptr, {"controlC0", "pcmC0D0p", "timer"}, true},
        CardCase{"capture_node_only", "--- no soundcards ---\n", {"controlC1", "pcmC1D0c"}, false},
        CardCase{"hidden_list_but_nodes", "--- no soundcards ---\n", {"pcmC2D3p"}, true}),
    [](const ::testing::TestParamInfo<CardCase>& info) { return std::string(info.param.name); });

// The whole start of the sound, as the game makes it, with SDL left to choose its driver. On a
// machine without a sound card the player reads one line, ours. (With a card there is nothing to
// see here: the device opens, or alsa-lib's messages are real ones and shown.)
TEST(SoundWithoutACard, SaysOneLineAndNothingFromAlsa) {
    if (alsa_card_present()) {
        GTEST_SKIP() << "this machine has a sound card";
    }
    test_support::TempDir dir;
    const std::string err_path = dir.path() + "/stderr.txt";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FILE* err = std::freopen(err_path.c_str(), "w", stderr);
        unsetenv("SDL_AUDIODRIVER");
        const bool ok = err && FSOUND_Init(32000, 64, 0);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string err = read_file(err_path);
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    if (!err.empty()) { // no line at all where a sound server took the sound
        EXPECT_EQ(err.rfind("No sound: ", 0), 0u) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    }
}

} // namespace

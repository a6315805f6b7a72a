// Sound effects whose RIFF sizes do not match the bytes the file holds: a cut-off file, or a
// size field that lies. They load what is really there and never ask for what is not.
#include "platform/mixer.h"
#include "platform/sound_library.h"
#include "support/support.h"
#include "wav_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void set32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
    }
}

constexpr size_t kRiffSizeAt = 4;
constexpr size_t kDataSizeAt = 40; // after "RIFF", size, "WAVE", the 24-byte "fmt " chunk, "data"

struct DamagedWav {
    const char* name;
    uint32_t riff_size; // 0: leave as written
    uint32_t data_size; // 0: leave as written
    size_t keep_bytes;  // 0: the whole file
    size_t frames;      // frames the sample must hold
};

void PrintTo(const DamagedWav& c, std::ostream* os) {
    *os << c.name;
}

class DamagedSample : public ::testing::TestWithParam<DamagedWav> {};

TEST_P(DamagedSample, LoadsTheFramesThatAreReallyThere) {
    const DamagedWav& c = GetParam();
    test_support::TempDir dir;
    std::string wav = wav_file::constant_wav(32000, 1, 16, 100, {1000});
    if (c.riff_size) {
        set32(wav, kRiffSizeAt, c.riff_size);
    }
    if (c.data_size) {
        set32(wav, kDataSizeAt, c.data_size);
    }
    if (c.keep_bytes) {
        wav.resize(c.keep_bytes);
    }
    dir.write("s.wav", wav);
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, "s.wav", FSOUND_LOOP_OFF, 0);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->frames, c.frames);
    EXPECT_EQ(sample->rate, 32000);
    FSOUND_Sample_Free(sample);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DamagedSample,
    ::testing::Values(DamagedWav{"Intact", 0, 0, 0, 100},
                      DamagedWav{"DataSizeClaimsFourGigabytes", 0, 0xFFFFFF00u, 0, 100},
                      DamagedWav{"BothSizesClaimTooMuch", 0xFFFFFFF0u, 0x7FFFFFF0u, 0, 100},
                      DamagedWav{"CutInHalf", 0, 0, 44 + 100, 50},
                      DamagedWav{"CutMidFrame", 0, 0, 44 + 101, 50}),
    [](const ::testing::TestParamInfo<DamagedWav>& info) { return std::string(info.param.name); });

TEST(DamagedSampleFile, WithNoDataAtAllLoadsNothingOrAnEmptySample) {
    test_support::TempDir dir;
    std::string wav = wav_file::constant_wav(32000, 1, 16, 100, {1000});
    wav.resize(30); // inside the "fmt " chunk
    dir.write("s.wav", wav);
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, "s.wav", FSOUND_LOOP_OFF, 0);
    if (sample) {
        EXPECT_EQ(sample->frames, 0u);
    }
    FSOUND_Sample_Free(sample);
}

} // namespace

#if !defined(__SANITIZE_ADDRESS__)
namespace {

// In a child process whose address space is held to 256 MiB: a loader that believed a size field
// of gigabytes could not even allocate, and the sample would be lost. (The sanitizer build
// reserves terabytes of shadow memory up front, so the limit cannot be set there.)
bool loads_within_256_mib(const std::string& path, size_t* frames) {
    int pipefd[2];
    if (pipe(pipefd) != 0) {
        return false;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        struct rlimit limit = {256u << 20, 256u << 20};
        setrlimit(RLIMIT_AS, &limit);
        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), FSOUND_LOOP_OFF, 0);
        size_t n = sample ? sample->frames : static_cast<size_t>(-1);
        if (write(pipefd[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) {
            _exit(2);
        }
        _exit(0);
    }
    close(pipefd[1]);
    size_t n = static_cast<size_t>(-1);
    bool got = read(pipefd[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n);
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    *frames = n;
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0 && n != static_cast<size_t>(-1);
}

struct HugeClaim {
    const char* name;
    bool riff_header; // false: the file lost its first 8 bytes ("RIFF" and the size)
};

void PrintTo(const HugeClaim& c, std::ostream* os) {
    *os << c.name;
}

class HugeClaimSample : public ::testing::TestWithParam<HugeClaim> {};

TEST_P(HugeClaimSample, LoadsWithoutAskingForTheClaimedGigabytes) {
    test_support::TempDir dir;
    std::string wav = wav_file::constant_wav(32000, 1, 16, 100, {1000});
    set32(wav, kDataSizeAt, 0xF0000000u);
    if (!GetParam().riff_header) {
        wav = wav.substr(8);
    }
    dir.write("s.wav", wav);
    size_t frames = 0;
    ASSERT_TRUE(loads_within_256_mib(dir.path() + "/s.wav", &frames));
    EXPECT_EQ(frames, 100u);
}

INSTANTIATE_TEST_SUITE_P(Files, HugeClaimSample,
                         ::testing::Values(HugeClaim{"WithItsRiffHeader", true},
                                           HugeClaim{"WithoutItsRiffHeader", false}),
                         [](const ::testing::TestParamInfo<HugeClaim>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
#endif

// Sound effects whose RIFF sizes do not match the bytes the file holds: a cut-off file, or a
// size field that lies. They load what is really there and never ask for what is not.
#include "platform/mixer.h"
#include "platform/sound_library.h"
#include "support/support.h"
#include "wav_file.h"

#include <gtest/gtest.h>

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

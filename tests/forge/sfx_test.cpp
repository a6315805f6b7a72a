// The forged sound effects, loaded the way the game's sound layer loads them (SDL_LoadWAV):
// 16-bit, of a sensible length, below full scale, without clicks at either end, balanced, and
// the cannon's echoes falling away in level and brightness.
#include "forge.h"
#include "support/support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Wav {
    bool loaded = false;
    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    std::vector<double> samples; // first channel, -1 .. 1

    double seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0; }
    double peak() const {
        double p = 0;
        for (double v : samples) {
            p = std::max(p, std::fabs(v));
        }
        return p;
    }
    double rms() const {
        double acc = 0;
        for (double v : samples) {
            acc += v * v;
        }
        return samples.empty() ? 0 : std::sqrt(acc / samples.size());
    }
    double mean() const {
        double acc = 0;
        for (double v : samples) {
            acc += v;
        }
        return samples.empty() ? 0 : acc / samples.size();
    }
    // RMS of the loudest 50 ms: the level the ear judges a short effect by.
    double loud_rms() const {
        const size_t win = static_cast<size_t>(rate / 20);
        double acc = 0, best = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            acc += samples[i] * samples[i];
            if (i >= win) {
                acc -= samples[i - win] * samples[i - win];
            }
            best = std::max(best, acc);
        }
        return std::sqrt(best / static_cast<double>(win));
    }
    // Energy of the sample-to-sample difference over the energy of the signal: grows with the
    // share of high frequencies, so a darker sound scores lower.
    double brightness() const {
        double d = 0, e = 0;
        for (size_t i = 1; i < samples.size(); ++i) {
            d += (samples[i] - samples[i - 1]) * (samples[i] - samples[i - 1]);
            e += samples[i] * samples[i];
        }
        return e > 0 ? d / e : 0;
    }
};

Wav load(const std::string& path) {
    Wav w;
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (SDL_LoadWAV(path.c_str(), &spec, &buf, &len) == nullptr) {
        return w;
    }
    w.loaded = true;
    w.rate = spec.freq;
    w.channels = spec.channels;
    w.format = spec.format;
    if (spec.format == AUDIO_S16LSB && spec.channels > 0) {
        const size_t frames = len / (2u * spec.channels);
        for (size_t i = 0; i < frames; ++i) {
            int16_t v;
            std::memcpy(&v, buf + i * 2u * spec.channels, 2);
            w.samples.push_back(v / 32768.0);
        }
    }
    SDL_FreeWAV(buf);
    return w;
}

double db(double v) {
    return 20.0 * std::log10(std::max(v, 1e-9));
}

class ForgedSounds : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(forge::write_sounds(dir.path())); }
    Wav sound(const std::string& name) const { return load(dir.path() + "/data/sound/" + name); }
    test_support::TempDir dir{false};
};

struct Expected {
    const char* file;
    double min_seconds, max_seconds;
};

// Short enough to fire many times a second, long enough to carry their tails.
const Expected kSounds[] = {
    {"gun1.wav", 0.15, 0.5}, {"echo0.wav", 0.2, 0.8}, {"echo1.wav", 0.2, 0.8},
    {"echo2.wav", 0.2, 0.8}, {"echo3.wav", 0.2, 0.8}, {"echo4.wav", 0.2, 0.8},
    {"gun2.wav", 0.5, 2.0},  {"gun3.wav", 0.3, 1.2},  {"sonica.wav", 0.8, 2.5},
};

TEST_F(ForgedSounds, EachLoadsAsSixteenBitPcmOfTheExpectedLength) {
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.file);
        Wav w = sound(e.file);
        ASSERT_TRUE(w.loaded) << SDL_GetError();
        EXPECT_EQ(w.format, AUDIO_S16LSB);
        EXPECT_TRUE(w.channels == 1 || w.channels == 2);
        EXPECT_TRUE(w.rate == 32000 || w.rate == 44100) << w.rate;
        EXPECT_GE(w.seconds(), e.min_seconds);
        EXPECT_LE(w.seconds(), e.max_seconds);
    }
}

TEST_F(ForgedSounds, NoneClipsClicksOrCarriesDc) {
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.file);
        Wav w = sound(e.file);
        ASSERT_TRUE(w.loaded);
        ASSERT_GT(w.samples.size(), 100u);
        EXPECT_LT(w.peak(), 0.95); // headroom below full scale
        EXPECT_GT(w.peak(), 0.01); // and not silent
        // Faded in and out: the first and last samples are at rest, as are their neighbours.
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_LT(std::fabs(w.samples[i]), 0.01) << "sample " << i;
            EXPECT_LT(std::fabs(w.samples[w.samples.size() - 1 - i]), 0.002)
                << "from the end " << i;
        }
        EXPECT_LT(std::fabs(w.mean()), 0.002);
    }
}

// The four weapon sounds are heard one after another; none may jump out or get lost.
TEST_F(ForgedSounds, WeaponSoundsAreWithinThreeDecibelsOfEachOther) {
    std::vector<double> levels;
    for (const char* name : {"gun1.wav", "gun2.wav", "gun3.wav", "sonica.wav"}) {
        Wav w = sound(name);
        ASSERT_TRUE(w.loaded) << name;
        levels.push_back(db(w.loud_rms()));
    }
    const auto [lo, hi] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LE(*hi - *lo, 3.0);
    EXPECT_GT(*lo, -20.0);
}

TEST_F(ForgedSounds, EchoesFallAwayInLevelAndBrightness) {
    Wav shot = sound("gun1.wav");
    ASSERT_TRUE(shot.loaded);
    double prev_rms = shot.rms(), prev_bright = shot.brightness();
    double prev_loud = shot.loud_rms();
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE("echo" + std::to_string(k));
        Wav e = sound("echo" + std::to_string(k) + ".wav");
        ASSERT_TRUE(e.loaded);
        EXPECT_LT(e.loud_rms(), prev_loud);
        EXPECT_LT(e.brightness(), prev_bright);
        if (k > 0) { // the shot itself is shorter than an echo, so only echoes compare by RMS
            EXPECT_LT(e.rms(), prev_rms);
        }
        prev_rms = e.rms();
        prev_loud = e.loud_rms();
        prev_bright = e.brightness();
    }
}

TEST(ForgedSoundRuns, TwoRunsWriteTheSameBytes) {
    test_support::TempDir a(false), b(false);
    ASSERT_TRUE(forge::write_sounds(a.path()));
    ASSERT_TRUE(forge::write_sounds(b.path()));
    for (const Expected& e : kSounds) {
        const std::string rel = std::string("/data/sound/") + e.file;
        std::ifstream fa(a.path() + rel, std::ios::binary), fb(b.path() + rel, std::ios::binary);
        std::vector<char> ba(std::istreambuf_iterator<char>(fa), {});
        std::vector<char> bb(std::istreambuf_iterator<char>(fb), {});
        EXPECT_FALSE(ba.empty()) << e.file;
        EXPECT_EQ(ba, bb) << e.file;
    }
}

} // namespace

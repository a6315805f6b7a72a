// The mixer rendered offline: no device, every frame inspected.
#include "platform/mixer.h"
#include "platform/sound_library.h"

#include "support/support.h"
#include "tiny_mod.h"
#include "wav_file.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 32000;
// A song volume at which the busy test tunes stay below the limiter's ceiling.
constexpr int kBelowTheCeiling = 80;

std::vector<int16_t> render(Mixer& mixer, size_t frames) {
    std::vector<int16_t> out(frames * 2, 12345); // anything not written would show
    mixer.render(out.data(), frames);
    return out;
}

// A mono sample whose every frame has its own value, so position errors show.
FSOUND_SAMPLE ramp_sample(int frames, int rate = kRate) {
    FSOUND_SAMPLE s;
    s.rate = rate;
    s.channels = 1;
    s.frames = static_cast<size_t>(frames);
    for (int k = 0; k < frames; ++k) {
        s.data.push_back(static_cast<float>((k % 200 + 1) * 64) / 32768.0f);
    }
    return s;
}

FSOUND_SAMPLE constant_sample(int frames, float value) {
    FSOUND_SAMPLE s;
    s.rate = kRate;
    s.channels = 1;
    s.frames = static_cast<size_t>(frames);
    s.data.assign(s.frames, value);
    return s;
}

bool silent(const std::vector<int16_t>& out) {
    for (int16_t v : out) {
        if (v != 0) {
            return false;
        }
    }
    return true;
}

double rms(const std::vector<int16_t>& out) {
    double sum = 0;
    for (int16_t v : out) {
        sum += static_cast<double>(v) * v;
    }
    return out.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(out.size()));
}

std::unique_ptr<FMUSIC_MODULE> module_from(const std::string& bytes) {
    return make_module(bytes.data(), bytes.size());
}

// Notes on the first channel only: the Amiga's hard-left channel.
std::string left_channel_tune() {
    return tiny_mod::make_mod(4, {{0, 0, 428}, {16, 0, 381}, {32, 0, 339}, {48, 0, 320}});
}

} // namespace

TEST(Mixer, APlayedSampleStartsAtOnceWithItsOwnAmplitude) {
    Mixer mixer(kRate, 64);
    FSOUND_SAMPLE s = ramp_sample(300);
    ASSERT_TRUE(silent(render(mixer, 100)));

    ASSERT_EQ(mixer.play(FSOUND_FREE, &s), 0);
    std::vector<int16_t> out = render(mixer, 400);
    for (int k = 0; k < 300; ++k) {
        const int16_t expected = static_cast<int16_t>((k % 200 + 1) * 64);
        ASSERT_EQ(out[2 * k], expected) << "frame " << k;
        ASSERT_EQ(out[2 * k + 1], expected) << "frame " << k;
    }
    EXPECT_TRUE(silent(std::vector<int16_t>(out.begin() + 600, out.end())));
    EXPECT_FALSE(mixer.is_playing(0)); // played once, the channel is free again
}

struct VolumeCase {
    int volume;
    int kept;     // the channel's volume afterwards
    int expected; // for a sample at 0.35 of full scale
};

void PrintTo(const VolumeCase& c, std::ostream* os) {
    *os << "volume " << c.volume << " (kept " << c.kept << ", heard " << c.expected << ")";
}

class MixerVolume : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(MixerVolume, ScalesEverySoundPlayedAfterIt) {
    Mixer mixer(kRate, 64);
    // Two of them at full volume sum to 0.7 of full scale: loud, and still below the limiter.
    FSOUND_SAMPLE s = constant_sample(1000, 0.35f);
    ASSERT_TRUE(mixer.set_volume(FSOUND_ALL, GetParam().volume));
    const int a = mixer.play(FSOUND_FREE, &s);
    const int b = mixer.play(FSOUND_FREE, &s);
    ASSERT_NE(a, b);
    EXPECT_EQ(mixer.volume(a), GetParam().kept);
    EXPECT_EQ(mixer.volume(b), GetParam().kept);
    std::vector<int16_t> out = render(mixer, 500);
    for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_NEAR(out[i], 2 * GetParam().expected, 1) << "value " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, MixerVolume,
                         ::testing::Values(VolumeCase{255, 255, 11469}, VolumeCase{128, 128, 5757},
                                           VolumeCase{0, 0, 0}, VolumeCase{300, 255, 11469},
                                           VolumeCase{-5, 0, 0}),
                         [](const ::testing::TestParamInfo<VolumeCase>& info) {
                             const int v = info.param.volume;
                             return "volume_" +
                                    (v < 0 ? "minus" + std::to_string(-v) : std::to_string(v));
                         });

// A shot-like sound: a decaying tone whose loudest frame is `peak` of full scale.
FSOUND_SAMPLE shot_sample(float peak, float cycle = 37.0f, int frames = 6000) {
    FSOUND_SAMPLE s;
    s.rate = kRate;
    s.channels = 1;
    s.frames = static_cast<size_t>(frames);
    for (int k = 0; k < frames; ++k) {
        const float decay = 1.0f - static_cast<float>(k) / static_cast<float>(frames);
        s.data.push_back(peak * decay * std::sin(6.2831853f * static_cast<float>(k) / cycle));
    }
    return s;
}

int loudest(const std::vector<int16_t>& out) {
    int peak = 0;
    for (int16_t v : out) {
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    return peak;
}

size_t at_the_rails(const std::vector<int16_t>& out) {
    return static_cast<size_t>(
        std::count_if(out.begin(), out.end(), [](int16_t v) { return v >= 32767 || v <= -32768; }));
}

double decibels(double level, double reference) {
    return 20.0 * std::log10(level / reference);
}

// Holding + on the options screen starts the shot every frame; heavy firing with echoes stacks
// as many. Every voice at full volume, each sound loud on its own: the sum is many times full
// scale, and the output is turned down to the ceiling, never cut off at the rails.
TEST(MixerLimiter, ManyLoudSoundsAtOnceNeverReachTheRails) {
    Mixer mixer(kRate, 64);
    std::vector<FSOUND_SAMPLE> shots;
    for (int k = 0; k < 4; ++k) {
        shots.push_back(shot_sample(0.45f + 0.15f * static_cast<float>(k), 31.0f + 7.0f * k));
    }
    std::vector<int16_t> out;
    for (int frame = 0; frame < 100; ++frame) { // a shot every 14 ms for 1.4 s
        mixer.play(FSOUND_FREE, &shots[static_cast<size_t>(frame) % shots.size()]);
        const std::vector<int16_t> part = render(mixer, 448);
        out.insert(out.end(), part.begin(), part.end());
    }
    EXPECT_EQ(at_the_rails(out), 0u);
    const int ceiling = static_cast<int>(std::lround(Mixer::kCeiling * 32768.0f));
    EXPECT_LE(loudest(out), ceiling);
    EXPECT_GT(loudest(out), ceiling * 95 / 100); // turned down to the ceiling, not far below it
}

// Far past full scale, a sum of one sign comes out of that sign: nothing wraps around.
TEST(MixerLimiter, ASumFarPastFullScaleKeepsItsSign) {
    FSOUND_SAMPLE down = constant_sample(2000, -0.9f);
    Mixer one_sided(kRate, 64);
    for (int k = 0; k < 64; ++k) {
        one_sided.play(FSOUND_FREE, &down);
    }
    std::vector<int16_t> out = render(one_sided, 1500);
    const int ceiling = static_cast<int>(std::lround(Mixer::kCeiling * 32768.0f));
    for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_LE(out[i], -ceiling + 1) << "value " << i;
        ASSERT_GE(out[i], -ceiling) << "value " << i;
    }
}

// One sound at full volume below the ceiling is exactly what it was before there was a limiter:
// the same level (well within half a decibel) and, below the ceiling, the same samples.
struct LoneSoundCase {
    const char* name;
    float peak;
};

class MixerLoneSound : public ::testing::TestWithParam<LoneSoundCase> {};

TEST_P(MixerLoneSound, KeepsItsLevel) {
    FSOUND_SAMPLE s = shot_sample(GetParam().peak);
    Mixer mixer(kRate, 64);
    ASSERT_EQ(mixer.play(FSOUND_FREE, &s), 0);
    const std::vector<int16_t> out = render(mixer, 6000);
    double sum = 0, own = 0;
    for (size_t f = 0; f < 6000; ++f) {
        const double want = std::nearbyint(s.data[f] * 32768.0);
        ASSERT_NEAR(out[2 * f], want, 1.0) << "frame " << f;
        ASSERT_EQ(out[2 * f + 1], out[2 * f]) << "frame " << f;
        sum += static_cast<double>(out[2 * f]) * out[2 * f];
        own += want * want;
    }
    EXPECT_NEAR(decibels(std::sqrt(sum), std::sqrt(own)), 0.0, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Peaks, MixerLoneSound,
                         ::testing::Values(LoneSoundCase{"like_the_shot", 0.42f},
                                           LoneSoundCase{"just_below_the_ceiling",
                                                         Mixer::kCeiling - 0.01f}),
                         [](const ::testing::TestParamInfo<LoneSoundCase>& info) {
                             return std::string(info.param.name);
                         });

// After a burst that had to be turned down, the gain comes back: a shot a second later is as
// loud as on a mixer that never heard the burst.
TEST(MixerLimiter, AShotAfterALoudBurstIsHeardAtItsOwnLevelAgain) {
    FSOUND_SAMPLE shot = shot_sample(0.42f);
    FSOUND_SAMPLE loud = constant_sample(1600, 0.8f);
    Mixer burst(kRate, 64), fresh(kRate, 64);
    for (int k = 0; k < 16; ++k) {
        burst.play(FSOUND_FREE, &loud);
    }
    render(burst, 2 * kRate); // the burst, then silence
    burst.play(FSOUND_FREE, &shot);
    fresh.play(FSOUND_FREE, &shot);
    const std::vector<int16_t> after = render(burst, 6000), own = render(fresh, 6000);
    EXPECT_NEAR(decibels(rms(after), rms(own)), 0.0, 0.05);
    EXPECT_EQ(loudest(after), loudest(own));
}

// A stereo tone of steady loudness: a sine of `left` peak on the left and one of `right` peak,
// at another pitch, on the right; silent for its first `lead` frames.
FSOUND_SAMPLE stereo_tone(float left, float right, int frames, int lead = 0) {
    FSOUND_SAMPLE s;
    s.rate = kRate;
    s.channels = 2;
    s.frames = static_cast<size_t>(frames);
    for (int k = 0; k < frames; ++k) {
        const float t = static_cast<float>(k);
        const bool on = k >= lead;
        s.data.push_back(on ? left * std::sin(6.2831853f * t / 40.0f) : 0.0f);
        s.data.push_back(on ? right * std::sin(6.2831853f * t / 29.0f + 1.0f) : 0.0f);
    }
    return s;
}

// The longest stretch of frames in a row that one side spends within a unit of the ceiling,
// from frame `from` on.
int longest_flat_top(const std::vector<int16_t>& out, int side, int ceiling, size_t from) {
    int longest = 0, now = 0;
    for (size_t f = from; f < out.size() / 2; ++f) {
        now = std::abs(out[2 * f + side]) >= ceiling - 1 ? now + 1 : 0;
        longest = std::max(longest, now);
    }
    return longest;
}

// A tone too loud on one side, quiet on the other. The limiter turns the whole tone down by one
// gain: it comes out as the same tone, scaled, its crests touching the ceiling one frame each;
// not cut flat at the ceiling (a gain raised while the mix is still over it), and with the quiet
// side turned down just as far, so the sound stays where it was. Whichever side is loud.
struct OneSidedCase {
    const char* name;
    float left, right;
};

void PrintTo(const OneSidedCase& c, std::ostream* os) {
    *os << c.name;
}

class MixerOneSided : public ::testing::TestWithParam<OneSidedCase> {};

TEST_P(MixerOneSided, IsScaledByOneGainNotFlattened) {
    const OneSidedCase& c = GetParam();
    constexpr int kFrames = 8000;
    FSOUND_SAMPLE s = stereo_tone(c.left, c.right, kFrames);
    Mixer mixer(kRate, 64);
    ASSERT_EQ(mixer.play(FSOUND_FREE, &s), 0);
    const std::vector<int16_t> out = render(mixer, kFrames);
    const int ceiling = static_cast<int>(std::lround(Mixer::kCeiling * 32768.0f));
    EXPECT_LE(loudest(out), ceiling);
    const int loud_side = c.left > c.right ? 0 : 1;
    const int quiet_side = 1 - loud_side;
    // The first crest comes down frame by frame as it rises (there is no look-ahead); every
    // later one touches the ceiling for a frame, two at most.
    EXPECT_LE(longest_flat_top(out, loud_side, ceiling, 200), 2) << "cut flat at the ceiling";
    // Past the first crest the gain holds steady (it recovers by a few parts in a thousand
    // between two crests, and each crest takes it back): every frame of either side is its own
    // value times that gain.
    double crest = 0;
    for (size_t f = 0; f < kFrames; ++f) {
        crest = std::max(crest, std::fabs(static_cast<double>(s.data[2 * f + loud_side])));
    }
    const double steady = Mixer::kCeiling / crest;
    int compared[2] = {0, 0};
    for (size_t f = 200; f < kFrames; ++f) {
        for (int side = 0; side < 2; ++side) {
            const double in = s.data[2 * f + static_cast<size_t>(side)] * 32768.0;
            if (std::fabs(in) < 3000.0) {
                continue; // too small for the gain to be read from it to a few parts in a thousand
            }
            const double gain = out[2 * f + static_cast<size_t>(side)] / in;
            ASSERT_NEAR(gain, steady, steady * 0.015) << "frame " << f << " side " << side;
            ++compared[side];
        }
    }
    EXPECT_GT(compared[quiet_side], kFrames / 2);
    EXPECT_GT(compared[loud_side], kFrames / 2);
    // And the quiet side is heard, as loud against the other as it was.
    double sum[2] = {0, 0};
    for (size_t f = 200; f < kFrames; ++f) {
        sum[0] += std::fabs(static_cast<double>(out[2 * f]));
        sum[1] += std::fabs(static_cast<double>(out[2 * f + 1]));
    }
    EXPECT_NEAR(sum[quiet_side] / sum[loud_side],
                std::min(c.left, c.right) / std::max(c.left, c.right), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Sides, MixerOneSided,
                         ::testing::Values(OneSidedCase{"loud_left", 1.2f, 0.3f},
                                           OneSidedCase{"loud_right", 0.3f, 1.2f}),
                         [](const ::testing::TestParamInfo<OneSidedCase>& info) {
                             return std::string(info.param.name);
                         });

// A busy mix rendered as the sound device asks for it, a callback's worth at a time, is the very
// mix rendered in one call: the limiter keeps its gain from one call to the next.
TEST(MixerLimiter, AMixRenderedInCallbackSizedPiecesIsTheMixRenderedAtOnce) {
    constexpr size_t kFrames = 12000;
    FSOUND_SAMPLE bed = stereo_tone(0.6f, 0.45f, static_cast<int>(kFrames));
    FSOUND_SAMPLE late = stereo_tone(0.2f, 0.7f, static_cast<int>(kFrames), 5000);
    std::vector<FSOUND_SAMPLE> shots;
    for (int k = 0; k < 3; ++k) {
        shots.push_back(
            shot_sample(0.5f + 0.2f * static_cast<float>(k), 23.0f + 9.0f * k, 2500 + 1700 * k));
    }
    // The music under it all, a copy for each mixer.
    const std::string tune = tiny_mod::make_busy_mod(4);
    std::vector<std::unique_ptr<FMUSIC_MODULE>> songs;
    auto start = [&](Mixer& m) {
        songs.push_back(module_from(tune));
        m.play_song(songs.back().get());
        m.play(FSOUND_FREE, &bed);
        m.play(FSOUND_FREE, &late);
        for (const FSOUND_SAMPLE& shot : shots) {
            m.play(FSOUND_FREE, &shot);
        }
    };
    Mixer whole(kRate, 64);
    start(whole);
    const std::vector<int16_t> at_once = render(whole, kFrames);
    const int ceiling = static_cast<int>(std::lround(Mixer::kCeiling * 32768.0f));
    ASSERT_GE(loudest(at_once), ceiling - 1) << "the limiter is at work";

    // The device's own 512 frames, and pieces of every other size, shorter and longer than the
    // mixer's own chunk of 1024 frames.
    for (const std::vector<size_t>& sizes :
         {std::vector<size_t>{512}, std::vector<size_t>{1, 333, 700, 1500, 97, 2048}}) {
        Mixer pieces(kRate, 64);
        start(pieces);
        std::vector<int16_t> out;
        size_t k = 0;
        while (out.size() < 2 * kFrames) {
            const size_t n = std::min(sizes[k++ % sizes.size()], kFrames - out.size() / 2);
            const std::vector<int16_t> part = render(pieces, n);
            out.insert(out.end(), part.begin(), part.end());
        }
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_EQ(out[i], at_once[i]) << "value " << i << " in pieces of " << sizes[0];
        }
    }
}

TEST(Mixer, AVolumeChangeReachesASoundAlreadyPlayingAndStaysWithTheChannel) {
    Mixer mixer(kRate, 4);
    FSOUND_SAMPLE s = constant_sample(200, 0.5f);
    ASSERT_EQ(mixer.play(FSOUND_FREE, &s), 0);
    EXPECT_EQ(render(mixer, 100)[0], 16384);
    mixer.set_volume(FSOUND_ALL, 0);
    EXPECT_TRUE(silent(render(mixer, 100)));

    mixer.set_volume(2, 255); // one channel back up; the free one taken first is 0, still muted
    ASSERT_EQ(mixer.play(FSOUND_FREE, &s), 0);
    EXPECT_TRUE(silent(render(mixer, 50)));
    ASSERT_EQ(mixer.play(2, &s), 2);
    EXPECT_EQ(render(mixer, 50)[0], 16384);
}

TEST(Mixer, The65thSoundTakesOverTheOldestChannel) {
    Mixer mixer(kRate, 64);
    std::vector<FSOUND_SAMPLE> samples;
    samples.reserve(66);
    for (int i = 0; i < 64; ++i) {
        samples.push_back(constant_sample(10000, static_cast<float>(i + 1) / 32768.0f));
    }
    samples.push_back(constant_sample(10000, 1000.0f / 32768.0f));
    samples.push_back(constant_sample(10000, 3000.0f / 32768.0f));
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(mixer.play(FSOUND_FREE, &samples[i]), i);
        render(mixer, 1); // the sounds start one after the other
    }
    EXPECT_EQ(render(mixer, 1)[0], 64 * 65 / 2);

    EXPECT_EQ(mixer.play(FSOUND_FREE, &samples[64]), 0);
    EXPECT_EQ(mixer.active_voices(), 64);
    EXPECT_EQ(render(mixer, 1)[0], 64 * 65 / 2 - 1 + 1000);
    EXPECT_EQ(mixer.play(FSOUND_FREE, &samples[65]), 1); // then the next oldest
    EXPECT_EQ(render(mixer, 1)[0], 64 * 65 / 2 - 1 - 2 + 1000 + 3000);
}

TEST(Mixer, AFreedChannelIsTakenBeforeAnyIsTakenOver) {
    Mixer mixer(kRate, 3);
    FSOUND_SAMPLE long_sound = constant_sample(10000, 0.1f);
    FSOUND_SAMPLE short_sound = constant_sample(10, 0.1f);
    ASSERT_EQ(mixer.play(FSOUND_FREE, &long_sound), 0);
    ASSERT_EQ(mixer.play(FSOUND_FREE, &short_sound), 1);
    ASSERT_EQ(mixer.play(FSOUND_FREE, &long_sound), 2);
    render(mixer, 20);
    EXPECT_EQ(mixer.play(FSOUND_FREE, &long_sound), 1);
}

TEST(Mixer, ASampleForgottenStopsOnEveryChannel) {
    Mixer mixer(kRate, 8);
    FSOUND_SAMPLE a = constant_sample(1000, 0.25f), b = constant_sample(1000, 0.125f);
    mixer.play(FSOUND_FREE, &a);
    mixer.play(FSOUND_FREE, &b);
    mixer.play(FSOUND_FREE, &a);
    mixer.forget(&a);
    EXPECT_EQ(mixer.active_voices(), 1);
    EXPECT_EQ(render(mixer, 10)[0], 4096);
}

TEST(Mixer, NullsAndChannelsThatDoNotExistAreRefused) {
    Mixer mixer(kRate, 64);
    FSOUND_SAMPLE s = constant_sample(10, 0.5f);
    EXPECT_EQ(mixer.play(FSOUND_FREE, nullptr), -1);
    EXPECT_EQ(mixer.play(64, &s), -1);
    EXPECT_EQ(mixer.play(-2, &s), -1);
    EXPECT_FALSE(mixer.set_volume(64, 10));
    EXPECT_EQ(mixer.volume(64), -1);
    EXPECT_FALSE(mixer.play_song(nullptr));
    EXPECT_FALSE(mixer.stop_song(nullptr));
    EXPECT_FALSE(mixer.set_song_volume(nullptr, 10));
    EXPECT_FALSE(mixer.set_pan_separation(nullptr, 0.0f));
    EXPECT_FALSE(mixer.song_playing(nullptr));
    EXPECT_TRUE(silent(render(mixer, 64)));
}

// WAV files of every layout SDL loads play at their true pitch and length at the mix rate.
struct WavCase {
    int rate;
    int channels;
    int bits;
    std::vector<int> stored; // one value per channel as stored in the file
    std::vector<int> heard;  // what comes out, per channel (a mono file sounds on both sides)
};

std::string wav_name(const WavCase& c) {
    return std::to_string(c.rate) + "Hz_" + (c.channels == 2 ? "stereo_" : "mono_") +
           std::to_string(c.bits) + "bit";
}

void PrintTo(const WavCase& c, std::ostream* os) {
    *os << wav_name(c);
}

class MixerWav : public ::testing::TestWithParam<WavCase> {};

TEST_P(MixerWav, LastsAsLongAtTheMixRateWithTheSameLevel) {
    const WavCase& c = GetParam();
    test_support::TempDir dir;
    const int frames = c.rate / 10; // a tenth of a second
    dir.write("data/sound/probe.wav",
              wav_file::constant_wav(c.rate, c.channels, c.bits, frames, c.stored));
    FSOUND_SAMPLE* s = FSOUND_Sample_Load(FSOUND_FREE, "Data/Sound/PROBE.wav", FSOUND_LOOP_OFF, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->rate, c.rate);
    EXPECT_EQ(s->frames, static_cast<size_t>(frames));

    Mixer mixer(kRate, 64);
    ASSERT_EQ(mixer.play(FSOUND_FREE, s), 0);
    std::vector<int16_t> out = render(mixer, kRate / 5);
    int sounding = 0;
    for (size_t f = 0; f < out.size() / 2; ++f) {
        if (out[2 * f] != 0 || out[2 * f + 1] != 0) {
            ASSERT_EQ(static_cast<int>(f), sounding) << "a gap in the sound";
            ASSERT_NEAR(out[2 * f], c.heard[0], 1) << "frame " << f;
            ASSERT_NEAR(out[2 * f + 1], c.heard[1], 1) << "frame " << f;
            ++sounding;
        }
    }
    EXPECT_NEAR(sounding, static_cast<double>(frames) * kRate / c.rate, 1.0);
    mixer.forget(s); // it outlives nothing that still plays it
    FSOUND_Sample_Free(s);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MixerWav,
                         ::testing::Values(WavCase{44100, 2, 16, {8192, -16384}, {8192, -16384}},
                                           WavCase{22050, 1, 16, {-12000}, {-12000, -12000}},
                                           WavCase{48000, 1, 16, {4000}, {4000, 4000}},
                                           WavCase{11025, 1, 8, {192}, {16384, 16384}},
                                           WavCase{32000, 2, 8, {64, 160}, {-16384, 8192}}),
                         [](const ::testing::TestParamInfo<WavCase>& info) {
                             return wav_name(info.param);
                         });

// A sample at another rate than the output's is resampled by linear interpolation: an output
// frame that falls between two frames of the sample gets the value on the straight line between
// them, not the nearer or the earlier frame's value. The sample's neighbouring frames differ
// widely, so any other rule shows.
struct ResampleCase {
    int rate;
    int channels;
};

std::string resample_name(const ResampleCase& c) {
    return std::to_string(c.rate) + "Hz_" + (c.channels == 2 ? "stereo" : "mono");
}

void PrintTo(const ResampleCase& c, std::ostream* os) {
    *os << resample_name(c);
}

class MixerResampling : public ::testing::TestWithParam<ResampleCase> {};

TEST_P(MixerResampling, FramesBetweenTheSamplesFramesAreInterpolated) {
    const ResampleCase& c = GetParam();
    constexpr int kFrames = 400;
    FSOUND_SAMPLE s;
    s.rate = c.rate;
    s.channels = c.channels;
    s.frames = kFrames;
    for (int k = 0; k < kFrames; ++k) {
        for (int ch = 0; ch < c.channels; ++ch) {
            s.data.push_back(static_cast<float>(((k * 37 + ch * 11) % 64 - 32) * 256) / 32768.0f);
        }
    }
    Mixer mixer(kRate, 8);
    ASSERT_EQ(mixer.play(FSOUND_FREE, &s), 0);
    const int heard = static_cast<int>(static_cast<long long>(kFrames - 1) * kRate / c.rate);
    std::vector<int16_t> out = render(mixer, static_cast<size_t>(heard));
    int between = 0;
    for (int i = 0; i < heard; ++i) {
        const double pos = static_cast<double>(i) * c.rate / kRate;
        const int k = static_cast<int>(pos);
        const double frac = pos - k;
        between += frac > 0.1 && frac < 0.9;
        for (int side = 0; side < 2; ++side) {
            const int ch = c.channels == 2 ? side : 0;
            const double a = s.data[static_cast<size_t>(k * c.channels + ch)];
            const double b = s.data[static_cast<size_t>((k + 1) * c.channels + ch)];
            const double want = (a + (b - a) * frac) * 32768.0;
            ASSERT_NEAR(out[2 * i + side], want, 1.0) << "output frame " << i << " side " << side;
        }
    }
    EXPECT_GT(between, heard / 4) << "too few frames fall between the sample's own";
}

INSTANTIATE_TEST_SUITE_P(Rates, MixerResampling,
                         ::testing::Values(ResampleCase{16000, 1}, ResampleCase{22050, 1},
                                           ResampleCase{24000, 2}, ResampleCase{44100, 1},
                                           ResampleCase{48000, 2}, ResampleCase{11025, 2}),
                         [](const ::testing::TestParamInfo<ResampleCase>& info) {
                             return resample_name(info.param);
                         });

TEST(Mixer, UnreadableSamplesGiveNoHandleAndNoMessage) {
    test_support::TempDir dir;
    dir.write("data/sound/junk.wav", "RIFF this is not a wave file at all");
    dir.write("data/sound/empty.wav", "");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, "data/sound/missing.wav", FSOUND_LOOP_OFF, 0),
              nullptr);
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, "data/sound/junk.wav", FSOUND_LOOP_OFF, 0), nullptr);
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, "data/sound/empty.wav", FSOUND_LOOP_OFF, 0), nullptr);
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, nullptr, FSOUND_LOOP_OFF, 0), nullptr);
    dir.write("data/sound/gun1.wav/inside", "");
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, "data/sound/gun1.wav", FSOUND_LOOP_OFF, 0), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

TEST(MixerSong, APlayingModuleSoundsAndALoadedOneIsSilent) {
    std::unique_ptr<FMUSIC_MODULE> song = module_from(tiny_mod::make_busy_mod(4));
    ASSERT_NE(song, nullptr);
    Mixer mixer(kRate, 64);
    EXPECT_FALSE(mixer.song_playing(song.get()));
    EXPECT_TRUE(silent(render(mixer, 4000)));
    ASSERT_TRUE(mixer.play_song(song.get()));
    EXPECT_TRUE(mixer.song_playing(song.get()));
    EXPECT_GT(rms(render(mixer, 4000)), 500.0);
}

TEST(MixerSong, RepeatsForEver) {
    std::unique_ptr<FMUSIC_MODULE> song = module_from(tiny_mod::make_busy_mod(4));
    ASSERT_NE(song, nullptr);
    Mixer mixer(kRate, 64);
    mixer.play_song(song.get());
    // One pattern at speed 6 lasts 7.68 s: render well past three runs through it.
    for (int second = 0; second < 25; ++second) {
        render(mixer, kRate);
    }
    EXPECT_TRUE(mixer.song_playing(song.get()));
    EXPECT_GT(rms(render(mixer, 4000)), 500.0);
}

TEST(MixerSong, PanSeparationZeroCentresEveryChannel) {
    std::unique_ptr<FMUSIC_MODULE> song = module_from(left_channel_tune());
    ASSERT_NE(song, nullptr);
    Mixer mixer(kRate, 64);
    mixer.play_song(song.get());
    std::vector<int16_t> full = render(mixer, 8000);
    double left = 0, right = 0;
    for (size_t f = 0; f < full.size() / 2; ++f) {
        left += std::abs(full[2 * f]);
        right += std::abs(full[2 * f + 1]);
    }
    EXPECT_GT(left, 2.5 * right) << "at full separation the first channel is to the left";

    ASSERT_TRUE(mixer.set_pan_separation(song.get(), 0.0f));
    EXPECT_EQ(mixer.pan_separation(song.get()), 0.0f);
    mixer.play_song(song.get());
    std::vector<int16_t> centred = render(mixer, 8000);
    EXPECT_GT(rms(centred), 300.0);
    for (size_t f = 0; f < centred.size() / 2; ++f) {
        ASSERT_EQ(centred[2 * f], centred[2 * f + 1]) << "frame " << f;
    }
}

TEST(MixerSong, MasterVolumeScalesTheSong) {
    const std::string tune = left_channel_tune(); // one channel: nothing clips at full volume
    std::unique_ptr<FMUSIC_MODULE> loud = module_from(tune);
    std::unique_ptr<FMUSIC_MODULE> half = module_from(tune);
    std::unique_ptr<FMUSIC_MODULE> mute = module_from(tune);
    ASSERT_TRUE(loud && half && mute);
    Mixer a(kRate, 64), b(kRate, 64), c(kRate, 64);
    EXPECT_EQ(a.song_volume(loud.get()), 240);
    ASSERT_TRUE(b.set_song_volume(half.get(), 120));
    ASSERT_TRUE(c.set_song_volume(mute.get(), 0));
    a.play_song(loud.get());
    b.play_song(half.get());
    c.play_song(mute.get());
    std::vector<int16_t> full = render(a, 8000);
    std::vector<int16_t> halved = render(b, 8000);
    EXPECT_GT(rms(full), 500.0);
    for (size_t i = 0; i < full.size(); ++i) {
        ASSERT_NEAR(halved[i], full[i] / 2.0, 1.0) << "value " << i;
    }
    EXPECT_TRUE(silent(render(c, 8000)));
    EXPECT_TRUE(c.song_playing(mute.get())); // silent, but still running
}

// The level a song plays at for a master volume: 240 is full, the song exactly as the module
// renders it; lower volumes scale it by volume / 240. The reference is the same module rendered
// straight through libopenmpt, beside the mixer.
struct SongLevelCase {
    int volume;
    double gain;
};

std::string song_level_name(const SongLevelCase& c) {
    return "volume_" +
           (c.volume < 0 ? "minus" + std::to_string(-c.volume) : std::to_string(c.volume));
}

void PrintTo(const SongLevelCase& c, std::ostream* os) {
    *os << song_level_name(c);
}

class MixerSongLevel : public ::testing::TestWithParam<SongLevelCase> {};

TEST_P(MixerSongLevel, IsTheModulesOwnLevelTimesVolumeOver240) {
    const SongLevelCase& c = GetParam();
    const std::string tune = left_channel_tune(); // one channel: nothing clips at full volume
    std::unique_ptr<FMUSIC_MODULE> played = module_from(tune);
    std::unique_ptr<FMUSIC_MODULE> reference = module_from(tune);
    ASSERT_TRUE(played && reference);
    Mixer mixer(kRate, 64);
    ASSERT_TRUE(mixer.set_song_volume(played.get(), c.volume));
    mixer.play_song(played.get());
    constexpr size_t kFrames = 8000;
    std::vector<int16_t> out = render(mixer, kFrames);
    std::vector<float> own(kFrames * 2);
    ASSERT_EQ(
        openmpt_module_read_interleaved_float_stereo(reference->mod, kRate, kFrames, own.data()),
        kFrames);
    double loudest = 0;
    for (size_t i = 0; i < own.size(); ++i) {
        const double want = std::nearbyint(own[i] * 32768.0 * c.gain);
        loudest = std::max(loudest, std::abs(static_cast<double>(own[i]) * 32768.0));
        ASSERT_NEAR(out[i], want, 1.0) << "value " << i;
    }
    EXPECT_GT(loudest, 4000.0); // loud enough for a wrong scale to show
}

INSTANTIATE_TEST_SUITE_P(Volumes, MixerSongLevel,
                         ::testing::Values(SongLevelCase{240, 1.0}, SongLevelCase{239, 239 / 240.0},
                                           SongLevelCase{180, 0.75}, SongLevelCase{60, 0.25},
                                           SongLevelCase{0, 0.0}, SongLevelCase{255, 1.0},
                                           SongLevelCase{-10, 0.0}),
                         [](const ::testing::TestParamInfo<SongLevelCase>& info) {
                             return song_level_name(info.param);
                         });

TEST(MixerSong, StopStopsAndPlayStartsAgainFromTheBeginning) {
    std::unique_ptr<FMUSIC_MODULE> song = module_from(tiny_mod::make_busy_mod(4));
    ASSERT_NE(song, nullptr);
    Mixer mixer(kRate, 64);
    // Below the limiter's ceiling, so that nothing but the song decides what is heard.
    mixer.set_song_volume(song.get(), kBelowTheCeiling);
    mixer.play_song(song.get());
    std::vector<int16_t> first = render(mixer, 6000);
    render(mixer, 3 * kRate);

    ASSERT_TRUE(mixer.stop_song(song.get()));
    EXPECT_FALSE(mixer.song_playing(song.get()));
    EXPECT_TRUE(silent(render(mixer, 4000)));

    ASSERT_TRUE(mixer.play_song(song.get()));
    std::vector<int16_t> again = render(mixer, 6000);
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(again[i], first[i]) << "value " << i;
    }
}

// Started again before any mix could rewind it, a song still starts from its beginning.
TEST(MixerSong, StoppedAndStartedAgainAtOnceStartsFromTheBeginning) {
    std::unique_ptr<FMUSIC_MODULE> song = module_from(tiny_mod::make_busy_mod(4));
    ASSERT_NE(song, nullptr);
    Mixer mixer(kRate, 64);
    // Below the limiter's ceiling, so that nothing but the song decides what is heard.
    mixer.set_song_volume(song.get(), kBelowTheCeiling);
    mixer.play_song(song.get());
    std::vector<int16_t> first = render(mixer, 6000);
    render(mixer, 3 * kRate);
    ASSERT_TRUE(mixer.stop_song(song.get()));
    ASSERT_TRUE(mixer.play_song(song.get()));
    std::vector<int16_t> again = render(mixer, 6000);
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(again[i], first[i]) << "value " << i;
    }
}

// A stopped song waits for the next mix to be rewound; whichever of the song and the mixer goes
// first, nothing is left pointing at the other (the sanitizer build would see it).
TEST(MixerSong, ASongOrAMixerGoneWhileARewindWaitsLeavesNothingBehind) {
    const std::string tune = tiny_mod::make_busy_mod(4);
    {
        Mixer mixer(kRate, 64);
        std::unique_ptr<FMUSIC_MODULE> song = module_from(tune);
        mixer.play_song(song.get());
        render(mixer, 2000);
        mixer.stop_song(song.get());
        song.reset();
        EXPECT_TRUE(silent(render(mixer, 2000)));
    }
    std::unique_ptr<FMUSIC_MODULE> song = module_from(tune);
    {
        Mixer mixer(kRate, 64);
        mixer.play_song(song.get());
        render(mixer, kRate);
        mixer.stop_song(song.get());
    }
    // On another mixer it still starts from the beginning: as a fresh copy does, but for what
    // libopenmpt's rewind keeps of the resampler's last steps (a unit here and there).
    std::unique_ptr<FMUSIC_MODULE> fresh = module_from(tune);
    Mixer a(kRate, 64), b(kRate, 64);
    a.play_song(song.get());
    b.play_song(fresh.get());
    const std::vector<int16_t> rewound = render(a, 4000), from_load = render(b, 4000);
    for (size_t i = 0; i < rewound.size(); ++i) {
        ASSERT_NEAR(rewound[i], from_load[i], 2) << "value " << i;
    }
}

TEST(MixerSong, SeveralSongsAndSamplesSoundTogether) {
    const std::string tune_a = tiny_mod::make_busy_mod(4);
    const std::string tune_b = left_channel_tune();
    std::unique_ptr<FMUSIC_MODULE> a1 = module_from(tune_a), a2 = module_from(tune_a);
    std::unique_ptr<FMUSIC_MODULE> b1 = module_from(tune_b), b2 = module_from(tune_b);
    FSOUND_SAMPLE s = ramp_sample(3000);
    Mixer both(kRate, 64), only_a(kRate, 64), only_b(kRate, 64);
    // Together still below the limiter's ceiling, so that the mix is the plain sum.
    for (FMUSIC_MODULE* song : {a1.get(), a2.get(), b1.get(), b2.get()}) {
        both.set_song_volume(song, kBelowTheCeiling);
    }
    both.play_song(a1.get());
    both.play_song(b1.get());
    both.play(FSOUND_FREE, &s);
    only_a.play_song(a2.get());
    only_b.play_song(b2.get());
    std::vector<int16_t> mixed = render(both, 3000);
    std::vector<int16_t> ra = render(only_a, 3000);
    std::vector<int16_t> rb = render(only_b, 3000);
    for (size_t f = 0; f < 3000; ++f) {
        const int ramp = static_cast<int>((f % 200 + 1) * 64);
        for (int c = 0; c < 2; ++c) {
            const size_t i = 2 * f + c;
            ASSERT_NEAR(mixed[i], ra[i] + rb[i] + ramp, 2) << i;
        }
    }
}

TEST(MixerSong, DataThatIsNoModuleGivesNoHandleAndNoMessage) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::string junk = "Extended Module: but nothing after that";
    EXPECT_EQ(module_from(junk), nullptr);
    EXPECT_EQ(module_from(""), nullptr);
    std::string cut = tiny_mod::make_busy_mod(4).substr(0, 600);
    EXPECT_EQ(module_from(cut), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

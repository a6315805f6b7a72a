// Mixing cost of the sample voices: one audio callback's worth (512 frames at 32 kHz) per
// iteration. "realtime" is seconds of sound mixed per second of one core.
#include "platform/mixer.h"

#include "../tests/platform/tiny_mod.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 32000;
constexpr size_t kCallbackFrames = 512;

// Ten seconds of a tone at `rate`, so that no voice ends while it is measured.
FSOUND_SAMPLE tone(int rate, int channels) {
    FSOUND_SAMPLE s;
    s.rate = rate;
    s.channels = channels;
    s.frames = static_cast<size_t>(rate) * 10;
    s.data.resize(s.frames * static_cast<size_t>(channels));
    for (size_t f = 0; f < s.frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            s.data[f * channels + c] =
                0.01f * std::sin(static_cast<float>(f) * (0.05f + 0.01f * static_cast<float>(c)));
        }
    }
    return s;
}

void BM_MixVoices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    // The game's samples come in every shape: resampled mono and stereo, and at the mix rate.
    const FSOUND_SAMPLE samples[] = {tone(22050, 1), tone(44100, 2), tone(kRate, 1),
                                     tone(11025, 1)};
    Mixer mixer(kRate, 64);
    std::vector<int16_t> out(kCallbackFrames * 2);
    for (int v = 0; v < voices; ++v) {
        mixer.play(FSOUND_FREE, &samples[v % 4]);
    }
    for (auto _ : state) {
        mixer.render(out.data(), kCallbackFrames);
        benchmark::DoNotOptimize(out.data());
        // A sample lasts ten seconds of sound: strike it again as a game would.
        for (int v = mixer.active_voices(); v < voices; ++v) {
            mixer.play(FSOUND_FREE, &samples[v % 4]);
        }
    }
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCallbackFrames / kRate,
                           benchmark::Counter::kIsRate);
}

// The busiest the game gets: every channel sounding over a song of 16 tracker channels.
void BM_MixVoicesOverSong(benchmark::State& state) {
    const FSOUND_SAMPLE samples[] = {tone(22050, 1), tone(44100, 2), tone(kRate, 1),
                                     tone(11025, 1)};
    const std::string tune = tiny_mod::make_busy_mod(16, 2);
    std::unique_ptr<FMUSIC_MODULE> song = make_module(tune.data(), tune.size());
    Mixer mixer(kRate, 64);
    std::vector<int16_t> out(kCallbackFrames * 2);
    mixer.play_song(song.get());
    for (auto _ : state) {
        for (int v = mixer.active_voices(); v < 64; ++v) {
            mixer.play(FSOUND_FREE, &samples[v % 4]);
        }
        mixer.render(out.data(), kCallbackFrames);
        benchmark::DoNotOptimize(out.data());
    }
    mixer.stop_song(song.get());
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCallbackFrames / kRate,
                           benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_MixVoices)->Arg(1)->Arg(16)->Arg(64);
BENCHMARK(BM_MixVoicesOverSong);

BENCHMARK_MAIN();

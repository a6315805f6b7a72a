// Rendering cost of tracker songs through the mixer: one audio callback's worth (512 frames at
// 32 kHz) per iteration. "realtime" is seconds of music per second of one core. Generated test
// tunes of 4 to 32 channels always run; the game's own songs too when the data tree is built.
#include "platform/mixer.h"
#include "platform/sound_library.h"

#include "../tests/platform/tiny_mod.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 32000;
constexpr size_t kCallbackFrames = 512;

void render_song(benchmark::State& state, FMUSIC_MODULE* song) {
    Mixer mixer(kRate, 64);
    std::vector<int16_t> out(kCallbackFrames * 2);
    mixer.play_song(song);
    for (auto _ : state) {
        mixer.render(out.data(), kCallbackFrames);
        benchmark::DoNotOptimize(out.data());
    }
    mixer.stop_song(song);
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCallbackFrames / kRate,
                           benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::unique_ptr<FMUSIC_MODULE>> tunes;
    for (int channels : {4, 8, 16, 32}) {
        const std::string bytes = tiny_mod::make_busy_mod(channels, 2);
        tunes.push_back(make_module(bytes.data(), bytes.size()));
        FMUSIC_MODULE* song = tunes.back().get();
        if (song) {
            benchmark::RegisterBenchmark(
                ("BM_Module/generated_" + std::to_string(channels) + "ch").c_str(),
                [song](benchmark::State& state) { render_song(state, song); });
        }
    }
    const char* game_songs[] = {"testflight.xm",  "Interception.xm", "Boss.xm",
                                "Shipselect.mod", "Menu.it",         "Credits.it"};
    for (const char* name : game_songs) {
        const std::string path = std::string(KORVESSA_GAME_DIR) + "/data/music/" + name;
        FMUSIC_MODULE* song = FMUSIC_LoadSong(path.c_str());
        if (song) {
            benchmark::RegisterBenchmark(
                ("BM_Module/" + std::string(name)).c_str(),
                [song](benchmark::State& state) { render_song(state, song); });
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

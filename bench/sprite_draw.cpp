// How long one sprite draw takes, and that it allocates nothing: a colour-keyed 64 x 64 frame
// drawn onto a 640 x 480 display, as the flight does dozens of times per frame.
//
// Every allocation of the process (ours, the C++ library's and SDL's) goes through the malloc
// family below while a draw runs, so the "allocs/draw" counter is measured, not assumed.
#include "engine/csprite.h"

#include "support/alloc_hook.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {
bool counting = false;
long allocations = 0;
void count_one() {
    allocations += counting;
}
const bool hooked = (set_alloc_hook(count_one), true);
} // namespace

namespace {

struct Scene {
    SDL_Surface* display = nullptr;
    CSpriteBase still{};
    CSpriteBase animated{};
    std::string dir;
};

// A 64 x 64 ship-like picture: a disc on a magenta ground that is the colour key.
void write_frame(const std::string& path, Uint8 shade) {
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 64, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 0, 255));
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            int dx = x - 32, dy = y - 32;
            if (dx * dx + dy * dy < 30 * 30) {
                SDL_Rect r{static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
                SDL_FillRect(s, &r, SDL_MapRGB(s->format, shade, static_cast<Uint8>(x * 4), 90));
            }
        }
    }
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

void write_text(const std::string& path, const char* text) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f) {
        std::fputs(text, f);
        std::fclose(f);
    }
}

std::string bench_dir;

void remove_files() {
    for (const char* f :
         {"/anim/a.bmp", "/anim/b.bmp", "/anim/info", "/anim", "/a.bmp", "/b.bmp", "/info", ""}) {
        std::remove((bench_dir + f).c_str());
    }
}

Scene& scene() {
    static Scene s = [] {
        Scene sc;
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0 ||
            !(sc.display = SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE))) {
            std::fprintf(stderr, "no display: %s\n", SDL_GetError());
            std::exit(1);
        }
        char name[] = "/tmp/korvessa-bench-XXXXXX";
        sc.dir = mkdtemp(name);
        bench_dir = sc.dir;
        write_frame(sc.dir + "/a.bmp", 200);
        write_frame(sc.dir + "/b.bmp", 100);
        write_text(sc.dir + "/info", "FILES: 1\na.bmp 0 255 0 255\n");
        std::string anim = sc.dir + "/anim"; // the two-frame set
        if (mkdir(anim.c_str(), 0755) != 0) {
            std::exit(1);
        }
        write_frame(anim + "/a.bmp", 200);
        write_frame(anim + "/b.bmp", 100);
        write_text(anim + "/info", "FILES: 2\na.bmp 0 255 0 255\nb.bmp\n");
        if (sc.still.init(sc.dir.c_str()) != 0 || sc.animated.init(anim.c_str()) != 0) {
            std::fprintf(stderr, "cannot load the frames in %s\n", sc.dir.c_str());
            std::exit(1);
        }
        std::atexit(remove_files);
        return sc;
    }();
    return s;
}

void run_draws(benchmark::State& state, CSpriteBase& base) {
    Scene& sc = scene();
    CSprite sprite{};
    sprite.init(&base, sc.display);
    sprite.setSpeed(0.0f); // an animated set then moves on whenever the clock has moved
    // The first blit of a frame onto a surface lets SDL build and cache its blit mapping (one
    // small allocation inside SDL per frame and target). Each frame is shown once first and
    // counted on its own; the figure that matters is every draw after that.
    long first_draw_allocs = 0;
#ifdef KORVESSA_COUNT_ALLOCS
    allocations = 0;
    counting = true;
#endif
    sprite.stopAnim();
    for (int i = 0; i < base.mNumframes; ++i) {
        sprite.setFrame(i);
        sprite.draw();
    }
    if (base.mNumframes > 1) {
        sprite.startAnim();
    }
    sprite.rewind();
#ifdef KORVESSA_COUNT_ALLOCS
    counting = false;
    first_draw_allocs = allocations;
    allocations = 0;
#endif
    float x = 0.0f;
    long draws = 0;
    for (auto _ : state) {
        sprite.set(x, 200.5f);
#ifdef KORVESSA_COUNT_ALLOCS
        counting = true;
#endif
        sprite.draw();
#ifdef KORVESSA_COUNT_ALLOCS
        counting = false;
#endif
        x = x > 570.0f ? 0.0f : x + 1.25f;
        ++draws;
    }
#ifdef KORVESSA_COUNT_ALLOCS
    state.counters["allocs_per_draw"] =
        draws ? static_cast<double>(allocations) / static_cast<double>(draws) : 0.0;
    state.counters["allocs_in_loop"] = static_cast<double>(allocations);
    state.counters["allocs_first_draws"] = static_cast<double>(first_draw_allocs);
#else
    (void)first_draw_allocs;
#endif
    state.SetItemsProcessed(draws);
}

void BM_DrawKeyed64(benchmark::State& state) {
    run_draws(state, scene().still);
}
void BM_DrawKeyed64Animated(benchmark::State& state) {
    run_draws(state, scene().animated);
}

} // namespace

BENCHMARK(BM_DrawKeyed64);
BENCHMARK(BM_DrawKeyed64Animated);

BENCHMARK_MAIN();

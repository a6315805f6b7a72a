// The least a start can be: SDL's video, the game's display (size, depth, flags), one flip,
// and out at once, as the game leaves under KORVESSA_EXIT_AFTER_FRAME=1. bench_startup times
// the game's start against this one.
//
//   bench_bare_start [WIDTH HEIGHT]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    const int width = argc > 2 ? std::atoi(argv[1]) : 800;
    const int height = argc > 2 ? std::atoi(argv[2]) : 600;
    // The game's flags, and its KORVESSA_WINDOWED switch.
    Uint32 flags = SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_FULLSCREEN;
    const char* windowed = std::getenv("KORVESSA_WINDOWED");
    if (windowed && std::strcmp(windowed, "1") == 0) {
        flags &= ~static_cast<Uint32>(SDL_FULLSCREEN);
    }
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "bench_bare_start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* screen = SDL_SetVideoMode(width, height, 32, flags);
    if (!screen) {
        std::fprintf(stderr, "bench_bare_start: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_FillRect(screen, nullptr, 0);
    SDL_Flip(screen);
    std::fflush(nullptr);
    _exit(0);
}

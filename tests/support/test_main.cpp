// The entry of every test program: tests run headless, and the game's deliberate never-freed
// start-up allocations are not leaks.
#include <gtest/gtest.h>
#include <cstdlib>

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("KORVESSA_WINDOWED", "1", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

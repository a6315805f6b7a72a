// Helpers for the engine tests: a headless display, BMP pictures made on the fly, pixel reads
// and a clock the tests step by hand.
#pragma once

#include "engine/cspritebase.h"
#include "support/support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine_test {

struct Rgb {
    Uint8 r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kWhite{255, 255, 255};

// The clock the sprites read in the tests: `now` is returned, every read is counted.
inline uint32_t fake_now = 0;
inline int fake_reads = 0;
inline uint32_t fake_clock() {
    ++fake_reads;
    return fake_now;
}

// Opens a small 32-bit display on the dummy driver (frames are converted to its format) and
// installs the hand-stepped clock.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        display = SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE);
        ASSERT_NE(display, nullptr) << SDL_GetError();
        fake_now = 0;
        fake_reads = 0;
        set_clock();
    }
    void TearDown() override {
        for (SDL_Surface* s : targets) {
            SDL_FreeSurface(s);
        }
        SDL_Quit();
    }
    void set_clock();

    // A surface in the display's pixel format, filled with one colour.
    SDL_Surface* target(int w, int h, Rgb fill) {
        SDL_PixelFormat* f = display->format;
        SDL_Surface* s =
            SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, f->Rmask, f->Gmask, f->Bmask, 0);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, fill.r, fill.g, fill.b));
        targets.push_back(s);
        return s;
    }

    test_support::TempDir dir;
    SDL_Surface* display = nullptr;
    std::vector<SDL_Surface*> targets;
};

// Colour of one pixel of a 32-bit surface.
inline Rgb pixel(SDL_Surface* s, int x, int y) {
    SDL_LockSurface(s);
    Uint32 v = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
    SDL_UnlockSurface(s);
    Rgb c;
    SDL_GetRGB(v, s->format, &c.r, &c.g, &c.b);
    return c;
}

inline void fill(SDL_Surface* s, Rgb c) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, c.r, c.g, c.b));
}

// Whether two 32-bit surfaces have the same size and the same pixels, row by row (their pitches
// may differ).
bool same_pixels(SDL_Surface* a, SDL_Surface* b);

// Writes `pixels` (row by row, w * h colours) as a BMP of 8 (paletted), 24 or 32 bits per pixel.
void write_bmp(const std::string& path, int w, int h, int bpp, const std::vector<Rgb>& pixels);

// The layouts other tools write BMP files in, byte by byte as they lie in the file.
enum class BmpLayout {
    Indexed1, // two palette entries, eight pixels a byte
    Indexed4, // sixteen entries, two pixels a byte
    Indexed8, // 256 entries
    Rle8,     // 256 entries, run-length encoded
    Rgb555,   // 16 bits, no masks given: 5-5-5
    Rgb565,   // 16 bits, masks 5-6-5
    Rgb24,    // blue, green, red
    Rgb32,    // blue, green, red, unused
    Rgba32V4, // 32 bits with an alpha mask in a version-4 header, every pixel opaque
};

const char* layout_name(BmpLayout layout);

inline void PrintTo(BmpLayout layout, std::ostream* os) {
    *os << layout_name(layout);
}

// Writes `pixels` (row by row, w * h colours) in `layout`. The indexed layouts get a palette of
// the colours used, in order of first use, padded with `pad` (the rest of the entries); a
// picture with more colours than the layout holds throws.
void write_bmp_layout(const std::string& path, int w, int h, BmpLayout layout,
                      const std::vector<Rgb>& pixels, Rgb pad = Rgb{77, 77, 77});

// A w x h picture of one colour, 32 bits per pixel.
inline void write_solid_bmp(const std::string& path, int w, int h, Rgb c, int bpp = 32) {
    write_bmp(path, w, h, bpp, std::vector<Rgb>(static_cast<size_t>(w * h), c));
}

// One frame of a frame set made for a test: a solid picture with its line of "info".
struct FrameDef {
    int w, h;
    Rgb colour;
    int pause;
    std::string key = "-1 0 0"; // r g b of the line; "-1 0 0" is no colour key
};

// Writes the pictures f0.bmp, f1.bmp, ... and the "info" file of a set into `set_dir` and loads
// it into `base`. Returns what init returned.
int make_set(const test_support::TempDir& dir, const std::string& set_dir,
             const std::vector<FrameDef>& frames, CSpriteBase& base);

} // namespace engine_test

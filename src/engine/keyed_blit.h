// Colour-keyed pictures drawn by their opaque stretches only.
//
// Most of a keyed picture is often key: the cockpit frame and the Sonica's blast cover the
// whole display and are four-fifths to nine-tenths transparent. SDL's keyed blit reads and
// tests every pixel of such a picture on every draw, some 2 MB of memory to put down a few
// hundred kilobytes. The stretches that are drawn are found once, when the picture loads, and
// their pixels kept one after another; drawing then copies those stretches and never touches the
// rest. The result on the target is exactly what SDL's keyed blit gives: a pixel equal to the
// key is left out, every other one is written as its colour bits.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

class KeyRuns {
  public:
    // The drawn stretches of `picture` as it is now, or null when it is not a picture this
    // path draws (only 32-bit pictures without an alpha channel whose colour key is on); those
    // are drawn by SDL as before. The picture must not change afterwards: its pixels, key and
    // size are what the stretches describe.
    static KeyRuns* make(SDL_Surface* picture);

    // Draws `picture` (the one the stretches were made from) with its top left corner at (x, y)
    // on `dst`, clipped to the target's clip rectangle, as blit_at(picture, nullptr, dst, x, y)
    // would. False, having drawn nothing, when the pair is not one this path can draw exactly
    // (another format on either side, a key or size changed since, a target that must be
    // locked): the caller blits with SDL then.
    bool draw(SDL_Surface* picture, SDL_Surface* dst, long long x, long long y) const;

  private:
    struct Run {
        uint32_t at;  // where its pixels start in drawn_
        uint16_t x;   // first drawn pixel of the stretch
        uint16_t len; // pixels in it
    };

    int w_ = 0, h_ = 0;
    Uint32 key_ = 0;
    const void* pixels_ = nullptr;
    std::vector<uint32_t> row_start_; // h_ + 1 indices into runs_
    std::vector<Run> runs_;
    // The drawn pixels one after another, as they are written: their colour bits only. Read in
    // one sweep, they come from memory far faster than from the scattered stretches of a
    // full-screen picture.
    std::vector<Uint32> drawn_;
};

// Draws `src` at (x, y) on `dst` through its stretches when it has them and they apply, else
// with blit_at.
void blit_picture(SDL_Surface* src, const KeyRuns* runs, SDL_Surface* dst, long long x,
                  long long y);

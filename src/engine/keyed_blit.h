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
#include <functional>
#include <vector>

class KeyRuns {
  public:
    // Row `y` of a picture, from the top, as 32-bit pixel values; valid until the next call.
    using RowSource = std::function<const Uint32*(int y)>;

    KeyRuns() = default;
    KeyRuns(const KeyRuns&) = delete;
    KeyRuns& operator=(const KeyRuns&) = delete;
    ~KeyRuns();

    // The drawn stretches of `picture` as it is now, or null when it is not a picture this
    // path draws (only 32-bit pictures without an alpha channel whose colour key is on); those
    // are drawn by SDL as before. The picture must not change afterwards: its pixels, key and
    // size are what the stretches describe.
    static KeyRuns* make(SDL_Surface* picture);

    // The drawn stretches of a picture that is never made a surface at all: `w` x `h` pixels
    // of `format` (32 bits, no alpha channel, else null), keyed on `key`, its rows given by
    // `rows` (each asked for twice, top to bottom). The picture then lives only as these
    // stretches; picture() makes it again when something needs it whole.
    static KeyRuns* make_from_rows(int w, int h, const SDL_PixelFormat* format, Uint32 key,
                                   const RowSource& rows);

    // Whether `other` describes the very same picture: size, format, key, stretches and pixels.
    bool same_picture(const KeyRuns& other) const;

    int width() const { return w_; }
    int height() const { return h_; }

    // Draws the picture the stretches describe at (x, y) on `dst`, clipped as blit_at clips.
    // False, having drawn nothing, when `dst` is not of the stretches' format or must be
    // locked.
    bool draw_on(SDL_Surface* dst, long long x, long long y) const;

    // The picture made whole again, in its format with its colour key on: every pixel that is
    // not drawn is the key, every drawn one its colour bits. Made at the first call and kept
    // (null if it cannot be made): only what must read the pixels asks for it.
    SDL_Surface* picture() const;
    // The same as a new surface of the caller's.
    SDL_Surface* make_picture() const;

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

    template <class RowFn>
    static KeyRuns* build(int w, int h, const SDL_PixelFormat* format, Uint32 key, RowFn row);

    int w_ = 0, h_ = 0;
    Uint32 key_ = 0;
    Uint32 rmask_ = 0, gmask_ = 0, bmask_ = 0;
    const void* pixels_ = nullptr; // the surface they were made from, or null
    mutable SDL_Surface* picture_ = nullptr;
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

// Frame sets: the pictures of one animation, loaded from a directory with an "info" list.
#pragma once

#include "engine/keyed_blit.h"

#include <SDL.h>

// A frame's picture is held one of three ways: a surface alone (not keyed, or keyed in a form
// the stretches do not cover), a surface and its stretches, or its stretches alone: a keyed
// picture of the common kind lives only as its drawn pixels, and most of a full-screen frame
// is key that would otherwise sit in memory for nothing.
struct CSpriteFrame {
    SDL_Surface* image; // in the display format, with the frame's colour key; null when the
                        // frame is held as its stretches alone
    int pause;          // milliseconds on show, scaled by the sprite's speed factor
    KeyRuns* runs;      // the drawn stretches of a keyed picture, or null: drawn by SDL;
                        // frames of one set held as stretches alone that show the same
                        // picture (an animation that plays forth and back) share one
};

// The most frames one set may hold. A header that asks for more is damaged or hostile; the set
// keeps this many slots so that a typo cannot make start-up allocate gigabytes.
constexpr int kMaxSpriteFrames = 4096;

class CSpriteBase {
  public:
    // Loads the frame set from `dir` (no trailing '/'). 0 on success, -1 on failure.
    int init(const char* dir);

    // The picture of frame `nr`, or null when the set is unbuilt, `nr` is out of range or that
    // frame never got a picture (fewer lines than declared, a picture that failed to load).
    // A frame held as its stretches alone is made whole for this, once (see KeyRuns::picture):
    // drawing and sizes do not need it.
    SDL_Surface* frame_image(int nr) const;
    // The drawn stretches of that picture, or null (see frame_image; and for pictures without
    // a colour key or of another format).
    const KeyRuns* frame_runs(int nr) const;
    // Whether frame `nr` has a picture, and its size (0 x 0 when it has none).
    bool frame_size(int nr, int* w, int* h) const;
    // Draws frame `nr` with its top left corner at (x, y) on `dst`, as blit_at would draw its
    // picture: through its stretches when it has them and they apply, else with SDL. Nothing
    // for a frame without a picture.
    void draw_frame(int nr, SDL_Surface* dst, long long x, long long y) const;

    // Lets go of every picture of the set and of the frame list: each frame's surface, and its
    // stretches once however many frames share them. The set is then unbuilt and empty, as
    // before init; a sprite that still shows it must not be drawn again. The game keeps its
    // sets for the whole run; this is for whoever loads sets again and again.
    void release();

    CSpriteFrame* mAnim;
    int mBuilt;
    int mNumframes;
    int mW;
    int mH;
};

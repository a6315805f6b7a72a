// Frame sets: the pictures of one animation, loaded from a directory with an "info" list.
#pragma once

#include "engine/keyed_blit.h"

#include <SDL.h>

struct CSpriteFrame {
    SDL_Surface* image; // in the display format, with the frame's colour key if it has one
    int pause;          // milliseconds on show, scaled by the sprite's speed factor
    KeyRuns* runs;      // the drawn stretches of a keyed picture, or null: drawn by SDL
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
    SDL_Surface* frame_image(int nr) const;
    // The drawn stretches of that picture, or null (see frame_image; and for pictures without
    // a colour key or of another format).
    const KeyRuns* frame_runs(int nr) const;

    CSpriteFrame* mAnim;
    int mBuilt;
    int mNumframes;
    int mW;
    int mH;
};

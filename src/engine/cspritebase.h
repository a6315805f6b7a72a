// Frame sets: the pictures of one animation, loaded from a directory with an "info" list.
#pragma once

#include <SDL.h>

struct CSpriteFrame {
    SDL_Surface* image; // in the display format, with the frame's colour key if it has one
    int pause;          // milliseconds on show, scaled by the sprite's speed factor
};

class CSpriteBase {
  public:
    // Loads the frame set from `dir` (no trailing '/'). 0 on success, -1 on failure.
    int init(const char* dir);

    CSpriteFrame* mAnim;
    int mBuilt;
    int mNumframes;
    int mW;
    int mH;
};

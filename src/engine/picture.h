// Loading a BMP picture into the display's pixel format: the one way the engine reads pictures,
// for the frames of a frame set and for ImageLoad alike.
#pragma once

#include "engine/keyed_blit.h"

#include <SDL.h>

// The colour that is to be transparent in a picture.
struct ColourKey {
    Uint8 r, g, b;
};

// Loads the BMP at `path` (looked up without regard to letter case) and returns it converted to
// the display format, or null when the file is missing, not a regular file or not a BMP. With
// `key`, the converted picture is transparent where the source held exactly that colour (for a
// paletted picture: only when its palette holds the colour itself, never a near one).
SDL_Surface* load_display_picture(const char* path, const ColourKey* key = nullptr);

// A keyed picture that is drawn only through its stretches, made straight from the file without
// a surface of the whole picture: for the common picture (24 bits a pixel, uncompressed) on a
// 32-bit display. The stretches are exactly those KeyRuns::make finds on what
// load_display_picture gives for the same file and key. Null for every other picture, missing
// file or failed read: load_display_picture then loads it as a surface.
KeyRuns* load_keyed_runs(const char* path, const ColourKey& key);

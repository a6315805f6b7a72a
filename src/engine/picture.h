// Loading a BMP picture into the display's pixel format: the one way the engine reads pictures,
// for the frames of a frame set and for ImageLoad alike.
#pragma once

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

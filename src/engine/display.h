// The display surface every picture of the game is drawn on, and the one place a finished
// frame is shown.
#pragma once

#include <SDL.h>

// The surface SDL_SetVideoMode returned at start-up; null before the display exists.
extern SDL_Surface* screen;

// Called with the finished picture just before it is shown. Demo playback hashes frames here,
// the timedemo stops its frame clock here.
using PresentHook = void (*)(SDL_Surface* finished);
void set_present_hook(PresentHook hook); // null: none

// Called right after the flip: with the present hook it splits a frame's own work from the time
// the display takes to show it (the timedemo's figures).
using PresentedHook = void (*)();
void set_presented_hook(PresentedHook hook); // null: none

// Shows what was drawn on `screen` (SDL_Flip), after the present hook has seen it.
void present_frame();

// Fills the clip rectangle of `s` with `colour`, a pixel value of its format: the same pixels as
// SDL_FillRect(s, nullptr, colour). SDL's fill writes past the processor's caches, so whatever is
// drawn next over the filled picture, and the flip that reads it all, must fetch it back from
// main memory; this one leaves it in the cache. Surfaces of other than four bytes a pixel, and
// those that must be locked, are filled by SDL.
void fill_surface(SDL_Surface* s, Uint32 colour);

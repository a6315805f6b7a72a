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

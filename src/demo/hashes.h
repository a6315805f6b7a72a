// The hashes a demo run is checked by: of a displayed frame, of the settings files that change
// play, and of the game's state at the end.
#pragma once

#include <SDL.h>
#include <cstdint>

// 64-bit FNV-1a over the visible pixels of a surface, row by row (the pitch's padding is left
// out). On 32-bit surfaces each pixel is masked to its colour bits first, so that what a blit
// leaves in the unused byte cannot change the hash.
uint64_t frame_hash(SDL_Surface* surface);

// A hash of the settings files that change play ("speed.ini", "Framework.ini", "Hud
// Collision.ini", the enemy's "stats.ini") and of the reload times from "Options.ini", as read
// from the working directory and the globals now. The frame delay is left out: it changes the
// pace, not the play.
uint64_t demo_settings_fingerprint();

// A hash of the shared game state (ship, shields, hull, weapon, shots fired, song, volumes).
// Reads globals only: a fatal signal's handler may call it.
uint64_t demo_state_hash();

// The game's sound model: which samples and songs exist, when they play, the volumes.
//
// Songs: 0 "testflight.xm" (the flight music), 1 "Interception.xm", 2 "Boss.xm",
// 3 "Shipselect.mod", 4 "Menu.it" (the menu music), 5 "Credits.it"; they live in `song` with the
// rest of the shared state (game/game_state.h), as do `cur_song`, `music_change_frame`, `mvol` and
// `svol`.
#pragma once

#include "platform/sound_library.h"

extern FSOUND_SAMPLE* gun1;        // autocannon shot; also the options screen's volume probe
extern FSOUND_SAMPLE* gun_echo[5]; // the five echoes of an autocannon shot
extern FSOUND_SAMPLE* gun2;        // Hydra launch
extern FSOUND_SAMPLE* gun3;        // Bushwhacker shot
extern FSOUND_SAMPLE* sonicasnd;   // Sonica blast

constexpr int kSongCount = 6;
constexpr int kFlightSong = 0;
constexpr int kMenuSong = 4;
constexpr int kMusicKeyLock = 30; // frames the music keys stay locked after a song change

// The oldest sound library the game works with.
constexpr float kRequiredSoundVersion = 3.63f;

// Start-up: a library older than 3.63 gets the message, one character of console input is
// awaited, and the process exits with status 1. Any newer (or equal) version returns quietly.
void check_sound_version(float version);

// The whole sound start-up, in order: the version check, FSOUND_Init(32000, 64, 0) (on failure
// "Could not activate!" and exit status 1 at once), the samples, the six songs, their pan
// separations (1.0 for song 0, 0.0 for the rest), and `cur_song` = 0. Missing files leave null
// handles and are not reported. Nothing plays and no volume is set.
void sound_start_up();

// Once per flight frame after the frame delay: counts the music-key lock down to 0.
void mod_mcf();

// The song change: stops song `cur_song`, makes `index` current, plays it from its start and
// locks the music keys for 30 frames. Works whatever the lock; an index outside 0..5 is ignored.
void change_song(int index);

// A music key pressed during flight: the song change to `index`, but only while the music keys
// are free (`music_change_frame` == 0). True when the change was made. Calling it for every held
// keypad key in order from song 0 up lets only the lowest act, since the first change locks.
bool select_song(int index);

// The sound-effect volume `svol` on every channel (FSOUND_ALL).
void apply_effect_volume();
// The music volume `mvol` as master volume of each of the six songs, in index order.
void apply_music_volume();
// Both, effects first: what the options screen does when it is left.
void apply_volumes();

// Starting or resuming the flight: song 0 plays from its start and `cur_song` = 0.
void start_flight_music();
// Leaving the flight (F2): song `cur_song` stops.
void stop_current_song();

// Entering the menu: song 4 plays from its start. Starting a game from it: song 4 stops.
void start_menu_music();
void stop_menu_music();

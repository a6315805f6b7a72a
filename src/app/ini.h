// "Options.ini": the frame delay and the reload times of three weapons.
#pragma once

#include "game/game_state.h"

extern char tempchar[100]; // scratch for the file's label words

// The largest "Options.ini" read (the real one is some 200 bytes); a larger one is a broken file.
constexpr size_t kOptionsIniMaxBytes = 4096;

// Reads "Options.ini" into frameskip and the three reload times. Without the file the program
// says so, waits for one character of input and exits with status 0. A file larger than
// kOptionsIniMaxBytes is not read: after one line on standard error the four values stay as
// they were (0), as for a file whose first value is broken.
void get_ini();

// "Options.ini": the frame delay and the reload times of three weapons.
#pragma once

#include "game/game_state.h"

extern char tempchar[100]; // scratch for the file's label words

// Reads "Options.ini" into frameskip and the three reload times. Without the file the program
// says so, waits for one character of input and exits with status 0.
void get_ini();

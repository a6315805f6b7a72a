// "Options.ini": the frame delay and the reload times of three weapons.
#pragma once

extern char tempchar[100];      // scratch for the file's label words
extern int bushwhackerHoldFire; // frames between two Bushwhacker shots
extern int hydraHoldFire;       // frames between two Hydra launches
extern int sonicaHoldFire;      // frames between two Sonica blasts

// Reads "Options.ini" into frameskip and the three reload times. Without the file the program
// says so, waits for one character of input and exits with status 0.
void get_ini();

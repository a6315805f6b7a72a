// The game's sound model: which samples and songs exist, when they play, the volumes.
#pragma once

#include "platform/sound_library.h"

extern FSOUND_SAMPLE* gun1;         // autocannon shot; also the options screen's volume probe
extern FSOUND_SAMPLE* gun_echo[5];  // the five echoes of an autocannon shot
extern FSOUND_SAMPLE* gun2;         // Hydra launch
extern FSOUND_SAMPLE* gun3;         // Bushwhacker shot
extern FSOUND_SAMPLE* sonicasnd;    // Sonica blast

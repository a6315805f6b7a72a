/*
 * Defines the game's sound sample pointers; each starts as null.
 */
#include "app/sound.h"

FSOUND_SAMPLE* gun1 = nullptr;
FSOUND_SAMPLE* gun_echo[5] = {};
FSOUND_SAMPLE* gun2 = nullptr;
FSOUND_SAMPLE* gun3 = nullptr;
FSOUND_SAMPLE* sonicasnd = nullptr;

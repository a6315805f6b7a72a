// Korvessa's sound library: sample playback and tracker music, mixed on SDL audio.
//
// The game talks to sound only through these calls. Handles are opaque; a null handle may be
// passed to any call and is ignored. All calls are made from the game's thread; mixing happens
// in the audio callback.
#pragma once

struct FSOUND_SAMPLE;
struct FMUSIC_MODULE;

constexpr int FSOUND_FREE = -1;        // any free channel, or any free sample slot
constexpr int FSOUND_ALL = -3;         // every channel
constexpr unsigned FSOUND_LOOP_OFF = 1; // play once

// The library's interface level.
float FSOUND_GetVersion();

// Opens the sound output at `mixrate` Hz with `maxchannels` channels. True when ready.
bool FSOUND_Init(int mixrate, int maxchannels, unsigned flags);

// Loads a WAV file. Null when the file is missing or unreadable.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned mode, int length);

// Starts `sample` on `channel` (FSOUND_FREE: any free one). Returns the channel, or -1.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);

// Sets the volume, 0 to 255, of `channel` (FSOUND_ALL: every channel).
bool FSOUND_SetVolume(int channel, int volume);

// Loads an XM, MOD or IT module. Null when the file is missing or unreadable.
FMUSIC_MODULE* FMUSIC_LoadSong(const char* name);
bool FMUSIC_PlaySong(FMUSIC_MODULE* mod);
bool FMUSIC_StopSong(FMUSIC_MODULE* mod);
// Volume 0 to 240.
bool FMUSIC_SetMasterVolume(FMUSIC_MODULE* mod, int volume);
// 1.0 full stereo, 0.0 every channel centred.
bool FMUSIC_SetPanSeperation(FMUSIC_MODULE* mod, float pansep);

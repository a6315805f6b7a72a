// Korvessa's sound library: sample playback and tracker music, mixed on SDL audio.
//
// The game talks to sound only through these calls. Handles are opaque; a null handle may be
// passed to any call and is ignored. All calls are made from the game's thread; mixing happens
// in the audio callback.
#pragma once

#include <cstddef>
#include <cstdint>

struct FSOUND_SAMPLE;
struct FMUSIC_MODULE;

constexpr int FSOUND_FREE = -1;         // any free channel, or any free sample slot
constexpr int FSOUND_ALL = -3;          // every channel
constexpr unsigned FSOUND_LOOP_OFF = 1; // play once

// The library's interface level.
float FSOUND_GetVersion();

// Opens the sound output at `mixrate` Hz with `maxchannels` channels. True when ready.
//
// SDL's audio subsystem is started here, before the game's own SDL_Init. A machine on which no
// audio output can be opened still gets a working library: it prints one line saying so (on
// standard error) and runs silently. False only for a fault of the library itself (a mix rate or
// channel count it cannot work with).
bool FSOUND_Init(int mixrate, int maxchannels, unsigned flags);

// The rate the library mixes at, in Hz: the last one FSOUND_Init accepted (32000 before any; a
// refused rate and FSOUND_Close leave it). The sound device may play at another rate: SDL
// converts the mix to it.
int FSOUND_GetMixRate();

// Closes the sound output and forgets every channel and playing song. Loaded samples and songs
// stay valid. The game never calls it (the end of the process does the same); tools and tests do.
void FSOUND_Close();

// Loads a WAV file (8- or 16-bit, mono or stereo, any rate). Null when the file is missing or
// unreadable. `index` and `length` are accepted and ignored; every sample plays once.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned mode, int length);

// Releases a sample, silencing any channel that plays it. The game keeps its samples for the
// whole run; tools and tests give theirs back.
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);

// Starts `sample` on `channel` (FSOUND_FREE: the lowest free one; with every channel busy, the
// one whose sound started longest ago is taken over). Returns the channel, or -1.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);

// Sets the volume, 0 to 255, of `channel` (FSOUND_ALL: every channel). A channel keeps its
// volume for every sound played on it later. Channels start at 255.
bool FSOUND_SetVolume(int channel, int volume);

// The volume of `channel`, or -1 for no such channel. Until FSOUND_Init there are 64 channels.
int FSOUND_GetVolume(int channel);

// True while `channel` is sounding.
bool FSOUND_IsPlaying(int channel);

// Loads an XM, MOD or IT module. Null when the file is missing or unreadable. A loaded song is
// stopped, at master volume 240 and full stereo separation.
FMUSIC_MODULE* FMUSIC_LoadSong(const char* name);
// Stops and releases a song.
void FMUSIC_FreeSong(FMUSIC_MODULE* mod);
// Starts the song from its beginning; it repeats for ever until stopped.
bool FMUSIC_PlaySong(FMUSIC_MODULE* mod);
bool FMUSIC_StopSong(FMUSIC_MODULE* mod);
// Volume 0 (silent) to 240 (as rendered).
bool FMUSIC_SetMasterVolume(FMUSIC_MODULE* mod, int volume);
// 1.0 full stereo, 0.0 every channel centred.
bool FMUSIC_SetPanSeperation(FMUSIC_MODULE* mod, float pansep);

// The state of a song, for the game's own checks. Null gives false, -1 and -1.0.
bool FMUSIC_IsPlaying(FMUSIC_MODULE* mod);
int FMUSIC_GetMasterVolume(FMUSIC_MODULE* mod);
float FMUSIC_GetPanSeperation(FMUSIC_MODULE* mod);

// For tests: mixes the library's next `frames` stereo frames (interleaved left, right) into
// `out`, as the audio callback does. Only while no sound output is open (FSOUND_Init found no
// device, or none was opened), so that the test is the only one taking the mix: it then hears
// exactly the samples the game's frames produced, however fast the machine runs them. False, and
// nothing mixed, while a device is open.
bool mix_sound_for_tests(int16_t* out, size_t frames);

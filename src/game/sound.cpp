/*
 * Loads and plays the game's FMOD samples and songs and tracks which song is current.
 * sound_start_up checks the library version, starts the mixer and fills the sample handles and
 * `song`. change_song and select_song switch songs through `cur_song`, and the music-key lock
 * `music_change_frame` is counted down by mod_mcf.
 */
#include "game/sound.h"

#include "game/game_state.h"
#include "platform/console.h"

#include <cstdio>
#include <cstdlib>

FSOUND_SAMPLE* gun1 = nullptr;
FSOUND_SAMPLE* gun_echo[5] = {};
FSOUND_SAMPLE* gun2 = nullptr;
FSOUND_SAMPLE* gun3 = nullptr;
FSOUND_SAMPLE* sonicasnd = nullptr;

namespace {

// Indexed like `song`: entry i is loaded into song[i].
constexpr const char* kSongFiles[kSongCount] = {
    "data/music/testflight.xm",  "data/music/Interception.xm", "data/music/Boss.xm",
    "data/music/Shipselect.mod", "data/music/Menu.it",         "data/music/Credits.it",
};

// FSOUND_FREE lets the library pick any free sample slot; each sample plays once, without looping.
FSOUND_SAMPLE* load_sample(const char* name) {
    return FSOUND_Sample_Load(FSOUND_FREE, name, FSOUND_LOOP_OFF, 0);
}

bool valid_song(int index) {
    return index >= 0 && index < kSongCount;
}

} // namespace

void check_sound_version(float version) {
    if (version < kRequiredSoundVersion) {
        std::printf(
            "Error : You are using the wrong DLL version!  You should be using FMOD %.02f\n",
            static_cast<double>(kRequiredSoundVersion));
        getche();
        std::exit(1);
    }
}

void sound_start_up() {
    check_sound_version(FSOUND_GetVersion());

    // Mixes at 32000 Hz with 64 software channels.
    if (!FSOUND_Init(32000, 64, 0)) {
        std::printf("Could not activate!\n");
        std::exit(1);
    }

    gun1 = load_sample("data/sound/gun1.wav");
    for (int i = 0; i < 5; ++i) {
        char name[32];
        // Builds the names echo0.wav to echo4.wav, one for each slot of `gun_echo`.
        std::snprintf(name, sizeof name, "Data/sound/echo%d.wav", i);
        gun_echo[i] = load_sample(name);
    }
    gun2 = load_sample("data/sound/gun2.wav");
    gun3 = load_sample("data/sound/gun3.wav");
    sonicasnd = load_sample("data/sound/sonica.wav");

    for (int i = 0; i < kSongCount; ++i) {
        song[i] = FMUSIC_LoadSong(kSongFiles[i]);
    }
    // Only the flight music is mixed in full stereo; the others are centred.
    FMUSIC_SetPanSeperation(song[0], 1.0f);
    for (int i = 1; i < kSongCount; ++i) {
        FMUSIC_SetPanSeperation(song[i], 0.0f);
    }
    cur_song = 0;
}

// Stops at 0, so after a change select_song stays locked for exactly kMusicKeyLock calls, 30
// frames.
void mod_mcf() {
    if (music_change_frame > 0) {
        music_change_frame -= 1;
    }
}

void change_song(int index) {
    if (!valid_song(index)) {
        return;
    }
    // The check keeps an out-of-range `cur_song` from being used as an index into `song`.
    if (valid_song(cur_song)) {
        FMUSIC_StopSong(song[cur_song]);
    }
    cur_song = index;
    FMUSIC_PlaySong(song[cur_song]);
    music_change_frame = kMusicKeyLock;
}

// A locked key press is ignored; it is not held for later.
bool select_song(int index) {
    if (music_change_frame != 0 || !valid_song(index)) {
        return false;
    }
    change_song(index);
    return true;
}

void apply_effect_volume() {
    FSOUND_SetVolume(FSOUND_ALL, svol);
}

void apply_music_volume() {
    for (int i = 0; i < kSongCount; ++i) {
        FMUSIC_SetMasterVolume(song[i], mvol);
    }
}

void apply_volumes() {
    apply_effect_volume();
    apply_music_volume();
}

// Does not stop the song that is playing; callers are expected to have stopped it first.
void start_flight_music() {
    FMUSIC_PlaySong(song[kFlightSong]);
    cur_song = kFlightSong;
}

void stop_current_song() {
    if (valid_song(cur_song)) {
        FMUSIC_StopSong(song[cur_song]);
    }
}

// Leaves `cur_song` unchanged, so stop_current_song does not stop the menu song; stop_menu_music
// does.
void start_menu_music() {
    FMUSIC_PlaySong(song[kMenuSong]);
}

void stop_menu_music() {
    FMUSIC_StopSong(song[kMenuSong]);
}

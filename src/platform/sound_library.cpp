#include "platform/sound_library.h"

#include "platform/alsa_quiet.h"
#include "platform/mixer.h"
#include "platform/paths.h"
#include "platform/whole_file.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// 512 frames at 32 kHz is 16 ms: a shot is heard within a frame or two of the key press.
constexpr Uint16 kDeviceFrames = 512;
// Nothing the game loads comes near this; it only keeps a stray huge file from eating memory.
constexpr long kMaxSongBytes = 64L * 1024 * 1024;
// The same for a sound effect: minutes of CD-quality audio, far beyond any shot or echo.
constexpr size_t kMaxSampleBytes = 32u * 1024 * 1024;

// The one mixer, standing from the first call on, so that a call made before FSOUND_Init (or
// on a machine without sound) meets a working object. It is never destroyed: the audio thread
// may still be calling into it while the process exits.
Mixer& the_mixer() {
    static Mixer* mixer = new Mixer();
    return *mixer;
}

bool device_open = false;

void audio_callback(void* userdata, Uint8* stream, int len) {
    if (len <= 0) {
        return;
    }
    static_cast<Mixer*>(userdata)->render(reinterpret_cast<int16_t*>(stream),
                                          static_cast<size_t>(len) / 4);
}

bool encoding_of(Uint16 format, PcmEncoding& encoding) {
    switch (format) {
    case AUDIO_U8:
        encoding = PcmEncoding::U8;
        return true;
    case AUDIO_S8:
        encoding = PcmEncoding::S8;
        return true;
    case AUDIO_S16LSB:
        encoding = PcmEncoding::S16LE;
        return true;
    case AUDIO_S16MSB:
        encoding = PcmEncoding::S16BE;
        return true;
    default:
        return false;
    }
}

// Reads the whole file, at most `limit` bytes (platform/whole_file.h): the buffer is reserved
// once from the file's length, so a song is not copied from one growing buffer to the next while
// it loads (each copy a heap block the size of the song, left behind in the game's memory).
bool read_sound_file(const char* name, std::vector<unsigned char>& bytes, size_t limit) {
    FILE* f = open_file(name, "rb");
    if (!f) {
        return false;
    }
    const bool ok = read_whole_file(fileno(f), limit, &bytes) == WholeFile::kRead;
    std::fclose(f);
    return ok;
}

uint32_t read_le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void write_le32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// A WAV file is a RIFF list of chunks, each with its size in front. SDL believes those sizes and
// allocates what they claim before it reads, so a damaged or cut-off file could ask for gigabytes
// at start-up. Every size is cut down to what the file really holds: a cut-off sample then plays
// as far as it goes, and a size that lies cannot reach past the end.
void fit_riff_chunks(std::vector<unsigned char>& wav) {
    const size_t n = wav.size();
    size_t at;
    if (n >= 12 && std::memcmp(wav.data(), "RIFF", 4) == 0) {
        if (read_le32(&wav[4]) > n - 8) {
            write_le32(&wav[4], static_cast<uint32_t>(n - 8));
        }
        at = 12;
    } else if (n >= 4 && std::memcmp(wav.data(), "WAVE", 4) == 0) {
        at = 4; // SDL also takes the chunks of a file that lost its RIFF header
    } else {
        return; // not a WAV file: SDL refuses it on its own
    }
    while (at + 8 <= n) {
        size_t room = n - at - 8;
        uint32_t size = read_le32(&wav[at + 4]);
        if (size > room) {
            size = static_cast<uint32_t>(room);
            write_le32(&wav[at + 4], size);
        }
        at += 8 + size + (size & 1u); // chunks are padded to an even length
    }
}

// The audio thread must be gone before the libraries it runs in are torn down at exit. The game
// closes SDL at exit only once its display is up, and exits on its own start-up errors earlier.
void close_device() {
    if (device_open && SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        SDL_CloseAudio();
    }
    device_open = false;
}

// A notice, not one of the game's start-up messages: it goes to standard error so that the
// game's own output stays what it always is.
void report_no_sound() {
    std::fprintf(stderr, "No sound: no audio output could be opened (%s), playing silently.\n",
                 SDL_GetError());
    std::fflush(stderr);
}

} // namespace

float FSOUND_GetVersion() {
    return 3.63f;
}

bool FSOUND_Init(int mixrate, int maxchannels, unsigned flags) {
    (void)flags;
    if (mixrate < 4000 || mixrate > 192000 || maxchannels < 1 ||
        maxchannels > Mixer::kMaxChannels) {
        return false;
    }
    FSOUND_Close();
    Mixer& mixer = the_mixer();
    mixer.configure(mixrate, maxchannels);

    // The game starts its sound before SDL itself: bring up just the audio part here. The
    // game's SDL_Init later adds video and joystick and leaves the audio that is already up.
    // What alsa-lib says on the way is held back: on a machine with no sound card at all it is
    // only the long way of saying what our one line says.
    AlsaMessages alsa;
    bool opened = SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_AudioSpec want;
    SDL_memset(&want, 0, sizeof want);
    want.freq = mixrate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = audio_callback;
    want.userdata = &mixer;
    // No "obtained" spec: SDL converts to whatever the device wants, so the callback always
    // sees exactly this format.
    opened = opened && SDL_OpenAudio(&want, nullptr) == 0;
    alsa.finish(opened || alsa_card_present(), stderr);
    if (!opened) {
        report_no_sound();
        return true;
    }
    device_open = true;
    static const bool registered = std::atexit(close_device) == 0;
    (void)registered;
    SDL_PauseAudio(0);
    return true;
}

int FSOUND_GetMixRate() {
    return the_mixer().rate();
}

void FSOUND_Close() {
    close_device();
    the_mixer().stop_all();
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned mode, int length) {
    (void)index;
    (void)mode;
    (void)length;
    if (!name) {
        return nullptr;
    }
    std::vector<unsigned char> file;
    if (!read_sound_file(name, file, kMaxSampleBytes)) {
        return nullptr;
    }
    fit_riff_chunks(file);
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    if (!rw) {
        return nullptr;
    }
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &bytes)) {
        return nullptr;
    }
    PcmEncoding encoding;
    std::unique_ptr<FSOUND_SAMPLE> sample;
    if (encoding_of(spec.format, encoding)) {
        sample = make_sample(buffer, bytes, encoding, spec.channels, spec.freq);
    }
    SDL_FreeWAV(buffer);
    return sample.release();
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample) {
    if (!sample) {
        return;
    }
    the_mixer().forget(sample);
    delete sample;
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample) {
    return the_mixer().play(channel, sample);
}

bool FSOUND_SetVolume(int channel, int volume) {
    return the_mixer().set_volume(channel, volume);
}

int FSOUND_GetVolume(int channel) {
    return the_mixer().volume(channel);
}

bool FSOUND_IsPlaying(int channel) {
    return the_mixer().is_playing(channel);
}

FMUSIC_MODULE* FMUSIC_LoadSong(const char* name) {
    if (!name) {
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    if (!read_sound_file(name, bytes, static_cast<size_t>(kMaxSongBytes))) {
        return nullptr;
    }
    return make_module(bytes.data(), bytes.size()).release();
}

void FMUSIC_FreeSong(FMUSIC_MODULE* mod) {
    if (!mod) {
        return;
    }
    the_mixer().stop_song(mod);
    delete mod;
}

bool FMUSIC_PlaySong(FMUSIC_MODULE* mod) {
    return the_mixer().play_song(mod);
}

bool FMUSIC_StopSong(FMUSIC_MODULE* mod) {
    return the_mixer().stop_song(mod);
}

bool FMUSIC_SetMasterVolume(FMUSIC_MODULE* mod, int volume) {
    return the_mixer().set_song_volume(mod, volume);
}

bool FMUSIC_SetPanSeperation(FMUSIC_MODULE* mod, float pansep) {
    return the_mixer().set_pan_separation(mod, pansep);
}

bool FMUSIC_IsPlaying(FMUSIC_MODULE* mod) {
    return the_mixer().song_playing(mod);
}

int FMUSIC_GetMasterVolume(FMUSIC_MODULE* mod) {
    return the_mixer().song_volume(mod);
}

float FMUSIC_GetPanSeperation(FMUSIC_MODULE* mod) {
    return the_mixer().pan_separation(mod);
}

bool mix_sound_for_tests(int16_t* out, size_t frames) {
    if (device_open) {
        return false;
    }
    the_mixer().render(out, frames);
    return true;
}

// The software mixer behind the sound library: sample voices and tracker songs summed into
// 16-bit stereo frames. It knows nothing of SDL; the library feeds its output to the sound
// device from the audio callback, and tests and benchmarks call `render` directly.
#pragma once

#include "platform/sound_library.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct openmpt_module;
class Mixer;

// A decoded sample: frames of float amplitudes in -1..1 at the file's own rate, interleaved when
// stereo. Immutable once loaded, so the audio thread may read it without a lock.
struct FSOUND_SAMPLE {
    int rate = 0;
    int channels = 0; // 1 or 2
    size_t frames = 0;
    std::vector<float> data; // frames * channels values
};

// A loaded tracker song and the settings the game gives it. The fields are read by the audio
// thread and therefore only changed through a Mixer (under its lock).
struct FMUSIC_MODULE {
    explicit FMUSIC_MODULE(openmpt_module* m) : mod(m) {}
    ~FMUSIC_MODULE();
    FMUSIC_MODULE(const FMUSIC_MODULE&) = delete;
    FMUSIC_MODULE& operator=(const FMUSIC_MODULE&) = delete;

    openmpt_module* mod = nullptr;
    bool playing = false;
    int volume = 240;            // 0..240
    float pan_separation = 1.0f; // 0..1
    // At its very beginning, every channel as at loading: just loaded, or rewound since it last
    // played. Playing it then needs no rewind.
    bool at_start = true;
    // The mixer that is to rewind it on its audio thread, if any (see Mixer::stop_song).
    std::atomic<Mixer*> rewinder{nullptr};
};

// The PCM layouts a WAV file can come in.
enum class PcmEncoding { U8, S8, S16LE, S16BE };

// Converts raw PCM to a sample. Channels beyond the second are dropped and an incomplete last
// frame is ignored. Null for a rate or channel count of zero or less.
std::unique_ptr<FSOUND_SAMPLE> make_sample(const void* pcm, size_t bytes, PcmEncoding encoding,
                                           int channels, int rate);

// Reads an XM, MOD, IT (or any other format libopenmpt knows) from memory. The song is set to
// repeat for ever and starts stopped. Null when the data is not a module; nothing is printed.
std::unique_ptr<FMUSIC_MODULE> make_module(const void* data, size_t size);

class Mixer {
  public:
    static constexpr int kMaxChannels = 1024;
    static constexpr int kFullVolume = 255;
    static constexpr int kFullSongVolume = 240;

    Mixer(int rate = 32000, int channels = 64);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Changes the mix rate and the number of channels. Every sound and song stops, and every
    // channel returns to full volume.
    void configure(int rate, int channels);
    int rate() const;
    int channels() const;

    // Starts `sample` from its first frame on `channel`, or with FSOUND_FREE on the lowest free
    // channel; when all are busy the sound that started longest ago gives up its channel, so
    // that the newest shot is always heard. Returns the channel, or -1 for a null sample or a
    // channel that does not exist.
    int play(int channel, const FSOUND_SAMPLE* sample);
    // 0..255 (clamped) for one channel or FSOUND_ALL; applies at once to a sound that is playing
    // and to every sound played on the channel later.
    bool set_volume(int channel, int volume);
    // Silences every channel playing `sample`, before it is released.
    void forget(const FSOUND_SAMPLE* sample);
    int volume(int channel) const;
    bool is_playing(int channel) const;
    int active_voices() const;

    // A song plays from its very start. Rewinding one makes libopenmpt allocate, which the
    // game's frames must not: a song is rewound when it stops, by the next `render` (the audio
    // thread), so that starting it again costs nothing. One still unrewound when it is started
    // again is rewound there and then.
    bool play_song(FMUSIC_MODULE* song);
    bool stop_song(FMUSIC_MODULE* song);
    // Forgets a song that is being destroyed (its destructor calls this).
    void drop_rewind(FMUSIC_MODULE* song);
    bool set_song_volume(FMUSIC_MODULE* song, int volume);
    bool set_pan_separation(FMUSIC_MODULE* song, float separation);
    bool song_playing(const FMUSIC_MODULE* song) const;
    int song_volume(const FMUSIC_MODULE* song) const;
    float pan_separation(const FMUSIC_MODULE* song) const;

    // Silences every channel and stops every song.
    void stop_all();

    // Mixes the next `frames` stereo frames (interleaved left, right) into `out`. A mix that
    // stays below kCeiling comes out exactly as summed; a louder one (many shots and echoes at
    // once) is turned down to the ceiling instead of being cut off at the rails, and glides back
    // to full level once it is quieter again: the gain's shortfall shrinks by a factor e every
    // kRelease (0.1 s), so at the game's 32 kHz the 16-bit output is the exact sum again some
    // 0.8 s after a light limiting and at most about 1.1 s after the heaviest (the gain itself is
    // exactly 1 again after at most about 1.7 s).
    void render(int16_t* out, size_t frames);

    // The loudest the output ever gets, as a fraction of full scale (-2.5 dBFS). The room above
    // it is for the device: a sound card at 44.1 or 48 kHz resamples the mix, and the peaks it
    // finds between our frames stand up to a tenth above them when many shots are limited.
    static constexpr float kCeiling = 0.75f;
    // How fast the limiter's gain recovers: the time constant of its return to 1, in seconds
    // (not the time it takes: see render).
    static constexpr float kRelease = 0.1f;

  private:
    static constexpr size_t kChunk = 1024;

    struct Voice {
        const FSOUND_SAMPLE* sample = nullptr; // null while the channel is free
        uint64_t position = 0;                 // 32.32 fixed-point frame position
        uint64_t step = 0;                     // source frames per output frame, 32.32
        uint64_t started = 0;                  // order of starting, to find the oldest
        int volume = kFullVolume;
    };

    void mix_voices(float* acc, size_t frames);
    void mix_songs(float* acc, size_t frames);
    void limit(float* acc, size_t frames);
    void stop_song_locked(FMUSIC_MODULE* song);
    void rewind_later_locked(FMUSIC_MODULE* song);
    void rewind_now_locked(FMUSIC_MODULE* song);
    void forget_rewind_locked(FMUSIC_MODULE* song);
    void run_rewinds_locked();

    // Songs stopped and not yet rewound; more than this are rewound at once where they stop.
    static constexpr int kMaxRewinds = 16;
    FMUSIC_MODULE* rewinds_[kMaxRewinds] = {};
    int rewind_count_ = 0;

    mutable std::mutex lock_;
    int rate_;
    std::vector<Voice> voices_;
    uint64_t next_start_ = 0;
    std::vector<FMUSIC_MODULE*> songs_; // the songs that are playing
    // The limiter: how far it turns the mix down now (0 while the mix is below the ceiling;
    // the gain is 1 minus this) and the factor by which that shrinks with every frame.
    float limiter_reduction_ = 0.0f;
    float limiter_recovery_ = 0.0f;
    float acc_[kChunk * 2];
    float song_buffer_[kChunk * 2];
};

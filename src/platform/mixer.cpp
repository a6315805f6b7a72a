#include "platform/mixer.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>

FMUSIC_MODULE::~FMUSIC_MODULE() {
    if (Mixer* m = rewinder.load()) {
        m->drop_rewind(this);
    }
    if (mod) {
        openmpt_module_destroy(mod);
    }
}

namespace {

float decode_value(const uint8_t* p, PcmEncoding encoding) {
    switch (encoding) {
    case PcmEncoding::U8:
        return (static_cast<int>(p[0]) - 128) / 128.0f;
    case PcmEncoding::S8:
        return static_cast<int8_t>(p[0]) / 128.0f;
    case PcmEncoding::S16LE:
        return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))) / 32768.0f;
    case PcmEncoding::S16BE:
        return static_cast<int16_t>(static_cast<uint16_t>(p[1] | (p[0] << 8))) / 32768.0f;
    }
    return 0.0f;
}

size_t bytes_per_value(PcmEncoding encoding) {
    return encoding == PcmEncoding::U8 || encoding == PcmEncoding::S8 ? 1 : 2;
}

int clamp_volume(int volume, int full) {
    return std::min(std::max(volume, 0), full);
}

int16_t to_pcm16(float v) {
    if (std::isnan(v)) {
        return 0;
    }
    const float scaled = std::nearbyint(v * 32768.0f);
    if (scaled < -32768.0f) {
        return -32768;
    }
    if (scaled > 32767.0f) {
        return 32767;
    }
    return static_cast<int16_t>(scaled);
}

} // namespace

std::unique_ptr<FSOUND_SAMPLE> make_sample(const void* pcm, size_t bytes, PcmEncoding encoding,
                                           int channels, int rate) {
    if (channels <= 0 || rate <= 0 || (!pcm && bytes > 0)) {
        return nullptr;
    }
    const size_t width = bytes_per_value(encoding);
    const size_t frame_bytes = width * static_cast<size_t>(channels);
    auto sample = std::make_unique<FSOUND_SAMPLE>();
    sample->rate = rate;
    sample->channels = channels >= 2 ? 2 : 1;
    sample->frames = bytes / frame_bytes;
    sample->data.resize(sample->frames * sample->channels);
    const uint8_t* in = static_cast<const uint8_t*>(pcm);
    float* out = sample->data.data();
    for (size_t f = 0; f < sample->frames; ++f) {
        const uint8_t* frame = in + f * frame_bytes;
        for (int c = 0; c < sample->channels; ++c) {
            *out++ = decode_value(frame + c * width, encoding);
        }
    }
    return sample;
}

std::unique_ptr<FMUSIC_MODULE> make_module(const void* data, size_t size) {
    if (!data || size == 0) {
        return nullptr;
    }
    // A song that fails to load is simply absent: libopenmpt must not print its complaint.
    openmpt_module* mod = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent,
                                                             nullptr, openmpt_error_func_ignore,
                                                             nullptr, nullptr, nullptr, nullptr);
    if (!mod) {
        return nullptr;
    }
    openmpt_module_set_repeat_count(mod, -1);
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, 100);
    return std::make_unique<FMUSIC_MODULE>(mod);
}

Mixer::Mixer(int rate, int channels) : rate_(rate) {
    songs_.reserve(16);
    configure(rate, channels);
}

Mixer::~Mixer() {
    std::lock_guard<std::mutex> guard(lock_);
    for (int i = 0; i < rewind_count_; ++i) {
        rewinds_[i]->rewinder = nullptr; // played elsewhere, it is rewound there
    }
    rewind_count_ = 0;
}

void Mixer::configure(int rate, int channels) {
    std::lock_guard<std::mutex> guard(lock_);
    for (FMUSIC_MODULE* song : songs_) {
        song->playing = false;
        rewind_later_locked(song);
    }
    songs_.clear();
    rate_ = std::max(rate, 1);
    voices_.assign(static_cast<size_t>(std::min(std::max(channels, 1), kMaxChannels)), Voice());
    next_start_ = 0;
    limiter_reduction_ = 0.0f;
    limiter_recovery_ = std::exp(-1.0f / (kRelease * static_cast<float>(rate_)));
}

int Mixer::rate() const {
    std::lock_guard<std::mutex> guard(lock_);
    return rate_;
}

int Mixer::channels() const {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(voices_.size());
}

int Mixer::play(int channel, const FSOUND_SAMPLE* sample) {
    if (!sample) {
        return -1;
    }
    std::lock_guard<std::mutex> guard(lock_);
    const int count = static_cast<int>(voices_.size());
    if (channel == FSOUND_FREE) {
        channel = -1;
        for (int i = 0; i < count; ++i) {
            if (!voices_[i].sample) {
                channel = i;
                break;
            }
        }
        if (channel < 0) {
            channel = 0;
            for (int i = 1; i < count; ++i) {
                if (voices_[i].started < voices_[channel].started) {
                    channel = i;
                }
            }
        }
    } else if (channel < 0 || channel >= count) {
        return -1;
    }
    Voice& v = voices_[channel];
    v.sample = sample;
    v.position = 0;
    v.step = (static_cast<uint64_t>(sample->rate) << 32) / static_cast<uint64_t>(rate_);
    v.started = next_start_++;
    return channel;
}

void Mixer::forget(const FSOUND_SAMPLE* sample) {
    std::lock_guard<std::mutex> guard(lock_);
    for (Voice& v : voices_) {
        if (v.sample == sample) {
            v.sample = nullptr;
        }
    }
}

bool Mixer::set_volume(int channel, int volume) {
    std::lock_guard<std::mutex> guard(lock_);
    volume = clamp_volume(volume, kFullVolume);
    if (channel == FSOUND_ALL) {
        for (Voice& v : voices_) {
            v.volume = volume;
        }
        return true;
    }
    if (channel < 0 || channel >= static_cast<int>(voices_.size())) {
        return false;
    }
    voices_[channel].volume = volume;
    return true;
}

int Mixer::volume(int channel) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (channel < 0 || channel >= static_cast<int>(voices_.size())) {
        return -1;
    }
    return voices_[channel].volume;
}

bool Mixer::is_playing(int channel) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (channel < 0 || channel >= static_cast<int>(voices_.size())) {
        return false;
    }
    return voices_[channel].sample != nullptr;
}

int Mixer::active_voices() const {
    std::lock_guard<std::mutex> guard(lock_);
    int n = 0;
    for (const Voice& v : voices_) {
        n += v.sample != nullptr;
    }
    return n;
}

bool Mixer::play_song(FMUSIC_MODULE* song) {
    if (!song || !song->mod) {
        return false;
    }
    std::lock_guard<std::mutex> guard(lock_);
    // From the very start: position and every channel's state (a seek resets them; a song that
    // has not played since it loaded or was rewound is there already).
    if (!song->at_start) {
        rewind_now_locked(song);
    }
    song->at_start = false;
    if (std::find(songs_.begin(), songs_.end(), song) == songs_.end()) {
        songs_.push_back(song);
    }
    song->playing = true;
    return true;
}

void Mixer::stop_song_locked(FMUSIC_MODULE* song) {
    song->playing = false;
    songs_.erase(std::remove(songs_.begin(), songs_.end(), song), songs_.end());
    rewind_later_locked(song);
}

void Mixer::rewind_later_locked(FMUSIC_MODULE* song) {
    if (song->at_start || song->rewinder.load() == this) {
        return;
    }
    if (rewind_count_ == kMaxRewinds || song->rewinder.load()) {
        rewind_now_locked(song); // no room, or another mixer's: no waiting
        return;
    }
    rewinds_[rewind_count_++] = song;
    song->rewinder = this;
}

void Mixer::rewind_now_locked(FMUSIC_MODULE* song) {
    forget_rewind_locked(song);
    openmpt_module_set_position_order_row(song->mod, 0, 0);
    song->at_start = true;
}

void Mixer::forget_rewind_locked(FMUSIC_MODULE* song) {
    if (song->rewinder.load() != this) {
        return;
    }
    for (int i = 0; i < rewind_count_; ++i) {
        if (rewinds_[i] == song) {
            rewinds_[i] = rewinds_[--rewind_count_];
            break;
        }
    }
    song->rewinder = nullptr;
}

void Mixer::run_rewinds_locked() {
    while (rewind_count_ > 0) {
        FMUSIC_MODULE* song = rewinds_[--rewind_count_];
        song->rewinder = nullptr;
        if (!song->playing && !song->at_start) {
            openmpt_module_set_position_order_row(song->mod, 0, 0);
            song->at_start = true;
        }
    }
}

void Mixer::drop_rewind(FMUSIC_MODULE* song) {
    std::lock_guard<std::mutex> guard(lock_);
    forget_rewind_locked(song);
}

bool Mixer::stop_song(FMUSIC_MODULE* song) {
    if (!song) {
        return false;
    }
    std::lock_guard<std::mutex> guard(lock_);
    stop_song_locked(song);
    return true;
}

bool Mixer::set_song_volume(FMUSIC_MODULE* song, int volume) {
    if (!song) {
        return false;
    }
    std::lock_guard<std::mutex> guard(lock_);
    song->volume = clamp_volume(volume, kFullSongVolume);
    return true;
}

bool Mixer::set_pan_separation(FMUSIC_MODULE* song, float separation) {
    if (!song || !song->mod) {
        return false;
    }
    if (!(separation >= 0.0f)) {
        separation = 0.0f;
    }
    separation = std::min(separation, 1.0f);
    std::lock_guard<std::mutex> guard(lock_);
    song->pan_separation = separation;
    openmpt_module_set_render_param(song->mod, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT,
                                    static_cast<int32_t>(std::lround(separation * 100.0f)));
    return true;
}

bool Mixer::song_playing(const FMUSIC_MODULE* song) const {
    if (!song) {
        return false;
    }
    std::lock_guard<std::mutex> guard(lock_);
    return song->playing;
}

int Mixer::song_volume(const FMUSIC_MODULE* song) const {
    if (!song) {
        return -1;
    }
    std::lock_guard<std::mutex> guard(lock_);
    return song->volume;
}

float Mixer::pan_separation(const FMUSIC_MODULE* song) const {
    if (!song) {
        return -1.0f;
    }
    std::lock_guard<std::mutex> guard(lock_);
    return song->pan_separation;
}

void Mixer::stop_all() {
    std::lock_guard<std::mutex> guard(lock_);
    for (Voice& v : voices_) {
        v.sample = nullptr;
    }
    for (FMUSIC_MODULE* song : songs_) {
        song->playing = false;
        rewind_later_locked(song);
    }
    songs_.clear();
}

void Mixer::mix_voices(float* acc, size_t frames) {
    for (Voice& v : voices_) {
        const FSOUND_SAMPLE* s = v.sample;
        if (!s) {
            continue;
        }
        const float gain = static_cast<float>(v.volume) / kFullVolume;
        const float* d = s->data.data();
        const size_t last = s->frames;
        uint64_t pos = v.position;
        size_t i = 0;
        for (; i < frames; ++i) {
            const size_t idx = static_cast<size_t>(pos >> 32);
            if (idx >= last) {
                break;
            }
            // Linear interpolation between this frame and the next; the last frame is held.
            const float frac = static_cast<float>(pos & 0xffffffffu) * (1.0f / 4294967296.0f);
            const size_t nxt = idx + 1 < last ? idx + 1 : idx;
            if (s->channels == 1) {
                const float a = d[idx] + (d[nxt] - d[idx]) * frac;
                acc[2 * i] += a * gain;
                acc[2 * i + 1] += a * gain;
            } else {
                const float l = d[2 * idx] + (d[2 * nxt] - d[2 * idx]) * frac;
                const float r = d[2 * idx + 1] + (d[2 * nxt + 1] - d[2 * idx + 1]) * frac;
                acc[2 * i] += l * gain;
                acc[2 * i + 1] += r * gain;
            }
            pos += v.step;
        }
        v.position = pos;
        if (i < frames || static_cast<size_t>(pos >> 32) >= last) {
            v.sample = nullptr; // played once: the channel is free again
        }
    }
}

void Mixer::mix_songs(float* acc, size_t frames) {
    for (size_t k = 0; k < songs_.size();) {
        FMUSIC_MODULE* song = songs_[k];
        // A song at volume 0 still runs on, so that raising the volume finds it where it would be.
        const size_t got =
            openmpt_module_read_interleaved_float_stereo(song->mod, rate_, frames, song_buffer_);
        const float gain = static_cast<float>(song->volume) / kFullSongVolume;
        for (size_t i = 0; i < got * 2; ++i) {
            acc[i] += song_buffer_[i] * gain;
        }
        if (got < frames) {
            stop_song_locked(song); // an empty or broken song: nothing more will come
            continue;
        }
        ++k;
    }
}

// A peak limiter without look-ahead, so that a shot still sounds from the first frame it is
// played in: where a frame of the sum would pass the ceiling, the gain drops at once to just what
// brings it there, and afterwards it glides back towards 1. Left and right share one gain, so a
// loud sound on one side does not pull the stereo picture over. Below the ceiling, with the gain
// back at 1, the sum passes unchanged to the last bit.
//
// What is kept is the reduction (1 - gain), not the gain: a float just below 1 is too coarse for
// the last steps of the glide, which would stall a hair short of 1. Once the reduction is too
// small to move the gain off 1 it is dropped to 0 (and the slow denormals never come).
void Mixer::limit(float* acc, size_t frames) {
    float reduction = limiter_reduction_;
    for (size_t i = 0; i < frames; ++i) {
        reduction *= limiter_recovery_;
        if (1.0f - reduction == 1.0f) {
            reduction = 0.0f;
        }
        const float peak = std::max(std::fabs(acc[2 * i]), std::fabs(acc[2 * i + 1]));
        if (peak * (1.0f - reduction) > kCeiling) {
            reduction = 1.0f - kCeiling / peak;
        }
        const float gain = 1.0f - reduction;
        acc[2 * i] *= gain;
        acc[2 * i + 1] *= gain;
    }
    limiter_reduction_ = reduction;
}

void Mixer::render(int16_t* out, size_t frames) {
    std::lock_guard<std::mutex> guard(lock_);
    while (frames > 0) {
        const size_t n = std::min(frames, kChunk);
        std::fill(acc_, acc_ + 2 * n, 0.0f);
        mix_voices(acc_, n);
        mix_songs(acc_, n);
        limit(acc_, n);
        for (size_t i = 0; i < 2 * n; ++i) {
            out[i] = to_pcm16(acc_[i]);
        }
        out += 2 * n;
        frames -= n;
    }
    // The songs stopped since the last call go back to their start, here on the audio thread.
    run_rewinds_locked();
}

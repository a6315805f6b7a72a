// ProTracker "M.K." modules: 4 channels, 31 sample slots, 64-row patterns, big-endian words.
// MOD has no envelopes, no volume column and no tempo field: notes carry their volume as a
// C command, a release is a C00, and the tempo is an F command on the first row.
#include "common/files.h"
#include "music/writers.h"

#include <algorithm>
#include <cmath>

namespace forge::music {

namespace {

// Amiga periods of the three ProTracker octaves (finetune 0), C-1 to B-3. Our MIDI 48 is C-1.
constexpr int kPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                              428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                              214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
constexpr int kLowestNote = 48;
// Playback rate of C-2 (period 428) on a PAL machine, the note our middle C lands on.
constexpr double kModReferenceRate = 3546894.6 / 428.0;
constexpr int kMaxSamples = 31;
constexpr int kChannels = 4;

void put_u16be(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

struct Tuning {
    int shift = 0;    // semitones added to every note of the sample (a multiple of 12)
    int finetune = 0; // -8..7 eighths of a semitone
};

Tuning mod_tuning(const Sample& s) {
    double t = tuning_semitones(s, kModReferenceRate);
    Tuning tu;
    tu.shift = static_cast<int>(std::lround(t / 12.0)) * 12;
    tu.finetune = std::clamp(static_cast<int>(std::lround((t - tu.shift) * 8.0)), -8, 7);
    return tu;
}

int period_for(int midi, int shift) {
    int k = midi + shift - kLowestNote;
    while (k < 0) {
        k += 12;
    }
    while (k > 35) {
        k -= 12;
    }
    return kPeriods[k];
}

int scaled_volume(int v, double gain) {
    return std::clamp(static_cast<int>(std::lround(v * gain)), 0, 64);
}

} // namespace

std::vector<uint8_t> write_mod(const Song& song) {
    std::vector<uint8_t> out;
    put_fixed_string(out, song.title, 20);
    size_t count = std::min<size_t>(song.instruments.size(), kMaxSamples);
    std::vector<Tuning> tunings(count);
    std::vector<std::vector<int8_t>> data(count);
    for (size_t i = 0; i < kMaxSamples; ++i) {
        if (i >= count) {
            put_fixed_string(out, "", 22);
            put_u16be(out, 0);
            put_u8(out, 0);
            put_u8(out, 0);
            put_u16be(out, 0);
            put_u16be(out, 1);
            continue;
        }
        const Sample& s = song.instruments[i].sample;
        tunings[i] = mod_tuning(s);
        // Lengths are counted in words: keep an even number of bytes, at most 64K words.
        size_t n = std::min<size_t>(s.data.size(), 0x1FFFE);
        n &= ~static_cast<size_t>(1);
        data[i].reserve(n);
        for (size_t k = 0; k < n; ++k) {
            data[i].push_back(to_s8(s.data[k]));
        }
        uint32_t loop_start = std::min<uint32_t>(s.loop_start, static_cast<uint32_t>(n)) / 2;
        uint32_t loop_words = s.loop_length / 2;
        if (loop_start + loop_words > n / 2) {
            loop_words = static_cast<uint32_t>(n / 2) - loop_start;
        }
        put_fixed_string(out, s.name, 22);
        put_u16be(out, static_cast<uint32_t>(n / 2));
        put_u8(out, static_cast<uint32_t>(tunings[i].finetune & 0x0F));
        put_u8(out, static_cast<uint32_t>(scaled_volume(s.volume, song.gain)));
        if (loop_words >= 2) {
            put_u16be(out, loop_start);
            put_u16be(out, loop_words);
        } else {
            put_u16be(out, 0);
            put_u16be(out, 1); // one word: no loop
        }
    }
    size_t orders = std::min<size_t>(song.order.size(), 128);
    put_u8(out, static_cast<uint32_t>(orders));
    put_u8(out, 127); // restart byte as ProTracker writes it; the song loops from the start
    int highest = 0;
    for (size_t i = 0; i < 128; ++i) {
        int p = i < orders ? song.order[i] : 0;
        highest = std::max(highest, p);
        put_u8(out, static_cast<uint32_t>(p));
    }
    put_fixed_string(out, "M.K.", 4);

    for (int pi = 0; pi <= highest; ++pi) {
        const Pattern* p =
            pi < static_cast<int>(song.patterns.size()) ? &song.patterns[pi] : nullptr;
        for (int r = 0; r < 64; ++r) {
            for (int c = 0; c < kChannels; ++c) {
                Cell cell;
                if (p && r < p->rows && c < p->channels) {
                    cell = p->at(r, c);
                }
                int sample = cell.instrument > 0 && cell.instrument <= static_cast<int>(count)
                                 ? cell.instrument
                                 : 0;
                int period = 0;
                int effect = 0;
                int param = 0;
                if (cell.note > 0) {
                    int shift = sample > 0 ? tunings[sample - 1].shift : 0;
                    period = period_for(cell.note, shift);
                }
                if (cell.note == kNoteOff) {
                    effect = 0x0C; // silence: MOD knows no key release
                    param = 0;
                } else if (cell.effect == kEffectTempo) {
                    effect = 0x0F;
                    param = std::clamp(cell.param, 32, 255);
                } else if (cell.volume >= 0) {
                    effect = 0x0C;
                    param = scaled_volume(cell.volume, song.gain);
                }
                put_u8(out, static_cast<uint32_t>((sample & 0xF0) | ((period >> 8) & 0x0F)));
                put_u8(out, static_cast<uint32_t>(period & 0xFF));
                put_u8(out, static_cast<uint32_t>(((sample & 0x0F) << 4) | effect));
                put_u8(out, static_cast<uint32_t>(param));
            }
        }
    }
    for (const auto& d : data) {
        put_bytes(out, d.data(), d.size());
    }
    return out;
}

} // namespace forge::music

// Writes small ProTracker-style modules for tests and benchmarks: one looped sawtooth sample
// and one pattern of notes, with 4 channels ("M.K.") or more ("8CHN", "16CH", "32CH").
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tiny_mod {

struct Note {
    int row;     // 0..63
    int channel; // 0..channels-1
    int period;  // Amiga period, e.g. 428 for C
};

// Periods of one octave, C to B.
constexpr int kPeriods[12] = {428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226};

inline void put16be(std::string& s, int v) {
    s.push_back(static_cast<char>((v >> 8) & 0xff));
    s.push_back(static_cast<char>(v & 0xff));
}

inline std::string make_mod(int channels, const std::vector<Note>& notes) {
    constexpr int kSampleBytes = 64;
    std::string m;
    std::string title = "korvessa test tune";
    title.resize(20, '\0');
    m += title;
    for (int i = 0; i < 31; ++i) {
        std::string name(22, '\0');
        if (i == 0) {
            name.replace(0, 3, "saw");
        }
        m += name;
        if (i == 0) {
            put16be(m, kSampleBytes / 2); // length in words
            m.push_back(0);               // finetune
            m.push_back(64);              // volume
            put16be(m, 0);                // loop start
            put16be(m, kSampleBytes / 2); // loop length: the whole sample
        } else {
            put16be(m, 0);
            m.push_back(0);
            m.push_back(0);
            put16be(m, 0);
            put16be(m, 1);
        }
    }
    m.push_back(1);   // one order
    m.push_back(127); // restart byte
    std::string orders(128, '\0');
    m += orders;
    char tag[16];
    if (channels == 4) {
        std::snprintf(tag, sizeof tag, "M.K.");
    } else if (channels < 10) {
        std::snprintf(tag, sizeof tag, "%dCHN", channels);
    } else {
        std::snprintf(tag, sizeof tag, "%dCH", channels);
    }
    m.append(tag, 4);
    std::vector<uint8_t> pattern(static_cast<size_t>(64 * channels * 4), 0);
    for (const Note& n : notes) {
        if (n.row < 0 || n.row >= 64 || n.channel < 0 || n.channel >= channels) {
            continue;
        }
        uint8_t* cell = &pattern[static_cast<size_t>((n.row * channels + n.channel) * 4)];
        const int sample = 1;
        cell[0] = static_cast<uint8_t>((sample & 0xf0) | ((n.period >> 8) & 0x0f));
        cell[1] = static_cast<uint8_t>(n.period & 0xff);
        cell[2] = static_cast<uint8_t>((sample & 0x0f) << 4);
        cell[3] = 0;
    }
    m.append(reinterpret_cast<const char*>(pattern.data()), pattern.size());
    for (int i = 0; i < kSampleBytes; ++i) {
        m.push_back(static_cast<char>(static_cast<int8_t>(i * 4 - 128 + 2)));
    }
    return m;
}

// A busy tune: every channel strikes a note every `every` rows, walking up the scale.
inline std::string make_busy_mod(int channels, int every = 4) {
    std::vector<Note> notes;
    for (int row = 0; row < 64; row += every) {
        for (int c = 0; c < channels; ++c) {
            notes.push_back({row, c, kPeriods[(row / every + c) % 12]});
        }
    }
    return make_mod(channels, notes);
}

// The same module under another title (cut to the format's 20 characters), so that a loaded song
// can tell which file it came from.
inline std::string with_title(std::string mod, std::string title) {
    title.resize(20, '\0');
    mod.replace(0, 20, title);
    return mod;
}

} // namespace tiny_mod

// Writes PCM WAV files for tests: the bytes of a RIFF file with one "fmt " and one "data" chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wav_file {

inline void put16(std::string& s, int v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>((v >> 8) & 0xff));
}

inline void put32(std::string& s, uint32_t v) {
    put16(s, static_cast<int>(v & 0xffff));
    put16(s, static_cast<int>(v >> 16));
}

// `values` are interleaved frames as stored: 0..255 for 8 bits, -32768..32767 for 16 bits.
inline std::string make_wav(int rate, int channels, int bits, const std::vector<int>& values) {
    const int width = bits / 8;
    const uint32_t data_bytes = static_cast<uint32_t>(values.size() * width);
    std::string w = "RIFF";
    put32(w, 36 + data_bytes);
    w += "WAVEfmt ";
    put32(w, 16);
    put16(w, 1); // PCM
    put16(w, channels);
    put32(w, static_cast<uint32_t>(rate));
    put32(w, static_cast<uint32_t>(rate * channels * width));
    put16(w, channels * width);
    put16(w, bits);
    w += "data";
    put32(w, data_bytes);
    for (int v : values) {
        if (width == 1) {
            w.push_back(static_cast<char>(v & 0xff));
        } else {
            put16(w, v);
        }
    }
    return w;
}

// `frames` frames of one constant value per channel.
inline std::string constant_wav(int rate, int channels, int bits, int frames,
                                const std::vector<int>& per_channel) {
    std::vector<int> values;
    values.reserve(static_cast<size_t>(frames * channels));
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            values.push_back(per_channel[static_cast<size_t>(c)]);
        }
    }
    return make_wav(rate, channels, bits, values);
}

} // namespace wav_file

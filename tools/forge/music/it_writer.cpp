// Impulse Tracker modules in instrument mode. Layout: header with the order list and three
// offset tables, then the instruments, the sample headers, the packed patterns and at the end
// the raw 16-bit sample data; every offset is known before anything is written.
#include "common/files.h"
#include "music/writers.h"

#include <algorithm>
#include <cmath>

namespace forge::music {

namespace {

constexpr uint32_t kHeaderSize = 192;
constexpr uint32_t kInstrumentSize = 554;
constexpr uint32_t kSampleHeaderSize = 80;
constexpr int kItNoteOff = 255;
constexpr int kItChannels = 64;
constexpr double kMiddleC = 261.6255653005986;

std::vector<uint8_t> pack_pattern(const Pattern& p) {
    std::vector<uint8_t> packed;
    for (int r = 0; r < p.rows; ++r) {
        for (int c = 0; c < p.channels && c < kItChannels; ++c) {
            const Cell& cell = p.at(r, c);
            uint8_t mask = 0;
            if (cell.note != 0) {
                mask |= 0x01;
            }
            if (cell.instrument > 0) {
                mask |= 0x02;
            }
            if (cell.volume >= 0) {
                mask |= 0x04;
            }
            if (cell.effect == kEffectTempo) {
                mask |= 0x08;
            }
            if (mask == 0) {
                continue;
            }
            packed.push_back(static_cast<uint8_t>((c + 1) | 0x80)); // a mask byte follows
            packed.push_back(mask);
            if (mask & 0x01) {
                int n = cell.note == kNoteOff ? kItNoteOff : std::clamp(cell.note, 0, 119);
                packed.push_back(static_cast<uint8_t>(n));
            }
            if (mask & 0x02) {
                packed.push_back(static_cast<uint8_t>(std::min(cell.instrument, 99)));
            }
            if (mask & 0x04) {
                packed.push_back(static_cast<uint8_t>(std::clamp(cell.volume, 0, 64)));
            }
            if (mask & 0x08) {
                packed.push_back(20); // T: set tempo
                packed.push_back(static_cast<uint8_t>(std::clamp(cell.param, 32, 255)));
            }
        }
        packed.push_back(0); // end of row
    }
    return packed;
}

void put_envelope(std::vector<uint8_t>& out, const std::vector<std::pair<int, int>>& pts,
                  uint8_t flags, int sustain) {
    size_t start = out.size();
    put_u8(out, flags);
    put_u8(out, static_cast<uint32_t>(pts.size()));
    put_u8(out, 0); // loop begin, loop end
    put_u8(out, 0);
    put_u8(out, static_cast<uint32_t>(sustain)); // sustain loop begin = end: hold on one point
    put_u8(out, static_cast<uint32_t>(sustain));
    for (size_t i = 0; i < 25; ++i) {
        put_u8(out, i < pts.size() ? static_cast<uint32_t>(pts[i].second) : 0);
        put_u16(out, i < pts.size() ? static_cast<uint32_t>(pts[i].first) : 0);
    }
    while (out.size() - start < 82) {
        put_u8(out, 0);
    }
}

void put_instrument(std::vector<uint8_t>& out, const Instrument& ins, int index) {
    size_t start = out.size();
    put_fixed_string(out, "IMPI", 4);
    put_fixed_string(out, "", 12); // DOS file name
    put_u8(out, 0);
    put_u8(out, ins.overlap ? 2 : 0); // new note action: note off (rings out) or cut
    put_u8(out, 0);                   // duplicate check off
    put_u8(out, 0);
    // IT counts the fade down from 1024 in steps of this value per tick; our unit is XM's.
    put_u16(out, static_cast<uint32_t>(std::clamp((ins.fadeout + 31) / 32, 0, 256)));
    put_u8(out, 0);         // pitch-pan separation
    put_u8(out, 60);        // pitch-pan centre
    put_u8(out, 128);       // global volume
    put_u8(out, 0x80 | 32); // default pan not used: the channel's pan holds
    put_u8(out, 0);         // random volume, random pan
    put_u8(out, 0);
    put_u16(out, 0x0214);
    put_u8(out, 1); // samples
    put_u8(out, 0);
    put_fixed_string(out, ins.name, 26);
    put_u8(out, 0); // filter cutoff and resonance off
    put_u8(out, 0);
    put_u8(out, 0); // MIDI channel, program, bank: none
    put_u8(out, 0xFF);
    put_u16(out, 0xFFFF);
    for (int n = 0; n < 120; ++n) {
        put_u8(out, static_cast<uint32_t>(n));
        put_u8(out, static_cast<uint32_t>(index + 1));
    }
    int sustain = 0;
    auto pts = envelope_points(ins.envelope, &sustain);
    put_envelope(out, pts, 0x01 | 0x04, sustain); // on, with a sustain loop on one point
    std::vector<std::pair<int, int>> flat = {{0, 0}, {1, 0}};
    put_envelope(out, flat, 0, 0); // panning
    put_envelope(out, flat, 0, 0); // pitch
    while (out.size() - start < kInstrumentSize) {
        put_u8(out, 0);
    }
}

void put_sample_header(std::vector<uint8_t>& out, const Sample& s, uint32_t data_offset,
                       const Vibrato& vib) {
    uint32_t n = static_cast<uint32_t>(s.data.size());
    uint32_t loop_start = std::min(s.loop_start, n);
    uint32_t loop_end = loop_start + std::min(s.loop_length, n - loop_start);
    bool looped = loop_end > loop_start;
    put_fixed_string(out, "IMPS", 4);
    put_fixed_string(out, "", 12);
    put_u8(out, 0);
    put_u8(out, 64);                                // global volume
    put_u8(out, 0x01 | 0x02 | (looped ? 0x10 : 0)); // has data, 16-bit, loop
    put_u8(out, static_cast<uint32_t>(std::clamp(s.volume, 0, 64)));
    put_fixed_string(out, s.name, 26);
    put_u8(out, 0x01); // signed data
    put_u8(out, 0);    // default pan not used
    put_u32(out, n);
    put_u32(out, looped ? loop_start : 0);
    put_u32(out, looped ? loop_end : 0);
    double c5 = s.rate * kMiddleC / s.root_hz;
    put_u32(out, static_cast<uint32_t>(std::clamp(std::lround(c5), 1L, 9999999L)));
    put_u32(out, 0); // no sustain loop
    put_u32(out, 0);
    put_u32(out, data_offset);
    // Auto-vibrato: speed, depth, sweep, sine. IT's depth scale is four times XM's.
    put_u8(out, static_cast<uint32_t>(std::clamp(vib.rate, 0, 64)));
    put_u8(out, static_cast<uint32_t>(std::clamp(vib.depth * 4, 0, 64)));
    put_u8(out, static_cast<uint32_t>(vib.sweep > 0 ? std::clamp(256 / vib.sweep, 1, 255) : 0));
    put_u8(out, 0);
}

} // namespace

std::vector<uint8_t> write_it(const Song& song) {
    std::vector<uint8_t> out;
    std::vector<int> orders(song.order.begin(), song.order.end());
    if (orders.size() > 255) {
        orders.resize(255);
    }
    orders.push_back(255); // end of song
    uint32_t n_ins = static_cast<uint32_t>(std::min<size_t>(song.instruments.size(), 99));
    uint32_t n_pat = static_cast<uint32_t>(std::min<size_t>(song.patterns.size(), 200));
    int channels = std::min(song.channels, kItChannels);

    std::vector<std::vector<uint8_t>> packed;
    for (uint32_t i = 0; i < n_pat; ++i) {
        packed.push_back(pack_pattern(song.patterns[i]));
    }

    uint32_t offset = kHeaderSize + static_cast<uint32_t>(orders.size()) + 4 * (2 * n_ins + n_pat);
    uint32_t ins_offset = offset;
    uint32_t smp_offset = ins_offset + n_ins * kInstrumentSize;
    uint32_t pat_offset = smp_offset + n_ins * kSampleHeaderSize;
    std::vector<uint32_t> pat_offsets;
    uint32_t pos = pat_offset;
    for (const auto& p : packed) {
        pat_offsets.push_back(pos);
        pos += 8 + static_cast<uint32_t>(p.size());
    }
    std::vector<uint32_t> data_offsets;
    for (uint32_t i = 0; i < n_ins; ++i) {
        data_offsets.push_back(pos);
        pos += 2 * static_cast<uint32_t>(song.instruments[i].sample.data.size());
    }

    put_fixed_string(out, "IMPM", 4);
    put_fixed_string(out, song.title, 26);
    put_u16(out, 0x1004); // row highlight: beat 4, bar 16
    put_u16(out, static_cast<uint32_t>(orders.size()));
    put_u16(out, n_ins);
    put_u16(out, n_ins); // one sample per instrument
    put_u16(out, n_pat);
    put_u16(out, 0x0214); // created with / compatible with 2.14
    put_u16(out, 0x0214);
    put_u16(out, 0x01 | 0x04 | 0x08); // stereo, instruments, linear slides
    put_u16(out, 0);
    // The loudness gain rides on the global volume.
    put_u8(out, static_cast<uint32_t>(std::clamp(std::lround(128.0 * song.gain), 1L, 128L)));
    put_u8(out, 48); // mix volume
    put_u8(out, static_cast<uint32_t>(song.speed));
    put_u8(out, static_cast<uint32_t>(song.tempo));
    put_u8(out, 128); // pan separation
    put_u8(out, 0);
    put_u16(out, 0); // no message
    put_u32(out, 0);
    put_u32(out, 0);
    for (int c = 0; c < kItChannels; ++c) {
        int pan = 32;
        if (c < static_cast<int>(song.channel_pan.size())) {
            pan = std::clamp(song.channel_pan[c], 0, 64);
        }
        put_u8(out, static_cast<uint32_t>(c < channels ? pan : pan | 0x80));
    }
    for (int c = 0; c < kItChannels; ++c) {
        put_u8(out, 64);
    }
    for (int o : orders) {
        put_u8(out, static_cast<uint32_t>(o));
    }
    for (uint32_t i = 0; i < n_ins; ++i) {
        put_u32(out, ins_offset + i * kInstrumentSize);
    }
    for (uint32_t i = 0; i < n_ins; ++i) {
        put_u32(out, smp_offset + i * kSampleHeaderSize);
    }
    for (uint32_t o : pat_offsets) {
        put_u32(out, o);
    }
    for (uint32_t i = 0; i < n_ins; ++i) {
        put_instrument(out, song.instruments[i], static_cast<int>(i));
    }
    for (uint32_t i = 0; i < n_ins; ++i) {
        put_sample_header(out, song.instruments[i].sample, data_offsets[i],
                          song.instruments[i].vibrato);
    }
    for (uint32_t i = 0; i < n_pat; ++i) {
        put_u16(out, static_cast<uint32_t>(packed[i].size()));
        put_u16(out, static_cast<uint32_t>(song.patterns[i].rows));
        put_u32(out, 0);
        out.insert(out.end(), packed[i].begin(), packed[i].end());
    }
    for (uint32_t i = 0; i < n_ins; ++i) {
        for (float v : song.instruments[i].sample.data) {
            put_u16(out, static_cast<uint16_t>(to_s16(v)));
        }
    }
    return out;
}

} // namespace forge::music

// FastTracker 2 extended modules. Layout: a fixed header with the order table, then every
// pattern (packed cells), then every instrument with its sample headers and delta-coded data.
#include "common/files.h"
#include "music/writers.h"

#include <algorithm>
#include <cmath>

namespace forge::music {

namespace {

// XM notes run from 1 (C-0) to 96; 97 releases the key. Our middle C (MIDI 60) is C-4 there,
// the note that plays a sample untuned at 8363 Hz.
constexpr int kXmKeyOff = 97;
constexpr double kXmReferenceRate = 8363.0;

int xm_note(int midi) {
    if (midi == kNoteOff) {
        return kXmKeyOff;
    }
    int n = midi - 11;
    while (n < 1) {
        n += 12;
    }
    while (n > 96) {
        n -= 12;
    }
    return n;
}

void put_pattern(std::vector<uint8_t>& out, const Pattern& p) {
    std::vector<uint8_t> packed;
    for (int r = 0; r < p.rows; ++r) {
        for (int c = 0; c < p.channels; ++c) {
            const Cell& cell = p.at(r, c);
            int effect = 0;
            int param = 0;
            if (cell.effect == kEffectTempo) {
                effect = 0x0F;
                param = std::clamp(cell.param, 32, 255);
            }
            uint8_t flags = 0x80;
            if (cell.note != 0) {
                flags |= 0x01;
            }
            if (cell.instrument > 0) {
                flags |= 0x02;
            }
            if (cell.volume >= 0) {
                flags |= 0x04;
            }
            if (effect != 0) {
                flags |= 0x08 | 0x10;
            }
            packed.push_back(flags);
            if (flags & 0x01) {
                packed.push_back(static_cast<uint8_t>(xm_note(cell.note)));
            }
            if (flags & 0x02) {
                packed.push_back(static_cast<uint8_t>(std::min(cell.instrument, 128)));
            }
            if (flags & 0x04) {
                packed.push_back(static_cast<uint8_t>(0x10 + std::clamp(cell.volume, 0, 64)));
            }
            if (flags & 0x08) {
                packed.push_back(static_cast<uint8_t>(effect));
                packed.push_back(static_cast<uint8_t>(param));
            }
        }
    }
    put_u32(out, 9); // pattern header length
    put_u8(out, 0);  // packing type
    put_u16(out, static_cast<uint32_t>(p.rows));
    put_u16(out, static_cast<uint32_t>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
}

void put_instrument(std::vector<uint8_t>& out, const Instrument& ins, double gain) {
    const Sample& s = ins.sample;
    size_t header_start = out.size();
    put_u32(out, 263); // instrument header size, FT2's own
    put_fixed_string(out, ins.name, 22);
    put_u8(out, 0);   // type
    put_u16(out, 1);  // samples
    put_u32(out, 40); // sample header size
    for (int i = 0; i < 96; ++i) {
        put_u8(out, 0); // every note plays sample 0
    }
    int sustain = 0;
    auto pts = envelope_points(ins.envelope, &sustain);
    for (size_t i = 0; i < 12; ++i) {
        put_u16(out, i < pts.size() ? static_cast<uint32_t>(pts[i].first) : 0);
        put_u16(out, i < pts.size() ? static_cast<uint32_t>(pts[i].second) : 0);
    }
    for (int i = 0; i < 12; ++i) { // panning envelope: flat centre, unused
        put_u16(out, 0);
        put_u16(out, 32);
    }
    put_u8(out, static_cast<uint32_t>(pts.size()));
    put_u8(out, 2);
    put_u8(out, static_cast<uint32_t>(sustain));
    put_u8(out, 0); // volume loop start
    put_u8(out, 0); // volume loop end
    put_u8(out, 0); // panning sustain, loop start, loop end
    put_u8(out, 0);
    put_u8(out, 0);
    put_u8(out, 0x01 | 0x02); // volume envelope on, with sustain
    put_u8(out, 0);           // panning envelope off
    put_u8(out, 0);           // vibrato: sine
    put_u8(out, static_cast<uint32_t>(std::clamp(ins.vibrato.sweep, 0, 255)));
    put_u8(out, static_cast<uint32_t>(std::clamp(ins.vibrato.depth, 0, 15)));
    put_u8(out, static_cast<uint32_t>(std::clamp(ins.vibrato.rate, 0, 63)));
    put_u16(out, static_cast<uint32_t>(std::clamp(ins.fadeout, 0, 0xFFF)));
    while (out.size() - header_start < 263) {
        put_u8(out, 0); // reserved
    }

    // The sample header. Lengths and loop points are in bytes.
    uint32_t n = static_cast<uint32_t>(s.data.size());
    uint32_t loop_start = std::min(s.loop_start, n);
    uint32_t loop_length = std::min(s.loop_length, n - loop_start);
    double t = tuning_semitones(s, kXmReferenceRate);
    int total = static_cast<int>(std::lround(t * 128.0));
    total = std::clamp(total, -96 * 128, 95 * 128 + 127);
    int relative = total >= 0 ? total / 128 : -((-total + 127) / 128);
    int finetune = total - relative * 128; // 0..127
    put_u32(out, n * 2);
    put_u32(out, loop_start * 2);
    put_u32(out, loop_length * 2);
    put_u8(out, static_cast<uint32_t>(std::clamp(s.volume, 0, 64)));
    put_u8(out, static_cast<uint8_t>(static_cast<int8_t>(finetune)));
    put_u8(out, (loop_length > 0 ? 0x01 : 0x00) | 0x10); // forward loop, 16-bit
    put_u8(out, static_cast<uint32_t>(std::clamp(s.pan, 0, 255)));
    put_u8(out, static_cast<uint8_t>(static_cast<int8_t>(relative)));
    put_u8(out, 0);
    put_fixed_string(out, s.name, 22);

    // Delta-coded data: each value is the difference to the previous one.
    int16_t old = 0;
    for (float v : s.data) {
        int16_t cur = to_s16(v, gain);
        put_u16(out, static_cast<uint16_t>(static_cast<int16_t>(cur - old)));
        old = cur;
    }
}

} // namespace

std::vector<uint8_t> write_xm(const Song& song) {
    std::vector<uint8_t> out;
    put_fixed_string(out, "Extended Module: ", 17);
    put_fixed_string(out, song.title, 20);
    put_u8(out, 0x1A);
    put_fixed_string(out, "Korvessa forge", 20);
    put_u16(out, 0x0104);
    put_u32(out, 276); // header size from here on
    size_t orders = std::min<size_t>(song.order.size(), 256);
    put_u16(out, static_cast<uint32_t>(orders));
    put_u16(out, 0); // restart position: the whole song loops
    put_u16(out, static_cast<uint32_t>(song.channels));
    put_u16(out, static_cast<uint32_t>(song.patterns.size()));
    put_u16(out, static_cast<uint32_t>(song.instruments.size()));
    put_u16(out, 1); // linear frequency table
    put_u16(out, static_cast<uint32_t>(song.speed));
    put_u16(out, static_cast<uint32_t>(song.tempo));
    for (size_t i = 0; i < 256; ++i) {
        put_u8(out, i < orders ? static_cast<uint32_t>(song.order[i]) : 0);
    }
    for (const Pattern& p : song.patterns) {
        put_pattern(out, p);
    }
    // XM has no global volume field, but its samples are 16-bit: the loudness gain goes into
    // the data itself without any loss worth hearing.
    for (const Instrument& ins : song.instruments) {
        put_instrument(out, ins, song.gain);
    }
    return out;
}

} // namespace forge::music

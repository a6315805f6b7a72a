// The forge's neutral model of a tracker song: synthesized samples, instruments with a simple
// volume envelope, and patterns of cells. The three format writers (XM, MOD, IT) translate this
// model into their files, so a song is composed once and can be written in any of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace forge::music {

// One synthesized sample, as floats in -1..1. `root_hz` is the pitch the data sounds at when
// played back at `rate`; the writers derive each format's tuning from the two.
struct Sample {
    std::string name;
    std::vector<float> data;
    double rate = 32000.0;
    double root_hz = 261.6255653; // middle C
    uint32_t loop_start = 0;
    uint32_t loop_length = 0; // 0: one-shot
    int volume = 64;          // default volume, 0..64
    int pan = 128;            // 0 (left) .. 255 (right)
};

// Volume envelope in ticks (0..64 levels): a rise to full, a fall to `sustain`, held while the
// key is down, then a release to silence. Every instrument has one, so that a key-off always
// fades the note instead of cutting it (a hard cut clicks).
struct Envelope {
    int attack = 0;
    int decay = 0;
    int sustain = 64;
    int release = 8;
};

// Auto-vibrato of an instrument (XM instruments, IT samples): depth in 1/16 semitone steps of
// the trackers' own scale, rate in their units, sweep ticks until full depth.
struct Vibrato {
    int depth = 0;
    int rate = 0;
    int sweep = 0;
};

struct Instrument {
    std::string name;
    Sample sample;
    Envelope envelope;
    Vibrato vibrato;
    int fadeout = 0;      // XM units (0..4095); the IT writer scales it
    bool overlap = false; // IT: a new note lets this one ring out (note off) instead of cut
    int play_note = 60;   // the note a drum is struck on (its sample sounds as made there)
};

// A pattern cell. `note` is a MIDI note number, 0 for none, kNoteOff to release the key.
constexpr int kNoteOff = -1;
struct Cell {
    int note = 0;
    int instrument = 0; // 1-based, 0 for none
    int volume = -1;    // 0..64, -1 for none
    int effect = 0;     // format-neutral effects are kept to a minimum, see kEffect*
    int param = 0;
};

// The only effect the songs use: MOD has no tempo field in its header, so the writer puts the
// tempo into the first row as a command. Everything else sits in header fields.
constexpr int kEffectNone = 0;
constexpr int kEffectTempo = 1;

struct Pattern {
    int rows = 64;
    int channels = 0;
    std::vector<Cell> cells; // rows * channels, row-major
    Cell& at(int row, int channel) { return cells[static_cast<size_t>(row * channels + channel)]; }
    const Cell& at(int row, int channel) const {
        return cells[static_cast<size_t>(row * channels + channel)];
    }
    bool operator==(const Pattern& o) const;
};

struct Song {
    std::string title;
    int channels = 8;
    int speed = 6; // ticks per row
    int tempo = 125;
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<int> order;
    std::vector<int> channel_pan; // 0..64 per channel (IT); empty: centre
    // Linear gain (0..1] applied through the format's global or sample volumes, so that the six
    // songs come out equally loud.
    double gain = 1.0;
};

inline bool operator==(const Cell& a, const Cell& b) {
    return a.note == b.note && a.instrument == b.instrument && a.volume == b.volume &&
           a.effect == b.effect && a.param == b.param;
}

inline bool Pattern::operator==(const Pattern& o) const {
    return rows == o.rows && channels == o.channels && cells == o.cells;
}

} // namespace forge::music

// The forge's instrument synthesizer. Pitched tones are additive: every partial is a sine with
// its own brightness and decay, so a sustained tone can be made exactly periodic over its loop
// (every partial completes whole cycles within it) and loops without a click. Drums and the
// FM bell and piano are one-shots computed in the time domain. Everything is deterministic:
// noise comes from a fixed-seed generator.
#pragma once

#include "music/song.h"

#include <cstdint>

namespace forge::music {

enum class Wave { Saw, Square, Triangle, Sine, Organ, Soft, Reed };

struct ToneParams {
    Wave wave = Wave::Saw;
    int voices = 1;        // detuned copies (chorus)
    double detune = 0.0;   // spread of the copies as a frequency ratio (0.004 = 7 cents)
    double attack = 0.005; // seconds to full level
    double decay = 0.3;    // seconds for the fall towards the sustain level
    double sustain = 1.0;  // level held in the loop (0 for a one-shot that dies away)
    double length = 1.0; // seconds: a one-shot's whole length, a looped tone's part before the loop
    double loop = 0.0;   // seconds of loop (0: one-shot)
    double cutoff_start = 8000.0; // low-pass cut-off at the onset, Hz
    double cutoff_end = 8000.0;   // ... and after the sweep
    double cutoff_time = 0.1;     // sweep time constant, seconds
    double resonance = 0.0;       // extra gain near the cut-off
    double damping = 0.0; // one-shots: partial h decays faster by damping * (h - 1) per second
    double noise = 0.0;   // breath or pick noise at the onset
    double sub = 0.0;     // sine an octave below
    double drive = 0.0;   // tanh saturation (0: clean)
    double max_note_hz = 1000.0; // highest pitch the tone is played at: limits the partials
    uint32_t seed = 1;
};

// Renders a pitched tone with its root at `root_hz`, sampled at `rate`. The result's root_hz is
// the exact pitch of the data (a loop holds whole cycles, which may move it a hair).
Sample render_tone(const std::string& name, const ToneParams& params, double rate, double root_hz);

enum class Drum { Kick, Snare, Clap, HatClosed, HatOpen, Crash, Tom, Rim };

struct DrumParams {
    Drum kind = Drum::Kick;
    double pitch = 1.0; // scales the drum's tuned parts
    double decay = 1.0; // scales its decay times
    double tone = 0.5;  // balance of tone and noise, or brightness
    double drive = 0.0;
    uint32_t seed = 7;
};

// Renders a drum hit at `rate`; its root_hz is middle C, so it sounds as made on that note.
Sample render_drum(const std::string& name, const DrumParams& params, double rate);

// Two-operator FM one-shots: a struck bell (`ratio` 3.5 or so) or an electric piano (ratio 1).
struct FmParams {
    double ratio = 1.0;       // modulator to carrier frequency
    double index = 2.0;       // modulation depth at the onset
    double index_decay = 0.5; // seconds
    double decay = 1.5;       // seconds for the carrier to fall by about 60 dB / 7
    double length = 2.0;
    double attack = 0.002;
    double tine = 0.0; // a bright, fast-dying partial at 14x (piano tine)
    uint32_t seed = 3;
};
Sample render_fm(const std::string& name, const FmParams& params, double rate, double root_hz);

// A one-shot chord (several FM piano or additive tones summed), for formats with few channels.
Sample render_fm_chord(const std::string& name, const FmParams& params, double rate, double root_hz,
                       const std::vector<int>& intervals);

} // namespace forge::music

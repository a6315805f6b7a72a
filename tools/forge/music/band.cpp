/*
 * Band adds synthesized instruments to the Song it refers to and returns each one's 1-based
 * number, which is the instrument count right after the push. rate_for picks the sample rate per
 * format; in MOD it also moves a pitched root onto a C. pan and note look instruments up by those
 * numbers and ignore, or answer 60 for, numbers outside 1..count.
 */
#include "music/band.h"

#include <cmath>

namespace forge::music {

namespace {
// ProTracker rates: C-3 (period 214) and B-3 (period 113), the top of its range.
constexpr double kModRate = 3546894.6 / 214.0;
constexpr double kModBrightRate = 3546894.6 / 113.0;
constexpr double kRate = 32000.0;
} // namespace

double midi_hz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

double Band::rate_for(int* root) const {
    if (format_ == Format::Mod) {
        // A MOD sample sounds its root on C-3: the root must be a C for the period grid.
        *root = 12 * static_cast<int>(std::lround(*root / 12.0));
        return kModRate;
    }
    return kRate;
}

int Band::add(Instrument ins) {
    song_.instruments.push_back(std::move(ins));
    // The size after the push is the new instrument's 1-based number, the form the score's cells
    // use.
    return static_cast<int>(song_.instruments.size());
}

int Band::tone(const std::string& name, const ToneParams& params, int root, const Envelope& env,
               int volume, const Vibrato& vib, bool overlap) {
    // Must run before midi_hz so the sample is rendered at the possibly moved root.
    double rate = rate_for(&root);
    Instrument ins;
    ins.name = name;
    ins.sample = render_tone(name, params, rate, midi_hz(root));
    ins.sample.volume = volume;
    ins.envelope = env;
    ins.vibrato = vib;
    ins.overlap = overlap;
    return add(std::move(ins));
}

int Band::fm(const std::string& name, const FmParams& params, int root, const Envelope& env,
             int volume, bool overlap, const std::vector<int>& chord) {
    double rate = rate_for(&root);
    Instrument ins;
    ins.name = name;
    ins.sample = render_fm_chord(name, params, rate, midi_hz(root), chord);
    ins.sample.volume = volume;
    ins.envelope = env;
    ins.overlap = overlap;
    return add(std::move(ins));
}

int Band::drum(const std::string& name, const DrumParams& params, int volume, bool bright) {
    Instrument ins;
    ins.name = name;
    // MOD drums play untuned at their render rate; setting root_hz to the struck note's frequency
    // keeps the sample's rate and its root consistent.
    if (format_ == Format::Mod) {
        double rate = bright ? kModBrightRate : kModRate;
        ins.sample = render_drum(name, params, rate);
        // Struck on C-3 (our 60) or B-3 (our 71), where the sample plays at `rate` untuned.
        ins.play_note = bright ? 71 : 60;
        ins.sample.root_hz = midi_hz(ins.play_note);
    } else {
        ins.sample = render_drum(name, params, kRate);
        ins.play_note = 60;
    }
    ins.sample.volume = volume;
    // Every drum gets the same fixed envelope, whatever the format.
    ins.envelope = Envelope{0, 0, 64, 4};
    return add(std::move(ins));
}

void Band::pan(int instrument, int pan) {
    // Numbers outside 1..count are ignored silently.
    if (instrument >= 1 && instrument <= static_cast<int>(song_.instruments.size())) {
        song_.instruments[static_cast<size_t>(instrument - 1)].sample.pan = pan;
    }
}

int Band::note(int instrument) const {
    if (instrument < 1 || instrument > static_cast<int>(song_.instruments.size())) {
        // Unknown numbers fall back to 60, the note plain drums are struck on.
        return 60;
    }
    return song_.instruments[static_cast<size_t>(instrument - 1)].play_note;
}

} // namespace forge::music

/*
 * Renders instrument samples into float buffers, each packed into a Sample with its name, rate,
 * root pitch and data. render_tone sums sine partials, each advanced by a rotating phasor. Each
 * partial's amplitude is set by an envelope, a gliding resonant low-pass and per-harmonic damping.
 * render_drum builds each drum kind from oscillators and Biquad-filtered noise. render_fm and
 * render_fm_chord sum decaying two-operator FM notes. Every renderer normalises its result to a
 * 0.95 peak. Looped tones also snap their partials to whole cycles of the loop and freeze their
 * controls there, so loop_start and loop_length describe a seamless repeat.
 */
#include "music/synth.h"

#include "common/rng.h"

#include <algorithm>
#include <cmath>

namespace forge::music {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Frequency of middle C in Hz, used as the root_hz of every drum sample.
constexpr double kMiddleC = 261.6255653005986;

// RBJ biquad, enough for the drums' noise shaping.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Type 0 is low-pass, 1 is high-pass, and any other value is band-pass. freq is clamped to
    // 0.45·rate so w stays below Nyquist; at 44100 Hz, a request for 30000 Hz becomes 19845 Hz.
    // All coefficients are divided by a0 so run needs no division.
    static Biquad make(int type, double rate, double freq, double q) {
        Biquad f;
        double w = 2.0 * kPi * std::min(freq, rate * 0.45) / rate;
        double alpha = std::sin(w) / (2.0 * q);
        double c = std::cos(w);
        double a0 = 1.0 + alpha;
        if (type == 0) { // low-pass
            f.b0 = (1.0 - c) / 2.0;
            f.b1 = 1.0 - c;
            f.b2 = (1.0 - c) / 2.0;
        } else if (type == 1) { // high-pass
            f.b0 = (1.0 + c) / 2.0;
            f.b1 = -(1.0 + c);
            f.b2 = (1.0 + c) / 2.0;
        } else { // band-pass, 0 dB peak
            f.b0 = alpha;
            f.b1 = 0.0;
            f.b2 = -alpha;
        }
        f.a1 = -2.0 * c;
        f.a2 = 1.0 - alpha;
        f.b0 /= a0;
        f.b1 /= a0;
        f.b2 /= a0;
        f.a1 /= a0;
        f.a2 /= a0;
        return f;
    }
    // Direct form I. x1, x2, y1 and y2 carry history between calls, so each Biquad must filter a
    // single continuous stream.
    double run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Relative amplitude of harmonic h for a wave shape. Saw gives 1/h, Square and Triangle keep only
// odd harmonics, and Organ sets only harmonics 1, 2, 3, 4 and 8. A zero tells render_tone to
// create no partial for that harmonic.
double wave_amp(Wave w, int h) {
    switch (w) {
    case Wave::Saw:
        return 1.0 / h;
    case Wave::Square:
        return (h % 2) ? 1.0 / h : 0.0;
    case Wave::Triangle:
        return (h % 2) ? 1.0 / (static_cast<double>(h) * h) : 0.0;
    case Wave::Sine:
        return h == 1 ? 1.0 : 0.0;
    case Wave::Organ: // drawbars at 8', 4', 2 2/3', 2', 1'
        return h == 1 ? 1.0 : h == 2 ? 0.7 : h == 3 ? 0.5 : h == 4 ? 0.35 : h == 8 ? 0.2 : 0.0;
    case Wave::Soft:
        return 1.0 / (static_cast<double>(h) * h);
    case Wave::Reed: // hollow, odd-heavy but with some even colour
        return (h % 2) ? 1.0 / h : 0.3 / h;
    }
    return 0.0;
}

// Magnitude of a resonant two-pole low-pass, squared for a steeper slope.
double lowpass_gain(double f, double fc, double resonance) {
    // At x = 1, d = 1/q², so the squared gain is q². With resonance 0 that is 0.5 at the cutoff,
    // and a tenth of it at x = 10 is about 1e-4. The 1e-9 floor avoids dividing by zero, and the
    // cap of 8 limits the boost near the cutoff when resonance is high.
    double x = f / fc;
    double q = 0.7071 + resonance;
    double d = (1.0 - x * x) * (1.0 - x * x) + (x / q) * (x / q);
    double g = 1.0 / std::sqrt(std::max(d, 1e-9));
    return std::min(g * g, 8.0);
}

// Scales the buffer so its largest absolute value equals peak. An all-zero buffer is left
// unchanged.
void normalise(std::vector<float>& d, double peak) {
    float m = 0.0f;
    for (float v : d) {
        m = std::max(m, std::fabs(v));
    }
    if (m > 0.0f) {
        float k = static_cast<float>(peak / m);
        for (float& v : d) {
            v *= k;
        }
    }
}

// A short fade at the very end of a one-shot, so that even a truncated tail ends on zero.
void fade_tail(std::vector<float>& d, size_t n) {
    // Linear ramp: the last sample is multiplied by 0 and the sample n back by (n-1)/n. n is
    // clamped to the buffer size.
    n = std::min(n, d.size());
    for (size_t i = 0; i < n; ++i) {
        d[d.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
    }
}

} // namespace

Sample render_tone(const std::string& name, const ToneParams& sp, double rate, double root_hz) {
    Sample s;
    s.name = name;
    s.rate = rate;
    bool looped = sp.loop > 0.0;
    // Lengths are rounded down to an even number of samples.
    size_t pre = static_cast<size_t>(sp.length * rate) & ~static_cast<size_t>(1);
    size_t loop_len = looped ? (static_cast<size_t>(sp.loop * rate) & ~static_cast<size_t>(1)) : 0;
    size_t total = pre + loop_len;
    // Whole cycles of the fundamental in the loop (even when a sub-octave must fit too).
    double f0 = root_hz;
    // Example: at 44100 Hz with a 0.1 s loop (4410 samples) and a root of 261.63 Hz, 26.16 cycles
    // round to 26, so f0 becomes 260 Hz. A sub partial needs an even count, so 27 would become 28.
    // At least 2 cycles are kept. s.root_hz reports the snapped f0.
    long cycles = 0;
    if (looped) {
        cycles = std::max(2L, std::lround(loop_len * root_hz / rate));
        if (sp.sub > 0.0 && (cycles % 2)) {
            cycles += 1;
        }
        f0 = cycles * rate / loop_len;
    }
    s.root_hz = f0;

    // Partials: harmonic number, voice detune, frequency, initial phase.
    struct Partial {
        double h;      // nominal harmonic (for brightness and damping)
        double freq;   // Hz
        double weight; // wave shape x voice weight
        double c, sn;  // rotating phasor
        double cw, sw; // rotation per sample
        double amp0 = 0, amp1 = 0;
    };
    std::vector<Partial> parts;
    Rng rng(sp.seed);
    // Harmonics stop where harmonic max_h of max(max_note_hz, root_hz) would pass the ceiling. At
    // 44100 Hz the ceiling is 15000 Hz, so a max_note_hz of 1000 allows 15 harmonics.
    double ceiling = std::min(rate * 0.47, 15000.0);
    int max_h = std::max(1, static_cast<int>(ceiling / std::max(sp.max_note_hz, root_hz)));
    int voices = std::max(1, sp.voices);
    auto add = [&](double h, double freq, double weight) {
        Partial p{};
        p.h = h;
        p.freq = freq;
        p.weight = weight;
        // A single voice starts every partial at phase zero. With several voices, each partial
        // draws a random phase from rng in creation order.
        double ph = voices > 1 ? rng.unit() * 2.0 * kPi : 0.0;
        p.c = std::cos(ph);
        p.sn = std::sin(ph);
        double w = 2.0 * kPi * freq / rate;
        p.cw = std::cos(w);
        p.sw = std::sin(w);
        parts.push_back(p);
    };
    for (int v = 0; v < voices; ++v) {
        // Spreads voices evenly from -1 to +1; three voices get -1, 0 and +1.
        double spread = voices > 1 ? (2.0 * v / (voices - 1) - 1.0) : 0.0;
        double ratio = 1.0 + sp.detune * spread;
        for (int h = 1; h <= max_h; ++h) {
            double a = wave_amp(sp.wave, h);
            if (a == 0.0) {
                continue;
            }
            double freq = h * f0 * ratio;
            if (looped) {
                // In a loop, each partial's frequency is also snapped to a whole number of cycles.
                // If a detuned voice rounds back onto the exact harmonic, it is moved one cycle
                // away so it still beats. Example: 26 cycles with a detune of 0.005 gives 26.13,
                // which rounds to 26 and is bumped to 27.
                double c = std::round(h * cycles * ratio);
                if (spread != 0.0 && c == h * cycles) {
                    c += spread > 0 ? 1.0 : -1.0;
                }
                freq = c * rate / loop_len;
            }
            add(h, freq, a / voices);
        }
    }
    if (sp.sub > 0.0) {
        // The sub-octave partial has h = 0.5, so damping skips it. Its weight is sp.sub, not
        // divided by voices.
        add(0.5, f0 * 0.5, sp.sub);
    }

    // Control values are computed every block and interpolated; in the loop they are frozen at
    // their values at the loop start, which keeps the loop exactly periodic.
    const size_t block = 32;
    // The envelope rises over a quarter sine during the attack, then decays exponentially toward
    // sustain. The cutoff glides exponentially from cutoff_start to cutoff_end. Each partial is
    // weighted by the filter gain at its own frequency and, above the fundamental, damped faster
    // the higher its harmonic. Clamping t to pre/rate makes every block inside the loop receive
    // identical amplitudes.
    auto controls = [&](double t, std::vector<double>& amps) {
        if (looped) {
            t = std::min(t, static_cast<double>(pre) / rate);
        }
        double env;
        if (t < sp.attack) {
            env = std::sin(0.5 * kPi * t / sp.attack);
        } else {
            double td = t - sp.attack;
            env = sp.sustain + (1.0 - sp.sustain) * std::exp(-td / std::max(sp.decay, 1e-4));
        }
        double fc = sp.cutoff_end + (sp.cutoff_start - sp.cutoff_end) *
                                        std::exp(-t / std::max(sp.cutoff_time, 1e-4));
        for (size_t i = 0; i < parts.size(); ++i) {
            const Partial& p = parts[i];
            double a = p.weight * env * lowpass_gain(p.freq, fc, sp.resonance);
            if (sp.damping > 0.0 && p.h > 1.0) {
                a *= std::exp(-t * sp.damping * (p.h - 1.0));
            }
            amps[i] = a;
        }
    };
    std::vector<double> a0(parts.size()), a1(parts.size());
    std::vector<float> out(total, 0.0f);
    controls(0.0, a0);
    // Amplitudes are taken at each block's end and ramped linearly from the previous block's
    // values. Each partial advances by a complex rotation (c, sn)·(cw, sw), so no sin is called
    // per sample. The swap turns the end values into the next block's start values.
    for (size_t start = 0; start < total; start += block) {
        size_t end = std::min(total, start + block);
        controls(static_cast<double>(end) / rate, a1);
        double inv = 1.0 / static_cast<double>(end - start);
        for (size_t i = 0; i < parts.size(); ++i) {
            Partial& p = parts[i];
            double da = (a1[i] - a0[i]) * inv;
            double a = a0[i];
            for (size_t n = start; n < end; ++n) {
                out[n] += static_cast<float>(a * p.sn);
                double c = p.c * p.cw - p.sn * p.sw;
                double sn = p.sn * p.cw + p.c * p.sw;
                p.c = c;
                p.sn = sn;
                a += da;
            }
            // Keep the phasor on the unit circle.
            double m = 1.0 / std::sqrt(p.c * p.c + p.sn * p.sn);
            p.c *= m;
            p.sn *= m;
        }
        std::swap(a0, a1);
    }
    // The noise lasts at most 80 ms and never reaches past pre, so the loop region is never
    // touched. Its envelope combines a 12 ms decay with a linear ramp to zero at n_end. When n_end
    // is 0 the loop body never runs.
    if (sp.noise > 0.0) {
        // Pick or breath noise, low-passed, gone well before any loop starts.
        Rng nr(sp.seed * 7919u + 13u);
        Biquad lp = Biquad::make(0, rate, std::min(sp.cutoff_start, rate * 0.4), 0.7);
        size_t n_end = std::min(total, static_cast<size_t>(0.08 * rate));
        if (looped) {
            n_end = std::min(n_end, pre);
        }
        for (size_t n = 0; n < n_end; ++n) {
            double t = static_cast<double>(n) / rate;
            double e = std::exp(-t / 0.012) * (1.0 - static_cast<double>(n) / n_end);
            out[n] += static_cast<float>(sp.noise * e * lp.run(nr.bipolar()));
        }
    }
    // The peak is mapped to drive before tanh, and norm = 1/tanh(drive) brings it back to 1. With
    // drive 2, tanh(2) = 0.964 times 1.037 gives 1.
    if (sp.drive > 0.0) {
        float m = 0.0f;
        for (float v : out) {
            m = std::max(m, std::fabs(v));
        }
        double k = sp.drive / std::max(1e-6f, m);
        double norm = 1.0 / std::tanh(sp.drive);
        for (float& v : out) {
            v = static_cast<float>(std::tanh(v * k) * norm);
        }
    }
    // Looped tones skip the tail fade because playback continues through the loop.
    if (!looped) {
        fade_tail(out, static_cast<size_t>(0.01 * rate));
    }
    normalise(out, 0.95);
    s.data = std::move(out);
    if (looped) {
        s.loop_start = static_cast<uint32_t>(pre);
        s.loop_length = static_cast<uint32_t>(loop_len);
    }
    return s;
}

Sample render_drum(const std::string& name, const DrumParams& sp, double rate) {
    Sample s;
    s.name = name;
    s.rate = rate;
    s.root_hz = kMiddleC;
    Rng rng(sp.seed);
    // Each kind sets its length scaled by decay. A Crash at decay 1 lasts 2.2 s, which is 97020
    // samples at 44100 Hz.
    double len = 0.5;
    switch (sp.kind) {
    case Drum::Kick:
        len = 0.5 * sp.decay;
        break;
    case Drum::Snare:
    case Drum::Clap:
        len = 0.4 * sp.decay;
        break;
    case Drum::HatClosed:
    case Drum::Rim:
        len = 0.12 * sp.decay;
        break;
    case Drum::HatOpen:
        len = 0.6 * sp.decay;
        break;
    case Drum::Crash:
        len = 2.2 * sp.decay;
        break;
    case Drum::Tom:
        len = 0.6 * sp.decay;
        break;
    }
    size_t n = static_cast<size_t>(len * rate) & ~static_cast<size_t>(1);
    std::vector<float> out(n, 0.0f);
    // Six detuned square waves: the metallic body of hats and cymbals.
    const double metal[6] = {2.0, 3.0, 4.16, 5.43, 6.79, 8.21};
    double phase = 0.0;
    double mphase[6] = {0, 0, 0, 0, 0, 0};
    // Every filter is built once and keeps its state for the whole drum. bp serves both Snare and
    // Rim, but only one kind runs per call.
    Biquad hp = Biquad::make(1, rate, 7000.0 * (0.7 + 0.6 * sp.tone), 0.7);
    Biquad hp2 = Biquad::make(1, rate, 5000.0, 0.7);
    Biquad bp = Biquad::make(2, rate, 1800.0 * sp.pitch, 0.8);
    Biquad bp2 = Biquad::make(2, rate, 1100.0 * sp.pitch, 1.5);
    Biquad lp = Biquad::make(0, rate, 9000.0, 0.7);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / rate;
        double noise = rng.bipolar();
        double v = 0.0;
        // A 1 ms rise: a sample that starts on a jump clicks.
        double rise = std::min(1.0, t / 0.001);
        switch (sp.kind) {
        case Drum::Kick: {
            // The pitch falls from 155 Hz toward 45 Hz (times pitch) with a 35 ms time constant.
            // Accumulating phase keeps the sweep continuous.
            double f = (45.0 + 110.0 * std::exp(-t / 0.035)) * sp.pitch;
            phase += 2.0 * kPi * f / rate;
            double body = std::sin(phase) * std::exp(-t / (0.22 * sp.decay));
            double click = lp.run(noise) * std::exp(-t / 0.004) * 0.5 * sp.tone;
            v = body + click;
            break;
        }
        case Drum::Snare: {
            double f = 185.0 * sp.pitch;
            phase += 2.0 * kPi * f / rate;
            double body =
                (std::sin(phase) + 0.5 * std::sin(phase * 1.6)) * std::exp(-t / (0.06 * sp.decay));
            double rattle = bp.run(noise) * 2.2 * std::exp(-t / (0.13 * sp.decay));
            v = body * (1.0 - sp.tone * 0.5) * 0.6 + rattle * (0.5 + sp.tone * 0.5);
            break;
        }
        case Drum::Clap: {
            // Three quick slaps, then the room.
            double e = 0.0;
            // Slaps start at 0, 11 and 22 ms, each decaying over 6 ms, and the envelope is the
            // largest of them. After 22 ms a tail at level 0.8 takes over.
            for (int k = 0; k < 3; ++k) {
                double tk = t - 0.011 * k;
                if (tk >= 0.0) {
                    e = std::max(e, std::exp(-tk / 0.006));
                }
            }
            if (t > 0.022) {
                e = std::max(e, std::exp(-(t - 0.022) / (0.09 * sp.decay)) * 0.8);
            }
            v = bp2.run(noise) * 2.5 * e;
            break;
        }
        case Drum::HatClosed:
        case Drum::HatOpen:
        case Drum::Crash: {
            double m = 0.0;
            for (int k = 0; k < 6; ++k) {
                // Phases are kept in cycles from 0 to 1. Comparing against 0.5 produces each
                // square wave.
                mphase[k] += metal[k] * 205.0 * sp.pitch / rate;
                mphase[k] -= std::floor(mphase[k]);
                m += mphase[k] < 0.5 ? 1.0 : -1.0;
            }
            double tau = sp.kind == Drum::HatClosed ? 0.035 : sp.kind == Drum::HatOpen ? 0.2 : 0.7;
            tau *= sp.decay;
            double mix = sp.kind == Drum::Crash ? 0.6 * noise + 0.1 * m : 0.5 * noise + 0.12 * m;
            v = hp.run(mix) * std::exp(-t / tau);
            if (sp.kind == Drum::Crash) {
                v = hp2.run(v) * 1.5 + v * 0.3;
            }
            break;
        }
        case Drum::Tom: {
            double f = (95.0 + 60.0 * std::exp(-t / 0.05)) * sp.pitch;
            phase += 2.0 * kPi * f / rate;
            v = std::sin(phase) * std::exp(-t / (0.25 * sp.decay)) +
                lp.run(noise) * 0.2 * std::exp(-t / 0.01);
            break;
        }
        case Drum::Rim: {
            phase += 2.0 * kPi * 1700.0 * sp.pitch / rate;
            v = (std::sin(phase) * 0.6 + bp.run(noise)) * std::exp(-t / (0.012 * sp.decay));
            break;
        }
        }
        // Dividing by tanh(1 + drive) keeps an input of 1 at 1.
        if (sp.drive > 0.0) {
            v = std::tanh(v * (1.0 + sp.drive)) / std::tanh(1.0 + sp.drive);
        }
        out[i] = static_cast<float>(v * rise);
    }
    fade_tail(out, static_cast<size_t>(0.01 * rate));
    normalise(out, 0.95);
    s.data = std::move(out);
    return s;
}

namespace {

// The carrier phase pc is offset by sin(pm)·index, where the index decays with index_decay. The
// amplitude rises linearly over the attack and then decays exponentially. A tine at 14 times the
// note, decaying over 30 ms, is added only while it stays below 0.45·rate. Output is added to out
// with gain, so repeated calls build chords.
void add_fm(std::vector<float>& out, const FmParams& sp, double rate, double hz, double gain) {
    double pc = 0.0, pm = 0.0, pt = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double index = sp.index * std::exp(-t / sp.index_decay);
        double mod = std::sin(pm) * index;
        double env = std::min(1.0, t / sp.attack) * std::exp(-t / sp.decay);
        double v = std::sin(pc + mod) * env;
        if (sp.tine > 0.0 && hz * 14.0 < rate * 0.45) {
            v += sp.tine * std::sin(pt) * std::exp(-t / 0.03) * std::min(1.0, t / sp.attack);
        }
        out[i] += static_cast<float>(v * gain);
        pc += 2.0 * kPi * hz / rate;
        pm += 2.0 * kPi * hz * sp.ratio / rate;
        pt += 2.0 * kPi * hz * 14.0 / rate;
        // Keep the phases small so that long tones stay precise.
        if (pc > 2.0 * kPi * 64) {
            pc = std::fmod(pc, 2.0 * kPi);
        }
        if (pm > 2.0 * kPi * 64) {
            pm = std::fmod(pm, 2.0 * kPi);
        }
        if (pt > 2.0 * kPi * 64) {
            pt = std::fmod(pt, 2.0 * kPi);
        }
    }
}

} // namespace

Sample render_fm(const std::string& name, const FmParams& sp, double rate, double root_hz) {
    // A single note is a chord with the one interval 0.
    return render_fm_chord(name, sp, rate, root_hz, {0});
}

// Intervals are in semitones; {0, 4, 7} adds notes at 1, 1.26 and 1.498 times the root. Each note
// enters at gain 1 and the sum is normalised. An empty list gives silence.
Sample render_fm_chord(const std::string& name, const FmParams& sp, double rate, double root_hz,
                       const std::vector<int>& intervals) {
    Sample s;
    s.name = name;
    s.rate = rate;
    s.root_hz = root_hz;
    size_t n = static_cast<size_t>(sp.length * rate) & ~static_cast<size_t>(1);
    std::vector<float> out(n, 0.0f);
    for (int iv : intervals) {
        add_fm(out, sp, rate, root_hz * std::pow(2.0, iv / 12.0), 1.0);
    }
    fade_tail(out, static_cast<size_t>(0.02 * rate));
    normalise(out, 0.95);
    s.data = std::move(out);
    return s;
}

} // namespace forge::music

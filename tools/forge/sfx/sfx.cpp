// Synthesizes the nine sound effects into "data/sound" as 16-bit mono PCM WAVs at the game's
// mixing rate: the autocannon (gun1) and its five echoes, the Hydra launch (gun2), the
// Bushwhacker slug (gun3) and the Sonica sweep.
//
// Every sound is built from oscillators, filtered noise from a fixed-seed generator and
// envelopes, so two runs give the same bytes. Each one ends the same way: DC removed, brought
// to its loudness target, peaks kept below full scale, and short fades at both ends so that
// neither the start nor the cut at the end clicks.
#include "common/files.h"
#include "forge.h"
#include "common/rng.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace forge {

namespace {

// The rate the game's mixer runs at: no resampling between file and speaker.
constexpr int kRate = 32000;
constexpr double kPi = 3.14159265358979323846;
// Nothing leaves the forge louder than -1 dBFS.
constexpr double kPeakCeiling = 0.89;

using Signal = std::vector<double>;

Signal make_signal(double seconds) {
    return Signal(static_cast<size_t>(std::lround(seconds * kRate)), 0.0);
}

double time_of(size_t i) {
    return static_cast<double>(i) / kRate;
}

// Second-order section with the usual cookbook coefficients; the cutoff may move every sample.
class Biquad {
  public:
    enum Kind { LowPass, HighPass, BandPass };
    Biquad(Kind kind, double q) : kind_(kind), q_(q) {}
    double run(double x, double freq) {
        freq = std::clamp(freq, 10.0, kRate * 0.45);
        const double w = 2 * kPi * freq / kRate;
        const double cw = std::cos(w), alpha = std::sin(w) / (2 * q_);
        double b0, b1, b2;
        switch (kind_) {
        case LowPass:
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
            break;
        case HighPass:
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
            break;
        default:
            b0 = alpha, b1 = 0, b2 = -alpha;
            break;
        }
        const double a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        const double y = (b0 * x + b1 * x1_ + b2 * x2_ - a1 * y1_ - a2 * y2_) / a0;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

  private:
    Kind kind_;
    double q_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A sine whose frequency may change every sample without phase jumps.
class Sweep {
  public:
    explicit Sweep(double phase = 0) : phase_(phase) {}
    double run(double freq) {
        const double v = std::sin(2 * kPi * phase_);
        phase_ += freq / kRate;
        phase_ -= std::floor(phase_);
        return v;
    }
    double phase() const { return phase_; }

  private:
    double phase_;
};

double decay(double t, double tau) {
    return std::exp(-t / tau);
}

// Rises from 0 to 1 over `len` seconds along a half cosine.
double attack(double t, double len) {
    return t >= len ? 1.0 : 0.5 - 0.5 * std::cos(kPi * t / len);
}

// Gentle saturation that keeps small signals linear and rounds off the loudest peaks: it is
// what makes a shot sound like it hits hard instead of just being loud.
double drive(double x, double amount) {
    return std::tanh(amount * x) / std::tanh(amount);
}

// RMS of the loudest 50 ms stretch: the level a player hears, whatever the tail does.
double loud_rms(const Signal& s) {
    const size_t win = kRate / 20;
    double best = 0, acc = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        acc += s[i] * s[i];
        if (i >= win) {
            acc -= s[i - win] * s[i - win];
        }
        best = std::max(best, acc);
    }
    return std::sqrt(std::max(best, 0.0) / static_cast<double>(std::min(win, s.size())));
}

// DC blocker, loudness, peak ceiling and fades, in that order.
void finish(Signal& s, double target_db) {
    double prev_in = 0, prev_out = 0;
    const double r = 1.0 - 2 * kPi * 20.0 / kRate;
    for (double& v : s) {
        const double out = v - prev_in + r * prev_out;
        prev_in = v;
        prev_out = out;
        v = out;
    }
    const double level = loud_rms(s);
    double gain = level > 0 ? std::pow(10.0, target_db / 20.0) / level : 0.0;
    double peak = 0;
    for (double v : s) {
        peak = std::max(peak, std::fabs(v));
    }
    if (peak * gain > kPeakCeiling) {
        gain = kPeakCeiling / peak;
    }
    const size_t fade_in = kRate * 15 / 10000; // 1.5 ms: keeps the attack's punch
    const size_t fade_out = kRate * 25 / 1000; // 25 ms
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        double g = gain;
        if (i < fade_in) {
            g *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / fade_in);
        }
        const size_t from_end = n - 1 - i;
        if (from_end < fade_out) {
            g *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(from_end) / fade_out);
        }
        s[i] *= g;
    }
}

std::vector<uint8_t> to_wav(const Signal& s) {
    std::vector<uint8_t> out;
    const uint32_t data_bytes = static_cast<uint32_t>(s.size() * 2);
    put_bytes(out, "RIFF", 4);
    put_u32(out, 36 + data_bytes);
    put_bytes(out, "WAVE", 4);
    put_bytes(out, "fmt ", 4);
    put_u32(out, 16);
    put_u16(out, 1); // PCM
    put_u16(out, 1); // mono
    put_u32(out, kRate);
    put_u32(out, kRate * 2); // bytes a second
    put_u16(out, 2);         // bytes a frame
    put_u16(out, 16);        // bits a sample
    put_bytes(out, "data", 4);
    put_u32(out, data_bytes);
    for (double v : s) {
        long q = std::lround(v * 32767.0);
        q = std::clamp(q, -32767L, 32767L);
        put_u16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(q))));
    }
    return out;
}

// The autocannon: a bright crack, a body that drops from 230 Hz to a 55 Hz thump, a blast of
// noise whose colour darkens as it dies, and a short low rumble. Fired ten times a second, so
// it is short and dry; the echoes carry the space.
Signal cannon_shot() {
    Signal s = make_signal(0.30);
    Rng rng(0xC0FFEE01u);
    Sweep body;
    Biquad crack(Biquad::HighPass, 0.7), blast(Biquad::LowPass, 0.9), rumble(Biquad::LowPass, 0.7);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = time_of(i);
        const double n = rng.bipolar();
        const double b = body.run(55 + 175 * decay(t, 0.022)) * decay(t, 0.065);
        const double c = crack.run(n, 1800) * decay(t, 0.006);
        const double bl = blast.run(n, 700 + 3800 * decay(t, 0.03)) * decay(t, 0.05);
        const double r = rumble.run(n, 260) * decay(t, 0.11);
        s[i] = drive(0.95 * b + 0.9 * c + 1.1 * bl + 0.9 * r, 2.2);
    }
    finish(s, -12.0);
    return s;
}

// An echo of the cannon off the far walls of the canyon: the same shot heard from far away,
// smeared by several reflections and darker and quieter each time it comes back.
Signal cannon_echo(int k) {
    Signal s = make_signal(0.45);
    Rng rng(0xEC400000u + static_cast<uint32_t>(k) * 7919u);
    Sweep body;
    const double cutoff = 1800.0 * std::pow(0.6, k); // 1800, 1080, 648, 389, 233 Hz
    const double tau = 0.06 + 0.025 * k;             // each return is more diffuse
    const double rise = 0.003 + 0.003 * k;
    Biquad tone1(Biquad::LowPass, 0.7), tone2(Biquad::LowPass, 0.7);
    Signal dry = make_signal(0.45);
    for (size_t i = 0; i < dry.size(); ++i) {
        const double t = time_of(i);
        const double env = attack(t, rise) * decay(t, tau);
        const double n = tone2.run(tone1.run(rng.bipolar(), cutoff), cutoff);
        const double b = body.run(60 + 60 * decay(t, 0.03)) * 0.35;
        dry[i] = (n * 1.6 + b) * env;
    }
    // A few reflections a little apart blur the attack into a "whump".
    const double taps[][2] = {{0.000, 1.0}, {0.011, 0.6}, {0.019, 0.45}, {0.031, 0.3}};
    for (const auto& tap : taps) {
        const size_t d = static_cast<size_t>(tap[0] * kRate * (1.0 + 0.25 * k));
        for (size_t i = d; i < s.size(); ++i) {
            s[i] += tap[1] * dry[i - d];
        }
    }
    finish(s, -21.0 - 4.0 * k);
    return s;
}

// The Hydra: an ignition pop, then the motor's roar, a band of noise that climbs as the
// missile gathers speed, with a thin whistle and crackle, fading as it leaves.
Signal missile_launch() {
    Signal s = make_signal(1.10);
    Rng rng(0x4D155113u);
    Sweep pop, whistle, wobble;
    Biquad roar(Biquad::BandPass, 1.1), rumble(Biquad::LowPass, 0.8), popf(Biquad::LowPass, 0.7);
    Biquad crackf(Biquad::BandPass, 2.0);
    double crackle = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = time_of(i);
        const double n = rng.bipolar();
        const double ignite =
            (popf.run(n, 2200) * 1.2 + pop.run(60 + 90 * decay(t, 0.02)) * 0.9) * decay(t, 0.025);
        const double motor =
            attack(t, 0.05) * (t < 0.22 ? 1.0 : decay(t - 0.22, 0.32)); // burns, then recedes
        const double centre = 380 + 2600 * (1 - decay(t, 0.28));
        const double band = roar.run(n, centre) * 2.2;
        const double low = rumble.run(n, 180) * 1.2;
        const double tone =
            whistle.run(900 + 1300 * (1 - decay(t, 0.3)) + 25 * wobble.run(7)) * 0.12;
        if (rng.unit() < 0.004) {
            crackle = rng.bipolar() * 3.0;
        }
        crackle *= 0.93;
        const double crack = crackf.run(crackle, 3000) * 0.6;
        s[i] = drive(ignite + motor * (band + low + tone + crack), 1.6);
    }
    finish(s, -12.0);
    return s;
}

// The Bushwhacker: a heavy slug kicked out of the tail: a deep falling thump, the ring of the
// barrel (a few inharmonic partials), a burst of low noise, and the breech racking back.
Signal heavy_slug() {
    Signal s = make_signal(0.70);
    Rng rng(0x51A65100u);
    Sweep thump;
    Biquad burst(Biquad::LowPass, 0.8), clack(Biquad::HighPass, 1.0);
    const double ring[][3] = {
        {311, 0.12, 0.10}, {747, 0.08, 0.07}, {1283, 0.05, 0.05}, {2090, 0.03, 0.035}};
    Sweep rings[4] = {Sweep(0.1), Sweep(0.37), Sweep(0.71), Sweep(0.9)};
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = time_of(i);
        const double n = rng.bipolar();
        const double th = thump.run(36 + 120 * decay(t, 0.035));
        double v = (th + 0.15 * th * th) * decay(t, 0.15) * 1.2;
        v += burst.run(n, 1100) * decay(t, 0.03) * 1.3;
        for (int r = 0; r < 4; ++r) {
            v += rings[r].run(ring[r][0]) * ring[r][2] * decay(t, ring[r][1]);
        }
        // The breech: two dry clicks a third of a second after the shot.
        double click = 0;
        for (double at : {0.30, 0.355}) {
            if (t >= at) {
                click += decay(t - at, 0.004);
            }
        }
        v += clack.run(n * click, 2500) * 0.5;
        s[i] = drive(v, 2.0);
    }
    finish(s, -11.0);
    return s;
}

// The Sonica: a band-limited sawtooth pair, slightly detuned, that sweeps from 90 Hz up two
// octaves past 1 kHz through a resonant filter, pulsing faster as it charges, with a halo of
// noise that opens at the top.
Signal sonica_sweep() {
    Signal s = make_signal(1.60);
    Rng rng(0x50A1CA00u);
    Sweep saw_a, saw_b(0.33), pulse, shimmer_lfo;
    Biquad tone(Biquad::LowPass, 3.0), halo(Biquad::HighPass, 0.7);
    const double sweep_len = 1.25;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = time_of(i);
        const double x = std::min(t / sweep_len, 1.0);
        const double f = 90.0 * std::pow(1400.0 / 90.0, x * x * (3 - 2 * x) * 0.35 + x * 0.65);
        // Band-limited sawtooths from their phases: partials up to 7 kHz only.
        const double pa = saw_a.phase(), pb = saw_b.phase();
        saw_a.run(f);
        saw_b.run(f * 1.007);
        double saw = 0;
        const int partials = std::max(1, static_cast<int>(7000.0 / f));
        for (int k = 1; k <= partials; ++k) {
            saw += (std::sin(2 * kPi * k * pa) + std::sin(2 * kPi * k * pb)) / k;
        }
        saw *= 0.35;
        const double pulse_rate = 6 + 26 * x;
        const double am = 0.75 + 0.25 * pulse.run(pulse_rate);
        const double filtered = tone.run(saw, f * 3.5 + 300);
        const double air =
            halo.run(rng.bipolar(), 4000) * x * x * 0.25 * (0.7 + 0.3 * shimmer_lfo.run(11));
        const double env =
            attack(t, 0.06) * (t < sweep_len ? 0.55 + 0.45 * x : decay(t - sweep_len, 0.12));
        s[i] = drive((filtered * am + air) * env, 1.3);
    }
    finish(s, -13.0);
    return s;
}

} // namespace

bool write_sounds(const std::string& root) {
    const std::string dir = root + "/data/sound/";
    bool ok = write_file(dir + "gun1.wav", to_wav(cannon_shot()));
    for (int k = 0; k < 5 && ok; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "echo%d.wav", k);
        ok = write_file(dir + name, to_wav(cannon_echo(k)));
    }
    return ok && write_file(dir + "gun2.wav", to_wav(missile_launch())) &&
           write_file(dir + "gun3.wav", to_wav(heavy_slug())) &&
           write_file(dir + "sonica.wav", to_wav(sonica_sweep()));
}

} // namespace forge

/*
 * Shared helpers for the module writers: quantizing float samples with clamping, turning an
 * envelope into tracker (tick, level) points, and working out a sample's tuning offset.
 */
#include "music/writers.h"

#include <algorithm>
#include <cmath>

namespace forge::music {

namespace {
constexpr double kMiddleC = 261.6255653005986;
}

int16_t to_s16(float v, double gain) {
    double x = std::round(static_cast<double>(v) * gain * 32767.0);
    return static_cast<int16_t>(std::clamp(x, -32768.0, 32767.0));
}

int8_t to_s8(float v, double gain) {
    double x = std::round(static_cast<double>(v) * gain * 127.0);
    return static_cast<int8_t>(std::clamp(x, -128.0, 127.0));
}

// Example: attack 10, decay 20, sustain 40, release 0 gives (0,0), (10,64), (30,40), (31,0), with
// sustain index 2; release takes at least one tick.
std::vector<std::pair<int, int>> envelope_points(const Envelope& env, int* sustain_index) {
    std::vector<std::pair<int, int>> pts;
    int sustain = std::clamp(env.sustain, 0, 64);
    if (env.attack > 0) {
        pts.push_back({0, 0});
        pts.push_back({env.attack, 64});
    } else {
        pts.push_back({0, 64});
    }
    if (env.decay > 0) {
        pts.push_back({pts.back().first + env.decay, sustain});
    } else {
        pts.back().second = std::max(pts.back().second, sustain);
    }
    *sustain_index = static_cast<int>(pts.size()) - 1;
    pts.push_back({pts.back().first + std::max(1, env.release), 0});
    return pts;
}

double tuning_semitones(const Sample& s, double reference_rate) {
    // Example: a sample at 16726 Hz with root middle C against reference 8363 gives log2(2) × 12 =
    // 12 semitones.
    return 12.0 * std::log2(s.rate * kMiddleC / (reference_rate * s.root_hz));
}

} // namespace forge::music

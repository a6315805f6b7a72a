/*
 * Plays module bytes through libopenmpt at kMeasureRate as interleaved stereo floats. measure
 * renders one pass and reduces it to RMS and peak decibels, keeping the loader's log. render loops
 * the song and returns its first `seconds`, or an empty vector on any exception.
 */
#include "music/measure.h"

#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <sstream>

namespace forge::music {

Levels measure(const std::vector<uint8_t>& bytes) {
    Levels lv;
    std::ostringstream log;
    try {
        openmpt::module mod(bytes, log);
        lv.loaded = true;
        lv.type = mod.get_metadata("type");
        lv.seconds = mod.get_duration_seconds();
        // Zero repeats means a single pass, so reads return 0 frames at the song's end and the
        // loop stops there.
        mod.set_repeat_count(0);
        std::vector<float> buf(2 * 4096);
        double sum = 0.0;
        double peak = 0.0;
        size_t frames = 0;
        for (;;) {
            size_t n = mod.read_interleaved_stereo(kMeasureRate, 4096, buf.data());
            if (n == 0) {
                break;
            }
            for (size_t i = 0; i < 2 * n; ++i) {
                double v = buf[i];
                sum += v * v;
                peak = std::max(peak, std::fabs(v));
            }
            frames += n;
        }
        if (frames > 0 && sum > 0.0) {
            // Both channels feed one sum, hence the 2 × frames divisor. A full-scale sine has a
            // mean square of 0.5, which is about −3 dB. Silence keeps the −200 default.
            lv.rms_db = 10.0 * std::log10(sum / (2.0 * static_cast<double>(frames)));
        }
        if (peak > 0.0) {
            lv.peak_db = 20.0 * std::log10(peak);
        }
    } catch (const std::exception& e) {
        log << "error: " << e.what() << "\n";
    }
    lv.log = log.str();
    return lv;
}

std::vector<float> render(const std::vector<uint8_t>& bytes, double seconds) {
    std::vector<float> out;
    std::ostringstream log;
    try {
        openmpt::module mod(bytes, log);
        // With -1 the song loops, so normally only `want` ends the loop. An early 0 breaks out,
        // and the resize trims to what was read.
        mod.set_repeat_count(-1);
        size_t want = static_cast<size_t>(seconds * kMeasureRate);
        out.resize(2 * want);
        size_t done = 0;
        while (done < want) {
            size_t n =
                mod.read_interleaved_stereo(kMeasureRate, want - done, out.data() + 2 * done);
            if (n == 0) {
                break;
            }
            done += n;
        }
        out.resize(2 * done);
    } catch (const std::exception&) {
        out.clear();
    }
    return out;
}

} // namespace forge::music

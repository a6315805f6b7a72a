/*
 * Keeps one timed run's state in a single file-local record: timing_reserve sets how many work
 * samples fit, timing_begin marks the run's start and first flip, and each timing_frame_done takes
 * the time since the last timing_flip_done. timing_print_line sorts the samples in place and
 * reports their median and nearest-rank 99th percentile.
 */
#include "demo/timing.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

struct Timing {
    std::vector<float> work_ms;
    double begin_time = 0;
    double last_flip_done = 0;
};

Timing timing;

// The monotonic clock is used so that a change of the wall clock cannot stretch or shrink the
// measured run.
double now_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

} // namespace

void timing_reserve(size_t frames) {
    timing.work_ms.clear();
    timing.work_ms.reserve(frames);
}

void timing_begin() {
    timing.begin_time = now_seconds();
    timing.last_flip_done = timing.begin_time;
}

void timing_frame_done() {
    // Samples beyond the reserved capacity are dropped instead of growing the vector, so nothing
    // is allocated mid-run.
    if (timing.work_ms.size() < timing.work_ms.capacity()) {
        timing.work_ms.push_back(static_cast<float>((now_seconds() - timing.last_flip_done) * 1e3));
    }
}

void timing_flip_done() {
    timing.last_flip_done = now_seconds();
}

void timing_print_line(long frames, bool began) {
    // A start-up that ended the process (a missing "Options.ini") never started the clock.
    const double seconds = began ? now_seconds() - timing.begin_time : 0.0;
    std::vector<float>& w = timing.work_ms;
    std::sort(w.begin(), w.end());
    double median = 0, p99 = 0;
    if (!w.empty()) {
        // With an even count the two middle samples are averaged: four samples give (w[1] + w[2])
        // / 2.
        median = w.size() % 2 ? w[w.size() / 2] : 0.5 * (w[w.size() / 2 - 1] + w[w.size() / 2]);
        // The nearest rank: the smallest sample that at least 99 % of the samples do not exceed.
        size_t rank = (w.size() * 99 + 99) / 100;
        // For example, 250 samples give rank (24750 + 99) / 100 = 248, so w[247].
        p99 = w[std::min(w.size(), std::max<size_t>(rank, 1)) - 1];
    }
    std::printf("timedemo: %ld frames, %.3f s, %.1f fps, frame work median %.3f ms, "
                "99th percentile %.3f ms\n",
                frames, seconds, seconds > 0 ? frames / seconds : 0.0, median, p99);
    std::fflush(stdout);
}

void timing_reset() {
    timing = Timing();
}

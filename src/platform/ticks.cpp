/*
 * Serves a millisecond clock and a frame pause, each the real one unless a replacement was
 * installed through its setter; setting null restores the real one.
 */
#include "platform/ticks.h"

#include "platform/signals.h"

#include <ctime>

namespace {

uint32_t monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    // Keeping the low 32 bits wraps the count every 2^32 ms, about 49.7 days.
    return static_cast<uint32_t>(ms);
}

TickSource tick_source = nullptr;
WaitSink wait_sink = nullptr;

} // namespace

uint32_t GetTickCount() {
    return tick_source ? tick_source() : monotonic_ms();
}

void set_tick_source(TickSource source) {
    tick_source = source;
}

void wait_ms(uint32_t ms) {
    if (wait_sink) {
        wait_sink(ms);
    } else {
        sleep_unless_terminated(ms);
    }
}

void set_wait_sink(WaitSink sink) {
    wait_sink = sink;
}

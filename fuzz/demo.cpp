// The demo reader: any bytes as a demo file. Whatever it accepts must hold together, so that the
// player can index it without checks of its own: every frame's ranges inside the pools, in
// order, and the unpacked size within the stated limit.
#include "demo/format.h"

#include <cstdlib>

namespace {

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Demo d;
    std::string error;
    if (!parse_demo(data, size, &d, &error)) {
        check(!error.empty() && error.find('\n') == std::string::npos);
        return 0;
    }
    check(d.frames.size() == size_t(d.frame_count) + 1);
    check(d.frame_count <= kDemoMaxFrames);
    check(d.header.width >= kDemoMinWidth && d.header.width <= kDemoMaxWidth);
    check(d.header.height >= kDemoMinHeight && d.header.height <= kDemoMaxHeight);
    uint32_t events = 0, seed = 0, clock = 0;
    for (const DemoFrame& f : d.frames) {
        check(f.keys_begin <= f.keys_end && f.keys_end <= d.keys.size());
        check(f.events_end >= events && f.events_end <= d.events.size());
        check(f.seed_begin == seed && f.seed_begin <= f.seed_end &&
              f.seed_end <= d.seed_runs.size());
        check(f.clock_begin == clock && f.clock_begin <= f.clock_end &&
              f.clock_end <= d.clock_runs.size());
        for (uint32_t k = f.keys_begin; k < f.keys_end; ++k) {
            check(d.keys[k] < kDemoKeyLimit);
        }
        events = f.events_end;
        seed = f.seed_end;
        clock = f.clock_end;
    }
    check(events == d.events.size() && seed == d.seed_runs.size() && clock == d.clock_runs.size());
    const size_t frames = d.frames.size();
    check(demo_memory(frames, d.keys.size(), d.events.size(),
                      d.seed_runs.size() + d.clock_runs.size()) <=
          kDemoMemoryPerFrame * frames + kDemoMemorySlack);
    return 0;
}

#include "demo/player.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

struct PlayedStream {
    uint32_t run = 0;  // index of the run being read
    uint32_t used = 0; // readings taken from it
    uint32_t last = 0; // the last value given out
};

struct Player {
    bool ended = false;
    bool out_of_step = false;
    std::string path;
    Demo demo;
    uint32_t frame = 0;        // the frame whose input the game is reading
    uint32_t event_cursor = 0; // next event of the queue
    PlayedStream seed, clock;
    void (*on_end)() = nullptr;
};

Player player;

// One line the first time a playback goes out of step; the run goes on and ends with status 3.
void out_of_step(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void out_of_step(const char* fmt, ...) {
    if (player.out_of_step) {
        return;
    }
    player.out_of_step = true;
    char reason[200];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(reason, sizeof reason, fmt, args);
    va_end(args);
    std::fprintf(stderr, "korvessa: %s: playback out of step: %s\n", player.path.c_str(), reason);
}

void end_of_demo() {
    if (player.ended) {
        return;
    }
    player.ended = true;
    if (player.on_end) {
        player.on_end();
    }
}

// The next reading of one tick stream in the current frame.
uint32_t play_tick(const std::vector<DemoRun>& runs, uint32_t end, PlayedStream& s,
                   const char* what) {
    if (player.ended) {
        return s.last;
    }
    while (s.run < end) {
        const DemoRun& r = runs[s.run];
        if (r.count == 0 || s.used < r.count) {
            ++s.used;
            s.last = r.value;
            return r.value;
        }
        ++s.run;
        s.used = 0;
    }
    if (!player.demo.complete && player.frame >= player.demo.frame_count) {
        // A cut recording: the game has gone past its last whole frame, which is its end.
        end_of_demo();
    } else if (!(player.demo.header.flags & kDemoSyntheticTicks)) {
        out_of_step("the game read more %s in frame %u than were recorded", what, player.frame + 1);
    }
    return s.last;
}

// True when every recorded reading of the frame has been taken.
bool all_read(const std::vector<DemoRun>& runs, uint32_t end, const PlayedStream& s) {
    if (s.run >= end) {
        return true;
    }
    if (runs[s.run].count == 0) {
        return s.run + 1 >= end;
    }
    return s.run + 1 >= end && s.used >= runs[s.run].count;
}

void check_frame_read(const char* when) {
    if (player.demo.header.flags & kDemoSyntheticTicks) {
        return;
    }
    const DemoFrame& f = player.demo.frames[player.frame];
    if (!all_read(player.demo.seed_runs, f.seed_end, player.seed)) {
        out_of_step("the game read fewer tick counts in frame %u than were recorded (%s)",
                    player.frame + 1, when);
    } else if (!all_read(player.demo.clock_runs, f.clock_end, player.clock)) {
        out_of_step("the game read fewer sprite clock ticks in frame %u than were recorded (%s)",
                    player.frame + 1, when);
    }
}

void enter_frame(uint32_t frame) {
    player.frame = frame;
    const DemoFrame& f = player.demo.frames[frame];
    player.seed.run = f.seed_begin;
    player.seed.used = 0;
    player.clock.run = f.clock_begin;
    player.clock.used = 0;
}

} // namespace

bool player_load(const char* path, std::string* error) {
    player_reset();
    if (!load_demo(path, &player.demo, error)) {
        player_reset();
        return false;
    }
    player.path = path;
    enter_frame(0);
    return true;
}

const Demo& player_demo() {
    return player.demo;
}

void player_set_end(void (*on_end)()) {
    player.on_end = on_end;
}

bool player_next_event(DemoEvent* event) {
    if (player.ended || player.event_cursor >= player.demo.frames[player.frame].events_end) {
        return false;
    }
    *event = player.demo.events[player.event_cursor++];
    return true;
}

bool player_keys(const uint16_t** keys, size_t* count) {
    if (player.ended) {
        return false;
    }
    check_frame_read("at its key snapshot");
    if (player.frame >= player.demo.frame_count) {
        end_of_demo();
        return false;
    }
    const DemoFrame& f = player.demo.frames[player.frame];
    *keys = player.demo.keys.data() + f.keys_begin;
    *count = f.keys_end - f.keys_begin;
    enter_frame(player.frame + 1);
    return true;
}

uint32_t player_seed() {
    return play_tick(player.demo.seed_runs, player.demo.frames[player.frame].seed_end, player.seed,
                     "tick counts");
}

uint32_t player_clock() {
    return play_tick(player.demo.clock_runs, player.demo.frames[player.frame].clock_end,
                     player.clock, "sprite clock ticks");
}

void player_check_finish(bool began, uint64_t state) {
    // A playback ends where its recording ended: at the demo's end, or with the game stopping
    // by itself after the last frame.
    if (!began) {
        out_of_step("the game ended during its start-up, before the demo began");
    } else if (!player.ended && player.frame < player.demo.frame_count) {
        out_of_step("the game ended in frame %u, the demo goes on to frame %u", player.frame + 1,
                    player.demo.frame_count);
    } else {
        check_frame_read("at the end");
    }
    if ((player.demo.header.flags & kDemoFinalStateChecked) && player.demo.complete &&
        state != player.demo.final_state) {
        out_of_step("the game ended in another state than it was recorded in");
    }
}

bool player_out_of_step() {
    return player.out_of_step;
}

void player_reset() {
    void (*on_end)() = player.on_end;
    player = Player();
    player.on_end = on_end;
}

/*
 * Records and replays a run of the game through its seams. demo_install hands the input source,
 * tick source, sprite clock and the two present hooks to the demo_ functions here. These either
 * read the machine and write what they read to a file, or give the game what a file holds. All
 * state lives in one Session. demo_start_up builds it from the environment, demo_begin checks or
 * completes the header once the display is open, each key snapshot ends a frame, and demo_finish
 * settles the exit status and completes the file.
 */
#include "app/demo.h"

#include "app/demo_format.h"
#include "engine/display.h"
#include "game/game_state.h"
#include "menu/menu.h"
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

// keys_out and the snapshot lists are indexed by SDL key code, so their size must equal SDL's key
// count.
static_assert(SDLK_LAST == kDemoKeyLimit, "the demo's key snapshots cover SDL's key codes");

namespace {

// ---------------------------------------------------------------------------------------------
// The session: one owner for everything a demo run keeps.

struct TickStreamPlay {
    // enter_frame resets this to the frame's first run; readings never go past the frame's last
    // run.
    uint32_t run = 0;  // index of the run being read
    uint32_t used = 0; // readings taken from it
    // Given out again once the frame's runs are used up or the demo has ended.
    uint32_t last = 0; // the last value given out
};

// Run-length coding of one tick stream: equal consecutive readings raise `count`, and a different
// reading closes the run.
struct TickStreamRecord {
    // Passed to put_demo_run together with the new value, then replaced by that value.
    uint32_t written = 0; // value of the last run written
    uint32_t value = 0;   // the run being collected
    uint32_t count = 0;
};

// Reset by assigning Session(). The key arrays are only read up to their counts, so they need no
// clearing.
struct Session {
    bool installed = false;
    bool began = false;
    // Makes demo_finish do its work only once, whether the game, atexit or demo_uninstall calls
    // it.
    bool finished = false;
    // Exit status: 0, or 2 when the playback was refused, or 3 when it went out of step.
    int status = 0;
    DemoOptions options;

    // Playback.
    bool playing = false;
    // Set once, at the demo's end. From then on the seams give no events, no held keys and the
    // last tick values.
    bool ended = false;
    Demo demo;
    // Frame k holds the ticks read up to the k-th key snapshot and the events polled before it.
    // frames has frame_count + 1 entries; the last one holds what was read after the final
    // snapshot.
    uint32_t frame = 0;        // the frame whose input the game is reading
    // Counts across the whole demo, not per frame: each frame's events_end continues from the one
    // before.
    uint32_t event_cursor = 0; // next event of the queue
    TickStreamPlay seed, clock;
    // Lets set_keys_out clear only the keys it set, instead of all kDemoKeyLimit bytes.
    uint16_t held[kDemoKeyLimit]; // keys set in `keys_out`, to clear them cheaply
    size_t held_count = 0;

    // Recording.
    bool recording = false;
    int fd = -1;
    // Bytes waiting in record_buffer.
    size_t length = 0;
    // Grows by each flushed buffer, even one whose write failed. Zero means the provisional header
    // is still in the buffer.
    size_t written = 0; // bytes already in the file
    // Only the first failure's errno is kept, for the message in demo_finish.
    bool write_failed = false;
    int write_errno = 0;
    uint32_t frames_recorded = 0;
    TickStreamRecord rec_seed, rec_clock;
    // The previous snapshot, so an unchanged one is stored as a short same-keys item.
    uint16_t last_keys[kDemoKeyLimit];
    size_t last_keys_count = 0;
    DemoHeader header;

    // Frame hashes and pictures.
    FILE* hashes = nullptr;
    // Frame numbers from KORVESSA_FRAME_SHOTS, in ascending order; next_shot is the first one not
    // yet passed.
    long shots[64];
    int shot_count = 0;
    int next_shot = 0;

    // Timedemo.
    std::vector<float> work_ms;
    double begin_time = 0;
    // When the last flip finished. A frame's work is measured from here to its next present, which
    // leaves the flip itself out.
    double last_flip_done = 0;

    // Frame statistics.
    long displayed = 0;
    // Readings within the current displayed frame; they are reported to the frame observer and
    // then reset.
    int seed_reads = 0;
    int clock_reads = 0;

    bool out_of_step = false;
    bool refused = false; // the playback did not start: this start is not the recorded one
};

// The single session that every seam and entry point here reads.
Session session;
// The buffers live outside the session so that resetting it does not need 64 KiB of stack.
uint8_t record_buffer[1 << 16];
char hash_buffer[1 << 16];
// The key state the game sees: one byte per SDL key code, 1 while held, rewritten at each
// snapshot.
Uint8 keys_out[kDemoKeyLimit];

// When set, the demo's end calls this and the game keeps running; when null, the process exits.
DemoEndHandler end_handler = nullptr;
DemoFrameObserver frame_observer = nullptr;
// atexit gets finish_at_exit only once, however often the demo is installed.
bool exit_handler_registered = false;

double now_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One line the first time a playback goes out of step; the run goes on and ends with status 3.
void out_of_step(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Later calls return at once, so only the first reason is printed; demo_finish turns the flag into
// status 3.
void out_of_step(const char* fmt, ...) {
    if (session.out_of_step) {
        return;
    }
    session.out_of_step = true;
    char reason[200];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(reason, sizeof reason, fmt, args);
    va_end(args);
    std::fprintf(stderr, "korvessa: %s: playback out of step: %s\n", session.options.play.c_str(),
                 reason);
}

// ---------------------------------------------------------------------------------------------
// The machine behind the seams.

uint32_t demo_ticks();

// Uses the options' poll function when one is given, otherwise the platform's.
int machine_poll(SDL_Event* event) {
    return session.options.machine_input.poll_event
               ? session.options.machine_input.poll_event(event)
               : machine_poll_event(event);
}

Uint8* machine_keys() {
    return session.options.machine_input.key_state ? session.options.machine_input.key_state()
                                                   : machine_key_state();
}

// GetTickCount reads the tick source, so with demo_ticks installed it would call back into it. The
// seam is cleared for this one call and demo_ticks is put back afterwards.
uint32_t machine_ticks() {
    if (session.options.machine_ticks) {
        return session.options.machine_ticks();
    }
    // The platform's own clock sits behind the same seam the demo occupies.
    set_tick_source(nullptr);
    uint32_t t = GetTickCount();
    set_tick_source(demo_ticks);
    return t;
}

// Uses the options' clock when one is given, otherwise SDL's millisecond count.
uint32_t machine_clock() {
    return session.options.machine_clock ? session.options.machine_clock() : SDL_GetTicks();
}

// ---------------------------------------------------------------------------------------------
// Recording: items go into a fixed buffer, written out when it fills and at the end. Only
// write(2) and pwrite(2), so that a fatal signal can still complete the file.

void record_flush() {
    // Retries on EINTR and carries on after short writes. On any other error it keeps the first
    // errno and drops the rest of the buffer; the buffer is reused in either case.
    size_t done_bytes = 0;
    while (done_bytes < session.length) {
        ssize_t n = ::write(session.fd, record_buffer + done_bytes, session.length - done_bytes);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (!session.write_failed) {
                session.write_failed = true;
                session.write_errno = errno;
            }
            break;
        }
        done_bytes += static_cast<size_t>(n);
    }
    session.written += session.length;
    session.length = 0;
}

// Flushes first when fewer than kDemoMaxItem bytes are left, so any single item fits. The caller
// writes at the returned place and commits the size that the put_demo_ function returned.
uint8_t* record_space() {
    if (sizeof record_buffer - session.length < kDemoMaxItem) {
        record_flush();
    }
    return record_buffer + session.length;
}

void record_commit(size_t n) {
    session.length += n;
}

// Does nothing for an empty run. After writing, `written` holds the run's value.
void record_run_flush(uint8_t tag, TickStreamRecord& s) {
    if (s.count == 0) {
        return;
    }
    record_commit(put_demo_run(tag, s.written, s.value, s.count, record_space()));
    s.written = s.value;
    s.count = 0;
}

// Example: readings 100, 100, 100, 104 keep one open run of 100 with count 3; then 104 writes it
// out and opens a run of 104 with count 1. A run whose count reaches 0x7fffffff is closed and a
// new run of the same value begins.
void record_tick(uint8_t tag, TickStreamRecord& s, uint32_t value) {
    if (s.count > 0 && s.value == value && s.count < 0x7fffffffu) {
        ++s.count;
        return;
    }
    record_run_flush(tag, s);
    s.value = value;
    s.count = 1;
}

void record_event(const DemoEvent& e) {
    record_commit(put_demo_event(e, record_space()));
}

void record_keys(const uint16_t* keys, size_t count) {
    // The ticks read in this frame belong to it: close their runs before the snapshot.
    record_run_flush(kTagSeedRun, session.rec_seed);
    record_run_flush(kTagClockRun, session.rec_clock);
    // Same count and same codes as the last snapshot, so only a marker is written.
    if (count == session.last_keys_count && std::equal(keys, keys + count, session.last_keys)) {
        record_commit(put_demo_same_keys(record_space()));
    } else {
        record_commit(put_demo_keys(keys, count, record_space()));
        std::copy(keys, keys + count, session.last_keys);
        session.last_keys_count = count;
    }
    // Counts the snapshots; the end item carries this count.
    ++session.frames_recorded;
}

// Completes the file: the runs still open, the end marker, then the header over the
// provisional one. Safe in a signal handler.
void record_complete() {
    // fd is -1 after the first completion, so a signal followed by demo_finish or atexit still
    // completes the file only once.
    if (!session.recording || session.fd < 0) {
        return;
    }
    record_run_flush(kTagSeedRun, session.rec_seed);
    record_run_flush(kTagClockRun, session.rec_clock);
    // The end item holds the snapshot count and the game's state hash, which a playback compares
    // with its own hash at the end.
    record_commit(put_demo_end(session.frames_recorded, demo_state_hash(), record_space()));
    record_flush();
    uint8_t header[kDemoHeaderSize];
    put_demo_header(session.header, header);
    // pwrite at offset 0 overwrites the provisional header without moving the file offset.
    if (::pwrite(session.fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) &&
        !session.write_failed) {
        session.write_failed = true;
        session.write_errno = errno;
    }
    ::close(session.fd);
    session.fd = -1;
}

// Interrupts and terminations are left to SDL, which turns them into a quit event that the
// recording keeps like any other; these would end the process with the file half written.
const int kFatalSignals[] = {SIGHUP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kFatalSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
// The actions replaced in demo_install; demo_finish puts them back once the file is complete.
struct sigaction previous_actions[kFatalSignalCount];

// Completes the file, then restores the default action and raises the signal again, so the process
// still ends by that signal.
void on_fatal_signal(int sig) {
    record_complete();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// ---------------------------------------------------------------------------------------------
// Playback.

void end_of_demo() {
    // Runs only once. With a handler set it returns and the game goes on. Otherwise the process
    // exits with demo_finish's status, and finish_at_exit then finds the session already finished.
    if (session.ended) {
        return;
    }
    session.ended = true;
    if (end_handler) {
        end_handler();
        return;
    }
    std::exit(demo_finish());
}

// The next reading of one tick stream in the current frame.
uint32_t play_tick(const std::vector<DemoRun>& runs, uint32_t end, TickStreamPlay& s,
                   const char* what) {
    if (session.ended) {
        return s.last;
    }
    // A run with count 0 gives its value to every reading. Example: runs (50, 2), (51, 1) in one
    // frame give 50, 50, 51; a fourth reading falls through and gets 51 again.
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
    // In demos with synthetic ticks, readings beyond the recorded ones do not put the playback out
    // of step.
    if (!(session.demo.header.flags & kDemoSyntheticTicks)) {
        out_of_step("the game read more %s in frame %u than were recorded", what,
                    session.frame + 1);
    }
    return s.last;
}

// True when every recorded reading of the frame has been taken.
bool all_read(const std::vector<DemoRun>& runs, uint32_t end, const TickStreamPlay& s) {
    // Example: with (50, 2) as the frame's only run, it is all read once `used` reaches 2. With
    // (50, 2), (51, 1), it is all read only after moving to the second run and using it.
    if (s.run >= end) {
        return true;
    }
    // A count-0 run never runs out, so it counts as read as soon as it is reached, provided it is
    // the frame's last run.
    if (runs[s.run].count == 0) {
        return s.run + 1 >= end;
    }
    return s.run + 1 >= end && s.used >= runs[s.run].count;
}

// Seed ticks are checked before clock ticks; out_of_step keeps only the first report.
void check_frame_read(const char* when) {
    if (session.demo.header.flags & kDemoSyntheticTicks) {
        return;
    }
    const DemoFrame& f = session.demo.frames[session.frame];
    if (!all_read(session.demo.seed_runs, f.seed_end, session.seed)) {
        out_of_step("the game read fewer tick counts in frame %u than were recorded (%s)",
                    session.frame + 1, when);
    } else if (!all_read(session.demo.clock_runs, f.clock_end, session.clock)) {
        out_of_step("the game read fewer sprite clock ticks in frame %u than were recorded (%s)",
                    session.frame + 1, when);
    }
}

// Starts the frame's tick runs from their beginning. `last` carries over, so a reading past the
// runs repeats the previous value.
void enter_frame(uint32_t frame) {
    session.frame = frame;
    const DemoFrame& f = session.demo.frames[frame];
    session.seed.run = f.seed_begin;
    session.seed.used = 0;
    session.clock.run = f.clock_begin;
    session.clock.used = 0;
}

// The decoded form of an event: a recording gives the game exactly what a playback will.
void decode_event(const DemoEvent& e, SDL_Event* event) {
    // Zeroes every field that is not set, so a recorded run and its playback hand the game the
    // same bytes.
    std::memset(event, 0, sizeof *event);
    if (e.tag == kTagKeyDown) {
        event->type = SDL_KEYDOWN;
        event->key.state = SDL_PRESSED;
        event->key.keysym.sym = static_cast<SDLKey>(e.sym);
        event->key.keysym.mod = static_cast<SDLMod>(e.mod);
        event->key.keysym.unicode = e.unicode;
    } else {
        // Any tag other than kTagKeyDown decodes as a quit.
        event->type = SDL_QUIT;
    }
}

// Clears the keys set last time, then sets and remembers the new ones; (nullptr, 0) releases every
// key.
void set_keys_out(const uint16_t* keys, size_t count) {
    for (size_t i = 0; i < session.held_count; ++i) {
        keys_out[session.held[i]] = 0;
    }
    for (size_t i = 0; i < count; ++i) {
        keys_out[keys[i]] = 1;
        session.held[i] = keys[i];
    }
    session.held_count = count;
}

// ---------------------------------------------------------------------------------------------
// The seams.

int demo_poll(SDL_Event* event) {
    DemoEvent e;
    // In playback, events come from the file up to the current frame's events_end; returning 0
    // tells the game's poll loop that this frame has no more.
    if (session.playing) {
        if (session.ended) {
            return 0;
        }
        if (session.event_cursor >= session.demo.frames[session.frame].events_end) {
            return 0;
        }
        e = session.demo.events[session.event_cursor++];
    } else {
        // Only the events the game acts on are kept; the rest never reach it, so the recorded
        // run sees what its playback will see.
        SDL_Event raw;
        // Skips every machine event except quit and key-down.
        for (;;) {
            if (!machine_poll(&raw)) {
                return 0;
            }
            if (raw.type == SDL_QUIT) {
                // A value-initialised event, which decodes as a quit.
                e = DemoEvent{};
                break;
            }
            if (raw.type == SDL_KEYDOWN) {
                e.tag = kTagKeyDown;
                e.sym = static_cast<uint16_t>(raw.key.keysym.sym);
                e.mod = static_cast<uint16_t>(raw.key.keysym.mod);
                e.unicode = raw.key.keysym.unicode;
                break;
            }
        }
    }
    // Played and live events alike are written, so a playback can be recorded again.
    if (session.recording) {
        record_event(e);
    }
    decode_event(e, event);
    return 1;
}

Uint8* demo_keys() {
    uint16_t list[kDemoKeyLimit];
    size_t count = 0;
    const uint16_t* keys = list;
    // In playback, a key snapshot closes a frame: its readings are checked, its keys are given
    // out, and the next frame is entered.
    if (session.playing) {
        if (session.ended) {
            set_keys_out(nullptr, 0);
            return keys_out;
        }
        check_frame_read("at its key snapshot");
        // frame_count is the number of snapshots, so reaching it means only the final, ticks-only
        // frame is left, and the demo ends here.
        if (session.frame >= session.demo.frame_count) {
            end_of_demo();
            set_keys_out(nullptr, 0);
            return keys_out;
        }
        const DemoFrame& f = session.demo.frames[session.frame];
        keys = session.demo.keys.data() + f.keys_begin;
        count = f.keys_end - f.keys_begin;
        // Ticks and events read after this snapshot belong to the next frame.
        enter_frame(session.frame + 1);
    } else {
        const Uint8* machine = machine_keys();
        // A null key state from the machine gives an empty snapshot.
        for (size_t k = 0; machine && k < kDemoKeyLimit; ++k) {
            if (machine[k]) {
                list[count++] = static_cast<uint16_t>(k);
            }
        }
    }
    if (session.recording) {
        record_keys(keys, count);
    }
    set_keys_out(keys, count);
    return keys_out;
}

uint32_t demo_ticks() {
    // Every reading counts toward the observer's figures, whether played or live. Playing and
    // recording can both be on, and then the played value is recorded.
    ++session.seed_reads;
    uint32_t t;
    if (session.playing) {
        t = play_tick(session.demo.seed_runs, session.demo.frames[session.frame].seed_end,
                      session.seed, "tick counts");
    } else {
        t = machine_ticks();
    }
    if (session.recording) {
        record_tick(kTagSeedRun, session.rec_seed, t);
    }
    return t;
}

// Works like demo_ticks, for the sprite clock's stream.
uint32_t demo_clock() {
    ++session.clock_reads;
    uint32_t t;
    if (session.playing) {
        t = play_tick(session.demo.clock_runs, session.demo.frames[session.frame].clock_end,
                      session.clock, "sprite clock ticks");
    } else {
        t = machine_clock();
    }
    if (session.recording) {
        record_tick(kTagClockRun, session.rec_clock, t);
    }
    return t;
}

void demo_present(SDL_Surface* finished) {
    if (session.options.timedemo) {
        double now = now_seconds();
        // The time since the last flip finished is the frame's own work. Once capacity is reached,
        // further samples are dropped rather than reallocating.
        if (session.work_ms.size() < session.work_ms.capacity()) {
            session.work_ms.push_back(static_cast<float>((now - session.last_flip_done) * 1e3));
        }
    }
    // Writes one line of 16 hex digits per presented frame.
    if (session.hashes && finished) {
        std::fprintf(session.hashes, "%016llx\n",
                     static_cast<unsigned long long>(frame_hash(finished)));
    }
    const long number = session.displayed + 1;
    // Skips shot numbers already passed, duplicates included. With shots 3, 3, the picture is
    // saved at frame 3 and both entries are passed at frame 4.
    while (session.next_shot < session.shot_count && session.shots[session.next_shot] < number) {
        ++session.next_shot;
    }
    if (finished && session.next_shot < session.shot_count &&
        session.shots[session.next_shot] == number) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%ld.bmp", number);
        // Saved as frame-N.bmp in the working directory.
        SDL_SaveBMP(finished, name);
    }
}

// "N,N,..." into ascending frame numbers; false on anything else.
bool parse_shots(const std::string& list, Session& s) {
    // Example: "5,2,9" gives 2, 5, 9. A trailing comma is accepted. An empty item, a number below
    // 1 or a 65th number makes the list fail. strtol also allows leading spaces and a sign.
    const char* p = list.c_str();
    while (*p) {
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(p, &end, 10);
        if (end == p || errno || n < 1 || s.shot_count == 64 || (*end && *end != ',')) {
            return false;
        }
        s.shots[s.shot_count++] = n;
        p = *end ? end + 1 : end;
    }
    std::sort(s.shots, s.shots + s.shot_count);
    return s.shot_count > 0;
}

void demo_presented() {
    ++session.displayed;
    // _exit skips atexit, so demo_finish never runs here. demo_start_up refuses
    // KORVESSA_EXIT_AFTER_FRAME together with a recording for that reason.
    if (session.options.exit_after > 0 && session.displayed >= session.options.exit_after) {
        // Straight out, as a bare SDL program that flips once and ends: what is measured is the
        // way to this frame, not the tidying up after it. What stdio holds (the hash list) is
        // written first.
        std::fflush(nullptr);
        _exit(0);
    }
    // The observer sees this frame's counts before they are reset.
    if (frame_observer) {
        frame_observer({session.displayed, session.seed_reads, session.clock_reads});
    }
    session.seed_reads = 0;
    session.clock_reads = 0;
    if (session.options.timedemo) {
        // The next frame's work is measured from here.
        session.last_flip_done = now_seconds();
    }
}

const InputSource kDemoInput = {demo_poll, demo_keys};

// The status is dropped, since exit already has its own.
void finish_at_exit() {
    demo_finish();
}

void print_timedemo_line() {
    // A start-up that ended the process (a missing "Options.ini") never started the clock.
    const double seconds = session.began ? now_seconds() - session.begin_time : 0.0;
    std::vector<float>& w = session.work_ms;
    std::sort(w.begin(), w.end());
    double median = 0, p99 = 0;
    if (!w.empty()) {
        // Example: four samples give the mean of the second and third smallest.
        median = w.size() % 2 ? w[w.size() / 2] : 0.5 * (w[w.size() / 2 - 1] + w[w.size() / 2]);
        // The nearest rank: the smallest sample that at least 99 % of the samples do not exceed.
        size_t rank = (w.size() * 99 + 99) / 100;
        // Example: 250 samples give rank (24750 + 99) / 100 = 248, the 248th smallest; a single
        // sample gives rank 1.
        p99 = w[std::min(w.size(), std::max<size_t>(rank, 1)) - 1];
    }
    std::printf("timedemo: %ld frames, %.3f s, %.1f fps, frame work median %.3f ms, "
                "99th percentile %.3f ms\n",
                session.displayed, seconds, seconds > 0 ? session.displayed / seconds : 0.0, median,
                p99);
    std::fflush(stdout);
}

} // namespace

// -------------------------------------------------------------------------------------------------

uint64_t frame_hash(SDL_Surface* surface) {
    // FNV-1a over the visible pixels, row by row, stepping by pitch so that row padding is left
    // out.
    uint64_t h = kFnvOffset;
    if (!surface) {
        return h;
    }
    // Locks only when SDL requires it, and unlocks only if the lock succeeded.
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    const SDL_PixelFormat* f = surface->format;
    const uint8_t* row = static_cast<const uint8_t*>(surface->pixels);
    const int bpp = f->BytesPerPixel;
    for (int y = 0; row && y < surface->h; ++y, row += surface->pitch) {
        if (bpp == 4) {
            // Masking to the colour channels keeps an unused fourth byte from changing the hash.
            const uint32_t mask = f->Rmask | f->Gmask | f->Bmask | f->Amask;
            for (int x = 0; x < surface->w; ++x) {
                uint32_t p;
                std::memcpy(&p, row + 4 * x, 4);
                p &= mask;
                h = fnv1a(h, &p, 4);
            }
        } else {
            // Other depths hash each row's w * bpp bytes as they are.
            h = fnv1a(h, row, static_cast<size_t>(surface->w) * bpp);
        }
    }
    if (locked) {
        SDL_UnlockSurface(surface);
    }
    return h;
}

uint64_t demo_settings_fingerprint() {
    uint64_t h = kFnvOffset;
    for (const char* name :
         {"speed.ini", "Framework.ini", "Hud Collision.ini", "data/enemy/kam/stats.ini"}) {
        // Each name is hashed with its terminating zero, so one file's bytes cannot run into the
        // next name.
        h = fnv1a(h, name, std::strlen(name) + 1);
        FILE* f = open_file(name, "rb");
        if (!f) {
            // A missing file hashes differently from an empty one.
            h = fnv1a(h, "missing", 7);
            continue;
        }
        // Settings files are a few lines; a megabyte is more than any could sensibly hold.
        char buf[4096];
        size_t n, total = 0;
        // Stops reading once 1 << 20 bytes of the file have been hashed.
        while (total < (1u << 20) && (n = std::fread(buf, 1, sizeof buf, f)) > 0) {
            h = fnv1a(h, buf, n);
            total += n;
        }
        std::fclose(f);
    }
    // The three hold-fire values, the reloads named in demo_begin's message, also count toward the
    // fingerprint.
    const int reloads[3] = {bushwhackerHoldFire, hydraHoldFire, sonicaHoldFire};
    return fnv1a(h, reloads, sizeof reloads);
}

// Hashes the position and the listed game globals. It is written in the end item when recording
// and compared at a playback's end.
uint64_t demo_state_hash() {
    uint64_t h = kFnvOffset;
    const float pos[2] = {x, y};
    const int ints[] = {pfmode,    shield,    hp,        Weap,     done,
                        tfired[0], tfired[1], tfired[2], cur_song, music_change_frame,
                        mvol,      svol,      cur_res};
    h = fnv1a(h, pos, sizeof pos);
    return fnv1a(h, ints, sizeof ints);
}

bool demo_install(const DemoOptions& options, std::string* error) {
    // A second install first uninstalls the first one, which finishes it.
    if (session.installed) {
        demo_uninstall();
    }
    Session& s = session;
    // Every failure below resets the session and closes what was opened, so a failed install
    // leaves no seams set.
    s = Session();
    s.options = options;

    if (!options.play.empty()) {
        std::string why;
        if (!load_demo(options.play.c_str(), &s.demo, &why)) {
            *error = options.play + ": " + why;
            s = Session();
            return false;
        }
        s.playing = true;
        // Playback starts in frame 0's runs.
        s.seed.run = s.demo.frames[0].seed_begin;
        s.clock.run = s.demo.frames[0].clock_begin;
        if (options.timedemo) {
            // One sample per displayed frame; a frame of the demo shows at most one picture.
            s.work_ms.reserve(s.demo.frame_count + 2);
        }
    }
    if (!options.record.empty()) {
        // O_TRUNC replaces any existing file.
        s.fd = ::open(options.record.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (s.fd < 0) {
            *error = options.record + ": cannot write: " + std::strerror(errno);
            s = Session();
            return false;
        }
        s.recording = true;
        // A provisional header; the real one is known once the display is open.
        record_commit(put_demo_header(s.header, record_space()));
        struct sigaction sa {};
        sa.sa_handler = on_fatal_signal;
        sigemptyset(&sa.sa_mask);
        for (int i = 0; i < kFatalSignalCount; ++i) {
            // Handlers are installed only once the file is open; their previous actions are kept
            // for demo_finish.
            sigaction(kFatalSignals[i], &sa, &previous_actions[i]);
        }
    }
    if (!options.hashes.empty()) {
        s.hashes = std::fopen(options.hashes.c_str(), "w");
        if (!s.hashes) {
            *error = options.hashes + ": cannot write: " + std::strerror(errno);
            if (s.fd >= 0) {
                ::close(s.fd);
            }
            s = Session();
            return false;
        }
        // A buffer of our own: writing the hashes allocates nothing while the game runs.
        std::setvbuf(s.hashes, hash_buffer, _IOFBF, sizeof hash_buffer);
    }

    // parse_shots also fails on an empty list, but only a given, non-empty list reaches it.
    if (!options.shots.empty() && !parse_shots(options.shots, s)) {
        *error = "KORVESSA_FRAME_SHOTS: expected frame numbers from 1, as N,N,... (at most 64)";
        if (s.fd >= 0) {
            ::close(s.fd);
        }
        if (s.hashes) {
            std::fclose(s.hashes);
        }
        s = Session();
        return false;
    }

    // No key is held until the first snapshot.
    std::memset(keys_out, 0, sizeof keys_out);
    set_input_source(&kDemoInput);
    set_tick_source(demo_ticks);
    set_sprite_clock_for_tests(demo_clock);
    set_present_hook(demo_present);
    set_presented_hook(demo_presented);
    s.installed = true;
    return true;
}

void demo_start_up(int* argc, char*** argv) {
    DemoOptions options;
    const char* record = std::getenv("KORVESSA_RECORD");
    const char* play = std::getenv("KORVESSA_PLAYDEMO");
    const char* timedemo = std::getenv("KORVESSA_TIMEDEMO");
    const char* hashes = std::getenv("KORVESSA_FRAME_HASHES");
    const char* shots = std::getenv("KORVESSA_FRAME_SHOTS");
    const char* exit_after = std::getenv("KORVESSA_EXIT_AFTER_FRAME");
    auto given = [](const char* v) { return v && *v; };
    // Both name a demo to play, and the session holds only one.
    if (given(play) && given(timedemo)) {
        std::fprintf(stderr, "korvessa: KORVESSA_PLAYDEMO and KORVESSA_TIMEDEMO are both set; "
                             "set one of them\n");
        std::exit(2);
    }
    if (given(record)) {
        options.record = record;
    }
    if (given(play)) {
        options.play = play;
    }
    if (given(timedemo)) {
        // A timedemo is a playback at full speed that prints a timing line at the end.
        options.play = timedemo;
        options.timedemo = true;
    }
    if (given(hashes)) {
        options.hashes = hashes;
    }
    if (given(shots)) {
        options.shots = shots;
    }
    if (given(exit_after)) {
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(exit_after, &end, 10);
        if (*end || errno || n < 1) {
            std::fprintf(stderr, "korvessa: KORVESSA_EXIT_AFTER_FRAME: expected a frame number "
                                 "from 1\n");
            std::exit(2);
        }
        if (!options.record.empty()) {
            std::fprintf(stderr, "korvessa: KORVESSA_EXIT_AFTER_FRAME would leave the recording "
                                 "incomplete; set one of them\n");
            std::exit(2);
        }
        options.exit_after = n;
    }
    // Nothing was asked for, so no seams are installed.
    if (options.record.empty() && options.play.empty() && options.hashes.empty() &&
        options.shots.empty() && options.exit_after == 0) {
        return;
    }
    std::string error;
    if (!demo_install(options, &error)) {
        std::fprintf(stderr, "korvessa: %s\n", error.c_str());
        std::exit(2);
    }
    if (!exit_handler_registered) {
        exit_handler_registered = true;
        std::atexit(finish_at_exit);
    }
    if (session.playing) {
        // The demo's display size, as if it had been given on the command line.
        static char width[8], height[8];
        // Static because the game's argv points into these after this returns. Example: a demo
        // recorded at 640 x 480 makes the arguments the program name, "640" and "480".
        static char* args[4];
        std::snprintf(width, sizeof width, "%u", session.demo.header.width);
        std::snprintf(height, sizeof height, "%u", session.demo.header.height);
        args[0] = (*argc > 0 && *argv) ? (*argv)[0] : const_cast<char*>("korvessa");
        args[1] = width;
        args[2] = height;
        args[3] = nullptr;
        *argc = 3;
        *argv = args;
    }
}

void demo_begin() {
    Session& s = session;
    // Runs once, after the display is open, since the size and mode it checks come from `screen`
    // and cur_res.
    if (!s.installed || s.began) {
        return;
    }
    s.began = true;
    const uint16_t width = screen ? static_cast<uint16_t>(screen->w) : 0;
    const uint16_t height = screen ? static_cast<uint16_t>(screen->h) : 0;
    const uint64_t settings = demo_settings_fingerprint();
    if (s.playing) {
        const DemoHeader& h = s.demo.header;
        char why[200] = "";
        if (width != h.width || height != h.height) {
            std::snprintf(why, sizeof why, "recorded at %ux%u, the display opened at %ux%u",
                          h.width, h.height, width, height);
        } else if (cur_res != h.cur_res) {
            std::snprintf(why, sizeof why, "recorded in display mode %d, this start is in %d",
                          h.cur_res, cur_res);
        } else if ((h.flags & kDemoSettingsChecked) && settings != h.settings) {
            std::snprintf(why, sizeof why,
                          "recorded with other settings (speed.ini, Framework.ini, Hud "
                          "Collision.ini, stats.ini or the reloads in Options.ini differ)");
        }
        if (why[0]) {
            std::fprintf(stderr, "korvessa: %s: %s\n", s.options.play.c_str(), why);
            // Nothing was played: there is no step to be out of.
            s.refused = true;
            // exit runs finish_at_exit, where `refused` gives status 2.
            std::exit(2);
        }
    }
    if (s.recording) {
        s.header.width = width;
        s.header.height = height;
        s.header.cur_res = static_cast<int16_t>(cur_res);
        s.header.settings = settings;
        s.header.flags = kDemoSettingsChecked | kDemoFinalStateChecked;
        // While nothing has been flushed, the provisional header is still at the start of the
        // buffer and is rewritten there too; record_complete writes it over the file's start in
        // any case.
        if (s.written == 0) {
            put_demo_header(s.header, record_buffer);
        }
    }
    if (s.options.timedemo) {
        // Full speed: neither the flight's frame delay nor the menu's shortest frame.
        frameskip = 0;
        menu_frame_ms = 0;
    }
    // The timedemo's seconds and the first frame's work are measured from here.
    s.begin_time = now_seconds();
    s.last_flip_done = s.begin_time;
}

int demo_finish() {
    Session& s = session;
    // Later calls only return the status already settled.
    if (!s.installed || s.finished) {
        return s.status;
    }
    s.finished = true;
    if (s.refused) {
        s.status = 2;
    } else if (s.playing) {
        // A playback ends where its recording ended: at the demo's end, or with the game
        // stopping by itself after the last frame.
        if (!s.began) {
            out_of_step("the game ended during its start-up, before the demo began");
        } else if (!s.ended && s.frame < s.demo.frame_count) {
            out_of_step("the game ended in frame %u, the demo goes on to frame %u", s.frame + 1,
                        s.demo.frame_count);
        } else {
            // The game ended where the demo did, so the last frame's readings must all have been
            // taken.
            check_frame_read("at the end");
        }
        // Only demos whose header carries kDemoFinalStateChecked hold a state to compare.
        if ((s.demo.header.flags & kDemoFinalStateChecked) &&
            demo_state_hash() != s.demo.final_state) {
            out_of_step("the game ended in another state than it was recorded in");
        }
        if (s.out_of_step) {
            s.status = 3;
        }
    }
    if (s.recording) {
        record_complete();
        if (s.write_failed) {
            std::fprintf(stderr, "korvessa: %s: cannot write the demo: %s\n",
                         s.options.record.c_str(), std::strerror(s.write_errno));
        }
        // Signal actions are restored only after the file is complete.
        for (int i = 0; i < kFatalSignalCount; ++i) {
            sigaction(kFatalSignals[i], &previous_actions[i], nullptr);
        }
    }
    if (s.hashes) {
        std::fclose(s.hashes);
        s.hashes = nullptr;
    }
    if (s.options.timedemo) {
        print_timedemo_line();
    }
    std::fflush(stderr);
    return s.status;
}

void demo_uninstall() {
    if (!session.installed) {
        return;
    }
    demo_finish();
    set_input_source(nullptr);
    set_tick_source(nullptr);
    set_sprite_clock_for_tests(nullptr);
    set_present_hook(nullptr);
    set_presented_hook(nullptr);
    // The reset clears `installed`, so a later demo_finish from atexit returns 0 at once.
    session = Session();
}

void set_demo_end_handler(DemoEndHandler handler) {
    end_handler = handler;
}

void set_demo_frame_observer(DemoFrameObserver observer) {
    frame_observer = observer;
}

bool demo_recording() {
    return session.installed && session.recording;
}

bool demo_playing() {
    return session.installed && session.playing;
}

bool demo_ended() {
    // Reads the flag without checking `installed`; after an uninstall the reset makes it false.
    return session.ended;
}

#include "demo/demo.h"

#include "demo/format.h"
#include "demo/player.h"
#include "demo/recorder.h"
#include "demo/timing.h"
#include "engine/display.h"
#include "game/game_state.h"
#include "menu/menu.h"
#include "platform/signals.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

static_assert(SDLK_LAST == kDemoKeyLimit, "the demo's key snapshots cover SDL's key codes");

namespace {

// ---------------------------------------------------------------------------------------------
// The session: what a demo run keeps besides the player's and the recorder's own state.

struct Session {
    bool installed = false;
    bool began = false;
    bool finished = false;
    int status = 0;
    DemoOptions options;
    bool playing = false;
    bool recording = false;

    uint16_t held[kDemoKeyLimit]; // keys set in `keys_out`, to clear them cheaply
    size_t held_count = 0;

    // Frame hashes and pictures. The first write that fails is kept, to be told at the end.
    FILE* hashes = nullptr;
    int hashes_error = 0; // errno of the first failed write of the hash list
    long shots[64];
    int shot_count = 0;
    int next_shot = 0;
    long failed_shot = 0; // the first frame whose picture could not be written
    char shot_error[160] = "";

    // Frame statistics.
    long displayed = 0;
    int seed_reads = 0;
    int clock_reads = 0;

    bool refused = false; // the playback did not start: this start is not the recorded one
};

Session session;
char hash_buffer[1 << 16];
Uint8 keys_out[kDemoKeyLimit];

DemoEndHandler end_handler = nullptr;
DemoFrameObserver frame_observer = nullptr;
bool exit_handler_registered = false;

// ---------------------------------------------------------------------------------------------
// The machine behind the seams.

uint32_t demo_ticks();

int machine_poll(SDL_Event* event) {
    return session.options.machine_input.poll_event
               ? session.options.machine_input.poll_event(event)
               : machine_poll_event(event);
}

Uint8* machine_keys() {
    return session.options.machine_input.key_state ? session.options.machine_input.key_state()
                                                   : machine_key_state();
}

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

uint32_t machine_clock() {
    return session.options.machine_clock ? session.options.machine_clock() : SDL_GetTicks();
}

// ---------------------------------------------------------------------------------------------
// A crash still completes the recording: these end the process with the file half written
// otherwise. The termination signals are the platform's (platform/signals.h): they end the
// program through exit, whose handler completes the file.
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kFatalSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
struct sigaction previous_actions[kFatalSignalCount];

void on_fatal_signal(int sig) {
    recorder_complete(demo_state_hash());
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// The played demo has run out: the installed handler, or the end of the program.
void on_demo_end() {
    if (end_handler) {
        end_handler();
        return;
    }
    std::exit(demo_finish());
}

// The decoded form of an event: a recording gives the game exactly what a playback will.
void decode_event(const DemoEvent& e, SDL_Event* event) {
    std::memset(event, 0, sizeof *event);
    if (e.tag == kTagKeyDown) {
        event->type = SDL_KEYDOWN;
        event->key.state = SDL_PRESSED;
        event->key.keysym.sym = static_cast<SDLKey>(e.sym);
        event->key.keysym.mod = static_cast<SDLMod>(e.mod);
        event->key.keysym.unicode = e.unicode;
    } else {
        event->type = SDL_QUIT;
    }
}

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
    if (session.playing) {
        if (!player_next_event(&e)) {
            return 0;
        }
    } else {
        // Only the events the game acts on are kept; the rest never reach it, so the recorded
        // run sees what its playback will see.
        SDL_Event raw;
        for (;;) {
            if (!machine_poll(&raw)) {
                return 0;
            }
            if (raw.type == SDL_QUIT) {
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
    if (session.recording) {
        recorder_event(e);
    }
    decode_event(e, event);
    return 1;
}

Uint8* demo_keys() {
    uint16_t list[kDemoKeyLimit];
    size_t count = 0;
    const uint16_t* keys = list;
    if (session.playing) {
        if (!player_keys(&keys, &count)) {
            set_keys_out(nullptr, 0);
            return keys_out;
        }
    } else {
        const Uint8* machine = machine_keys();
        for (size_t k = 0; machine && k < kDemoKeyLimit; ++k) {
            if (machine[k]) {
                list[count++] = static_cast<uint16_t>(k);
            }
        }
    }
    if (session.recording) {
        recorder_keys(keys, count);
    }
    set_keys_out(keys, count);
    return keys_out;
}

uint32_t demo_ticks() {
    ++session.seed_reads;
    const uint32_t t = session.playing ? player_seed() : machine_ticks();
    if (session.recording) {
        recorder_seed(t);
    }
    return t;
}

uint32_t demo_clock() {
    ++session.clock_reads;
    const uint32_t t = session.playing ? player_clock() : machine_clock();
    if (session.recording) {
        recorder_clock(t);
    }
    return t;
}

void demo_present(SDL_Surface* finished) {
    if (session.options.timedemo) {
        timing_frame_done();
    }
    if (session.hashes && finished &&
        std::fprintf(session.hashes, "%016llx\n",
                     static_cast<unsigned long long>(frame_hash(finished))) < 0 &&
        session.hashes_error == 0) {
        session.hashes_error = errno ? errno : EIO;
    }
    const long number = session.displayed + 1;
    while (session.next_shot < session.shot_count && session.shots[session.next_shot] < number) {
        ++session.next_shot;
    }
    if (finished && session.next_shot < session.shot_count &&
        session.shots[session.next_shot] == number) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%ld.bmp", number);
        if (SDL_SaveBMP(finished, name) != 0 && session.failed_shot == 0) {
            session.failed_shot = number;
            std::snprintf(session.shot_error, sizeof session.shot_error, "%s", SDL_GetError());
        }
    }
}

// "N,N,..." into ascending frame numbers; false on anything else.
bool parse_shots(const std::string& list, Session& s) {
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
    if (session.options.exit_after > 0 && session.displayed >= session.options.exit_after) {
        // Straight out, as a bare SDL program that flips once and ends: what is measured is the
        // way to this frame, not the tidying up after it. What stdio holds (the hash list) is
        // written first.
        std::fflush(nullptr);
        _exit(0);
    }
    if (frame_observer) {
        frame_observer({session.displayed, session.seed_reads, session.clock_reads});
    }
    session.seed_reads = 0;
    session.clock_reads = 0;
    if (session.options.timedemo) {
        timing_flip_done();
    }
}

const InputSource kDemoInput = {demo_poll, demo_keys};

void finish_at_exit() {
    demo_finish();
}

// Undoes what demo_install set up so far.
void abandon_install() {
    recorder_reset();
    player_reset();
    timing_reset();
    if (session.hashes) {
        std::fclose(session.hashes);
    }
    session = Session();
}

} // namespace

// -------------------------------------------------------------------------------------------------

bool demo_install(const DemoOptions& options, std::string* error) {
    if (session.installed) {
        demo_uninstall();
    }
    Session& s = session;
    s = Session();
    s.options = options;

    if (!options.play.empty()) {
        std::string why;
        if (!player_load(options.play.c_str(), &why)) {
            *error = options.play + ": " + why;
            abandon_install();
            return false;
        }
        s.playing = true;
        if (options.timedemo) {
            // One sample per displayed frame; a frame of the demo shows at most one picture.
            timing_reserve(player_demo().frame_count + 2);
        }
    }
    if (!options.record.empty()) {
        std::string why;
        if (!recorder_open(options.record.c_str(), &why)) {
            *error = options.record + ": " + why;
            abandon_install();
            return false;
        }
        s.recording = true;
        struct sigaction sa {};
        sa.sa_handler = on_fatal_signal;
        sigemptyset(&sa.sa_mask);
        for (int i = 0; i < kFatalSignalCount; ++i) {
            sigaction(kFatalSignals[i], &sa, &previous_actions[i]);
        }
    }
    if (!options.hashes.empty()) {
        // Not blocking: a pipe with no reader is refused at once instead of waiting for one.
        const int fd = ::open(options.hashes.c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            s.hashes = ::fdopen(fd, "w");
        }
        if (!s.hashes) {
            *error = options.hashes + ": cannot write: " + std::strerror(errno);
            if (fd >= 0) {
                ::close(fd);
            }
            abandon_install();
            return false;
        }
        // A buffer of our own: writing the hashes allocates nothing while the game runs.
        std::setvbuf(s.hashes, hash_buffer, _IOFBF, sizeof hash_buffer);
    }

    if (!options.shots.empty() && !parse_shots(options.shots, s)) {
        *error = "KORVESSA_FRAME_SHOTS: expected frame numbers from 1, as N,N,... (at most 64)";
        if (s.recording) {
            for (int i = 0; i < kFatalSignalCount; ++i) {
                sigaction(kFatalSignals[i], &previous_actions[i], nullptr);
            }
        }
        abandon_install();
        return false;
    }

    std::memset(keys_out, 0, sizeof keys_out);
    player_set_end(on_demo_end);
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
        static char* args[4];
        std::snprintf(width, sizeof width, "%u", player_demo().header.width);
        std::snprintf(height, sizeof height, "%u", player_demo().header.height);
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
    if (!s.installed || s.began) {
        return;
    }
    s.began = true;
    const uint16_t width = screen ? static_cast<uint16_t>(screen->w) : 0;
    const uint16_t height = screen ? static_cast<uint16_t>(screen->h) : 0;
    const uint64_t settings = demo_settings_fingerprint();
    if (s.playing) {
        const DemoHeader& h = player_demo().header;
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
            std::exit(2);
        }
    }
    if (s.recording) {
        // The real header, on disk before the first frame: from here on the file plays.
        DemoHeader header;
        header.width = width;
        header.height = height;
        header.cur_res = static_cast<int16_t>(cur_res);
        header.settings = settings;
        header.flags = kDemoSettingsChecked | kDemoFinalStateChecked;
        recorder_set_header(header);
    }
    if (s.options.timedemo) {
        // Full speed: neither the flight's frame delay nor the menu's shortest frame.
        frameskip = 0;
        menu_frame_ms = 0;
    }
    timing_begin();
}

int demo_finish() {
    Session& s = session;
    if (!s.installed || s.finished) {
        return s.status;
    }
    s.finished = true;
    // A program that a termination signal ended stopped where it was told to: a playback is not
    // out of step for that, and its status is the signal's (platform/signals.h).
    const bool terminated = termination_signal() != 0;
    if (s.refused) {
        s.status = 2;
    } else if (s.playing && !terminated) {
        player_check_finish(s.began, demo_state_hash());
        if (player_out_of_step()) {
            s.status = 3;
        }
    }
    if (s.recording) {
        recorder_complete(demo_state_hash());
        int error_number = 0;
        if (recorder_failed(&error_number)) {
            std::fprintf(stderr, "korvessa: %s: cannot write the demo: %s\n",
                         s.options.record.c_str(), std::strerror(error_number));
            if (s.status == 0) {
                s.status = 2;
            }
        }
        for (int i = 0; i < kFatalSignalCount; ++i) {
            sigaction(kFatalSignals[i], &previous_actions[i], nullptr);
        }
    }
    if (s.hashes) {
        if (std::fflush(s.hashes) != 0 && s.hashes_error == 0) {
            s.hashes_error = errno ? errno : EIO;
        }
        if (std::fclose(s.hashes) != 0 && s.hashes_error == 0) {
            s.hashes_error = errno ? errno : EIO;
        }
        s.hashes = nullptr;
        if (s.hashes_error != 0) {
            std::fprintf(stderr, "korvessa: %s: cannot write the frame hashes: %s\n",
                         s.options.hashes.c_str(), std::strerror(s.hashes_error));
            if (s.status == 0) {
                s.status = 2;
            }
        }
    }
    if (s.failed_shot != 0) {
        std::fprintf(stderr, "korvessa: frame-%ld.bmp: cannot write the frame's picture: %s\n",
                     s.failed_shot, s.shot_error);
        if (s.status == 0) {
            s.status = 2;
        }
    }
    // A playback refused at its start has said why in its one line; it ran no time to tell.
    if (s.options.timedemo && !s.refused) {
        timing_print_line(s.displayed, s.began);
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
    recorder_reset();
    player_reset();
    timing_reset();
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

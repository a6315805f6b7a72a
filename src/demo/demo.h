// Demos: a session's input recorded to a file and played back, so that the game runs again
// exactly as it ran: the same frames, the same sounds, the same files written.
//
// What a demo holds is everything the game takes from outside while it runs: the events it
// takes from the queue, the one key snapshot of every menu and flight frame, and every tick
// count it reads (the seed of every flight frame, the sprite clock of every animated draw). The
// game reads all of these through the seams of platform/input.h, platform/ticks.h and
// engine/csprite.h; this module sits behind those seams. The room's other files do the parts: the
// file format (demo/format.h), the recorder (demo/recorder.h), the player (demo/player.h), the
// timedemo's clock (demo/timing.h) and the hashes a run is checked by (demo/hashes.h).
//
// The environment chooses what happens (read once, by demo_start_up):
//   KORVESSA_RECORD=FILE        record this session into FILE
//   KORVESSA_PLAYDEMO=FILE      play FILE back instead of reading the keyboard and the clocks
//   KORVESSA_TIMEDEMO=FILE      play FILE back with no frame delay and print one line of timings
//   KORVESSA_FRAME_HASHES=FILE  write a hash of every displayed frame to FILE, one per line
//   KORVESSA_FRAME_SHOTS=N,N,.. save displayed frames N, ... (counted from 1) as
//                               "frame-N.bmp" in the working directory: a look at any moment
//                               of a demo without a display
//   KORVESSA_EXIT_AFTER_FRAME=N end the process with status 0 the moment displayed frame N
//                               (from 1) is shown, at once: no exit handler runs, nothing is
//                               shut down. For timing the start-up (to the first menu frame
//                               on the display) and nothing else; not with KORVESSA_RECORD,
//                               whose file would be left incomplete
// Recording may run together with a playback (a scripted demo recorded as the game plays it).
//
// Who calls what: SDL_main calls demo_start_up before the start-up, demo_begin after it, and
// returns demo_finish's status at its end; every other end of the process reaches demo_finish
// through an exit handler, so a recording is complete however the program ends: a termination
// signal too (platform/signals.h), which the game acts on at a frame's key snapshot, the same
// place where a playback of that recording reaches its end.
#pragma once

#include "demo/hashes.h"
#include "engine/csprite.h"
#include "platform/input.h"
#include "platform/ticks.h"

#include <SDL.h>
#include <cstdint>
#include <string>

struct DemoOptions {
    std::string record;  // file to record into, or empty
    std::string play;    // demo to play back, or empty
    std::string hashes;  // file for the frame hashes, or empty
    std::string shots;   // displayed frames to save as pictures, "N,N,...", or empty
    long exit_after = 0; // end the process once this displayed frame is shown; 0: never
    bool timedemo = false;
    // The machine behind the seams; null members mean SDL's events and keys, the platform's tick
    // count and SDL_GetTicks. Tests put a scripted machine here.
    InputSource machine_input = {nullptr, nullptr};
    TickSource machine_ticks = nullptr;
    SpriteClock machine_clock = nullptr;
};

// Loads and checks the demo to play (the whole file, at once), opens the files to write and puts
// the demo behind the seams. On failure returns false with "FILE: reason" in `error` and changes
// nothing.
bool demo_install(const DemoOptions& options, std::string* error);

// demo_install from the environment. A bad demo or a file that cannot be written ends the
// process with one line on standard error and status 2. When a demo is played, `argc` and `argv`
// are replaced by the display size it was recorded at.
void demo_start_up(int* argc, char*** argv);

// After start-up: a recording notes the start state (display, cur_res, settings); a playback
// checks that this start is the recorded one and ends the process with status 2 if it is not.
// The timedemo turns the frame delay off and starts its clock.
void demo_begin();

// Completes the recording and the hash list, prints the timedemo's line (not for a playback
// refused at its start, which ran no time) and checks that a playback ended where and as its
// recording did. Runs once; later calls return the same status: 0; 3 when the playback went out
// of step with its demo (one line on standard error says where); 2 when the recording, the hash
// list or a frame's picture could not be written in full (one line each says why). A program
// ended by a termination signal is not out of step: it stopped where it was told to.
int demo_finish();

// Takes everything out from behind the seams and forgets the session (tests run several in one
// process). Finishes first if needed.
void demo_uninstall();

// What happens when the game asks for a frame past the end of the played demo. The default ends
// the program: demo_finish, then exit with its status. A handler that returns leaves the game
// with no keys held, no events and a clock that stands still.
using DemoEndHandler = void (*)();
void set_demo_end_handler(DemoEndHandler handler); // null: the default

bool demo_recording();

// Called after every displayed frame with what the frame read; the flight reads the seed once
// per frame and the menu never does, so `seed_reads` tells the two apart.
struct DemoFrameStats {
    long frame;      // displayed frames so far, this one included
    int seed_reads;  // GetTickCount readings since the previous displayed frame
    int clock_reads; // sprite clock readings since the previous displayed frame
};
using DemoFrameObserver = void (*)(const DemoFrameStats& stats);
void set_demo_frame_observer(DemoFrameObserver observer); // null: none

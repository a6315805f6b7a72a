// Termination signals: SIGTERM (kill, a desktop logout), SIGINT (Ctrl-C in the terminal) and
// SIGHUP (the terminal went away) end the game promptly wherever it is, through the program's
// normal way out: exit handlers run (a recording is completed), SDL is shut down (a full-screen
// mode is given back) and standard output is flushed. The exit status is 128 + the signal's
// number, as a shell reports a program its signal ended.
//
// The handler only notes the signal (async-signal-safe) and wakes every wait that listens for it;
// the game acts on it at places of its own: every frame's key snapshot (platform/input.h) and
// between the steps of the start-up. The waits of the game hear it too and end early: the pauses
// that pace the flight's and the menu's frames (platform/ticks.h's wait_ms, whose frame then
// runs to its key snapshot), the start-up's wait for a key (platform/console.h) and the wait for
// the writer of a demo that is a pipe (platform/whole_file.h), which act on it there. Installed
// before SDL starts, these handlers also keep SDL from putting its own in, which would turn the
// signals into a quit event the title menu only notes.
//
// More than one signal. A desktop session that ends sends SIGTERM and SIGHUP in the same instant
// (and the kernel hands the lower number, SIGHUP, over first): a different termination signal
// within kTerminationGraceMs of the first is taken in quietly, and when it is SIGTERM after a
// SIGHUP it is the one whose status the game ends with, as with SIGTERM alone. The way out for a
// game that is really stuck (a driver that hangs, say, in a frame or in an exit handler): the same
// signal a second time, or any termination signal once the grace is over, ends the program at
// once, killed by that signal (no exit handler runs; what the recorder has written so far plays
// to its last whole frame). So Ctrl-C twice, or `kill` twice, always ends it.
#pragma once

#include <cstdint>

// How long after the first termination signal a different one is still taken in quietly.
constexpr long kTerminationGraceMs = 2000;

// Installs the handlers (SA_RESTART: a file being read when the signal comes is read on). A
// signal ignored when the game starts (nohup, a shell's background job) stays ignored.
void install_termination_signals();

// The noted signal, or 0.
int termination_signal();

// Ends the program with status 128 + the signal when one has been noted; returns otherwise.
void end_if_terminated();

// A descriptor that becomes readable when a termination signal is noted, for a wait in poll(2);
// -1 before install_termination_signals.
int termination_wake_fd();

// Sleeps `ms` milliseconds, the whole time unless a termination signal is noted first (or was
// already): then it returns at once, false. It does not act on the signal: the caller's next key
// snapshot or start-up step does. Without the handlers installed it is a plain sleep.
bool sleep_unless_terminated(uint32_t ms);

// Forgets noted signals and puts the default handlers back (tests).
void reset_termination_signals_for_tests();

// Termination signals: SIGTERM (kill, a desktop logout), SIGINT (Ctrl-C in the terminal) and
// SIGHUP (the terminal went away) end the game promptly wherever it is, through the program's
// normal way out: exit handlers run (a recording is completed), SDL is shut down (a full-screen
// mode is given back) and standard output is flushed. The exit status is 128 + the signal's
// number, as a shell reports a program its signal ended.
//
// The handler only notes the signal (async-signal-safe); the game acts on it at places of its
// own: every frame's key snapshot (platform/input.h), between the steps of the start-up, and in
// the waits that pace frames. Installed before SDL starts, these handlers also keep SDL from
// putting its own in, which would turn the signals into a quit event the title menu only notes.
#pragma once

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

// Sleeps `ms` milliseconds, or less when a termination signal comes meanwhile; then acts on it.
void wait_or_end(unsigned ms);

// Forgets a noted signal and puts the default handlers back (tests).
void reset_termination_signals_for_tests();

// The console: one character of input, echoed back, for the start-up errors that wait for the
// player before the process ends.
#pragma once

// Reads one character from standard input without buffering ahead (exactly one byte is taken),
// writes it back to standard output followed by a line break, and returns it. At the end of
// input (or on an error) it returns -1 at once and writes nothing.
int getche();

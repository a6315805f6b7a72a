// "Framework.ini": where the HUD draws its pictures and lines.
#pragma once

extern int whx, why, w1sx, w1sy, w2sx, w2sy, w3sx, w3sy, ss1x, ss1y, ss2x, ss2y, framex, framey,
    kmx, kmy, ssx, ssy;

#include <cstddef>

// The largest "Framework.ini" read (the real one is under 100 bytes).
constexpr size_t kFrameworkIniMaxBytes = 4096;

// Reads the eighteen HUD positions of "Framework.ini". A file larger than kFrameworkIniMaxBytes
// is not read: after one line on standard error every position stays where it was, as for a
// file whose first value is broken.
void get_posit();

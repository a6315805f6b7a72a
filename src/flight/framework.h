// "Framework.ini": where the HUD draws its pictures and lines.
#pragma once

extern int whx, why, w1sx, w1sy, w2sx, w2sy, w3sx, w3sy, ss1x, ss1y, ss2x, ss2y, framex, framey,
    kmx, kmy, ssx, ssy;

// Reads the eighteen HUD positions of "Framework.ini".
void get_posit();

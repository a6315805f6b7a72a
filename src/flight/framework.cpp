#include "flight/framework.h"

int whx, why, w1sx, w1sy, w2sx, w2sy, w3sx, w3sy, ss1x, ss1y, ss2x, ss2y, framex, framey, kmx, kmy,
    ssx, ssy;

void get_posit() {}

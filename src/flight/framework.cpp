#include "flight/framework.h"

#include "game/settings_file.h"

#include <cstdio>

int whx, why, w1sx, w1sy, w2sx, w2sy, w3sx, w3sy, ss1x, ss1y, ss2x, ss2y, framex, framey, kmx, kmy,
    ssx, ssy;

void get_posit() {
    SettingsFile file("Framework.ini", kFrameworkIniMaxBytes);
    if (file.report("the HUD's positions stay at the top left corner")) {
        return;
    }
    FILE* f = file.stream();
    if (!f) {
        return;
    }
    int* const order[18] = {&whx,  &why,  &w1sx, &w1sy,   &w2sx,   &w2sy, &w3sx, &w3sy, &ss1x,
                            &ss1y, &ss2x, &ss2y, &framex, &framey, &kmx,  &kmy,  &ssx,  &ssy};
    // The first value that is not a number ends the reading; it and the rest stay where they
    // were, and their elements go to the top left corner.
    for (int* value : order) {
        if (!read_settings_int(f, *value)) {
            break;
        }
    }
}

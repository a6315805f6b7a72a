#include "flight/framework.h"

#include "platform/paths.h"

#include <cctype>
#include <climits>
#include <cstdio>

int whx, why, w1sx, w1sy, w2sx, w2sy, w3sx, w3sy, ss1x, ss1y, ss2x, ss2y, framex, framey, kmx, kmy,
    ssx, ssy;

namespace {

// A decimal integer with an optional sign after white space, as "%d" reads it; values beyond
// int saturate. False when there is no number here.
bool read_int(FILE* f, int& out) {
    int c;
    do {
        c = std::fgetc(f);
    } while (c != EOF && std::isspace(c));
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = std::fgetc(f);
    }
    if (c == EOF || !std::isdigit(c)) {
        return false;
    }
    long long value = 0;
    while (c != EOF && std::isdigit(c)) {
        if (value <= INT_MAX) {
            value = value * 10 + (c - '0');
        }
        c = std::fgetc(f);
    }
    if (c != EOF) {
        std::ungetc(c, f);
    }
    if (negative) {
        value = -value;
    }
    out = static_cast<int>(value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : value));
    return true;
}

} // namespace

void get_posit() {
    FILE* f = open_file("Framework.ini", "r");
    if (!f) {
        return;
    }
    int* const order[18] = {&whx,  &why,  &w1sx, &w1sy,   &w2sx,   &w2sy, &w3sx, &w3sy, &ss1x,
                            &ss1y, &ss2x, &ss2y, &framex, &framey, &kmx,  &kmy,  &ssx,  &ssy};
    // The first value that is not a number ends the reading; it and the rest stay where they
    // were, and their elements go to the top left corner.
    for (int* value : order) {
        if (!read_int(f, *value)) {
            break;
        }
    }
    std::fclose(f);
}

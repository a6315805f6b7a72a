#include "app/ini.h"

#include "game/game_state.h"
#include "platform/console.h"
#include "platform/paths.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

char tempchar[100];

namespace {

int skip_space(FILE* f) {
    int c;
    do {
        c = std::fgetc(f);
    } while (c != EOF && std::isspace(c));
    return c;
}

// Reads one label word into tempchar. A word longer than the buffer is still consumed whole, so
// the number after it is found; only its first 99 characters are kept.
bool read_label(FILE* f) {
    int c = skip_space(f);
    if (c == EOF) {
        return false;
    }
    size_t n = 0;
    while (c != EOF && !std::isspace(c)) {
        if (n < sizeof(tempchar) - 1) {
            tempchar[n++] = static_cast<char>(c);
        }
        c = std::fgetc(f);
    }
    tempchar[n] = '\0';
    if (c != EOF) {
        std::ungetc(c, f);
    }
    return true;
}

// Reads a decimal integer with an optional sign, the way "%d" does: the digits it begins with
// count, whatever follows them is left for the next read. Values beyond int saturate.
bool read_int(FILE* f, int& out) {
    int c = skip_space(f);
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
    if (value > INT_MAX) {
        value = INT_MAX;
    }
    if (value < INT_MIN) {
        value = INT_MIN;
    }
    out = static_cast<int>(value);
    return true;
}

bool read_entry(FILE* f, int labels, int& value) {
    for (int i = 0; i < labels; ++i) {
        if (!read_label(f)) {
            return false;
        }
    }
    return read_int(f, value);
}

} // namespace

void get_ini() {
    FILE* f = open_file("Options.ini", "r");
    if (!f) {
        std::printf("Options.ini not found, aborting.\n");
        getche();
        std::exit(0);
    }
    // A value that fails stops the reading; it and everything after it keep their old values.
    read_entry(f, 2, frameskip) && read_entry(f, 3, bushwhackerHoldFire) &&
        read_entry(f, 3, hydraHoldFire) && read_entry(f, 3, sonicaHoldFire);
    std::fclose(f);
}

#include "game/settings_file.h"

#include <cctype>
#include <climits>

namespace {

int skip_space(FILE* f) {
    int c;
    do {
        c = std::fgetc(f);
    } while (c != EOF && std::isspace(c));
    return c;
}

} // namespace

bool read_settings_word(FILE* f, char* out, size_t size) {
    int c = skip_space(f);
    if (c == EOF) {
        return false;
    }
    size_t n = 0;
    while (c != EOF && !std::isspace(c)) {
        if (out && n + 1 < size) {
            out[n++] = static_cast<char>(c);
        }
        c = std::fgetc(f);
    }
    if (out && size > 0) {
        out[n] = '\0';
    }
    if (c != EOF) {
        std::ungetc(c, f);
    }
    return true;
}

bool read_settings_int(FILE* f, int& out) {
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
        // Past INT_MAX the value only needs to stay there; the digits are still consumed so the
        // next token starts where it should.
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

bool read_settings_entry(FILE* f, int words, int& value) {
    for (int i = 0; i < words; ++i) {
        if (!read_settings_word(f)) {
            return false;
        }
    }
    return read_settings_int(f, value);
}

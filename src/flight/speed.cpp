#include "flight/speed.h"

#include "platform/paths.h"

#include <cctype>
#include <climits>

int reg_move_up, reg_move_down, reg_move_left, reg_move_right;

bool read_setting_int(FILE* f, int& out) {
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
        // Past INT_MAX the value only needs to stay there; the digits are still consumed so the
        // next number starts where it should.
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
    out = static_cast<int>(value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : value);
    return true;
}

void get_move() {
    FILE* f = open_file("speed.ini", "r");
    if (!f) {
        return; // the steps stay 0: the plain arrow keys do not move the ship
    }
    read_setting_int(f, reg_move_up) && read_setting_int(f, reg_move_down) &&
        read_setting_int(f, reg_move_left) && read_setting_int(f, reg_move_right);
    std::fclose(f);
}

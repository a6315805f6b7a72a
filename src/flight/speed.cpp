#include "flight/speed.h"

#include "game/settings_file.h"

int reg_move_up, reg_move_down, reg_move_left, reg_move_right;

void get_move() {
    SettingsFile file("speed.ini", kSpeedIniMaxBytes);
    file.report("the ship's steps stay 0: the plain arrow keys do not move it");
    FILE* f = file.stream();
    if (!f) {
        return; // the steps stay 0: the plain arrow keys do not move the ship
    }
    read_settings_int(f, reg_move_up) && read_settings_int(f, reg_move_down) &&
        read_settings_int(f, reg_move_left) && read_settings_int(f, reg_move_right);
}

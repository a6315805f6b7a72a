#include "app/ini.h"

#include "game/game_state.h"
#include "game/settings_file.h"
#include "platform/console.h"

#include <cstdio>
#include <cstdlib>

char tempchar[100];

namespace {

// Label words are kept in tempchar (their first 99 characters) as they are read.
bool read_entry(FILE* f, int labels, int& value) {
    for (int i = 0; i < labels; ++i) {
        if (!read_settings_word(f, tempchar, sizeof tempchar)) {
            return false;
        }
    }
    return read_settings_int(f, value);
}

} // namespace

void get_ini() {
    SettingsFile file("Options.ini", kOptionsIniMaxBytes);
    if (file.status() == SettingsFile::kMissing) {
        std::printf("Options.ini not found, aborting.\n");
        getche();
        std::exit(0);
    }
    if (file.report("the frame delay and the reload times stay 0")) {
        return;
    }
    FILE* f = file.stream();
    // A value that fails stops the reading; it and everything after it keep their old values.
    read_entry(f, 2, frameskip) && read_entry(f, 3, bushwhackerHoldFire) &&
        read_entry(f, 3, hydraHoldFire) && read_entry(f, 3, sonicaHoldFire);
}

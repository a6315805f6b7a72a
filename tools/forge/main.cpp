// forge: writes Korvessa's data tree and settings files into a directory.
//   forge OUTDIR [--contact-sheet FILE.png] [--icons DIR]
#include "forge.h"

#include <cstdio>
#include <cstring>
#include <string>

// Cairo finds the lettering's faces through fontconfig, which keeps what it loads alive until
// the process ends and never frees it. That is not ours to fix, and under LeakSanitizer it would
// fail the forge run that builds the data tree; only fontconfig's own blocks are excused.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: forge OUTDIR [--contact-sheet FILE.png] [--icons DIR]\n");
        return 2;
    }
    std::string root = argv[1];
    std::string sheet;
    std::string icons;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc) {
            sheet = argv[++i];
        } else if (std::strcmp(argv[i], "--icons") == 0 && i + 1 < argc) {
            icons = argv[++i];
        }
    }
    bool ok = forge::write_settings(root) && forge::write_art(root) && forge::write_font(root) &&
              forge::write_sounds(root) && forge::write_music(root);
    if (ok && !sheet.empty()) {
        ok = forge::write_contact_sheet(root, sheet);
    }
    if (ok && !icons.empty()) {
        ok = forge::write_icons(icons);
    }
    return ok ? 0 : 1;
}

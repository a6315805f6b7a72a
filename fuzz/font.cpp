// The font loader: "font.ini", "font.raw" and "font.dat", then a line of text drawn with it.
#include "engine/display.h"
#include "engine/font.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::set_up_once();
    fuzz::clear_work_dir();
    std::vector<std::string> parts = fuzz::split_parts(data, size);
    const char* names[] = {"font/font.ini", "font/font.raw", "font/font.dat"};
    for (size_t i = 0; i < parts.size() && i < 3; ++i) {
        fuzz::write_file(names[i], parts[i]);
    }
    SDLFont* f = initFont("font");
    drawString(screen, f, 2, 2, "Fired %d times. \xff\x80 AMMO: %d", 12345, -7);
    drawString(screen, f, 30000, -30000, "far away");
    stringWidth(f, "Shields: %d", 100);
    freeFont(f);
    return 0;
}

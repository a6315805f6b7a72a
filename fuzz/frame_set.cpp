// The frame-set loader: an "info" list and up to four pictures named 0.bmp to 3.bmp.
#include "engine/cspritebase.h"
#include "engine/display.h"
#include "fuzz_support.h"

#include <SDL.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::set_up_once();
    fuzz::clear_work_dir();
    std::vector<std::string> parts = fuzz::split_parts(data, size);
    fuzz::write_file("set/info", parts[0]);
    for (size_t i = 1; i < parts.size() && i <= 4; ++i) {
        fuzz::write_file("set/" + std::to_string(i - 1) + ".bmp", parts[i]);
    }

    CSpriteBase* base = new CSpriteBase();
    base->init("set");
    // Whatever loaded must also draw, with its colour key, as a sprite draws it.
    for (int i = 0; i < base->mNumframes && i < 8; ++i) {
        SDL_Surface* image = base->frame_image(i);
        if (image) {
            SDL_Rect at = {1, 1, 0, 0};
            SDL_BlitSurface(image, nullptr, screen, &at);
        }
    }
    base->release();
    delete base;
    return 0;
}

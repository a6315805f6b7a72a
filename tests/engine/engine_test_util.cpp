#include "engine_test_util.h"

#include "engine/csprite.h"

#include <algorithm>
#include <stdexcept>

namespace engine_test {

void EngineTest::set_clock() {
    set_sprite_clock_for_tests(fake_clock);
}

void write_bmp(const std::string& path, int w, int h, int bpp, const std::vector<Rgb>& pixels) {
    SDL_Surface* s = nullptr;
    if (bpp == 8) {
        s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
        std::vector<Rgb> palette;
        for (const Rgb& c : pixels) {
            if (std::find(palette.begin(), palette.end(), c) == palette.end()) {
                palette.push_back(c);
            }
        }
        // Unused entries are a grey that no test uses, so a key never matches them by accident.
        std::vector<SDL_Color> colours(256, SDL_Color{77, 77, 77, 0});
        for (size_t i = 0; i < palette.size(); ++i) {
            colours[i] = SDL_Color{palette[i].r, palette[i].g, palette[i].b, 0};
        }
        SDL_SetColors(s, colours.data(), 0, 256);
        SDL_LockSurface(s);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Rgb& c = pixels[static_cast<size_t>(y * w + x)];
                auto idx = std::find(palette.begin(), palette.end(), c) - palette.begin();
                static_cast<Uint8*>(s->pixels)[y * s->pitch + x] = static_cast<Uint8>(idx);
            }
        }
        SDL_UnlockSurface(s);
    } else {
        if (bpp == 24) {
            s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        } else {
            s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Rgb& c = pixels[static_cast<size_t>(y * w + x)];
                SDL_Rect r{static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
                SDL_FillRect(s, &r, SDL_MapRGB(s->format, c.r, c.g, c.b));
            }
        }
    }
    if (!s || SDL_SaveBMP(s, path.c_str()) != 0) {
        throw std::runtime_error("cannot write " + path);
    }
    SDL_FreeSurface(s);
}

int make_set(const test_support::TempDir& dir, const std::string& set_dir,
             const std::vector<FrameDef>& frames, CSpriteBase& base) {
    std::string info = "FILES: " + std::to_string(frames.size()) + "\n";
    for (size_t i = 0; i < frames.size(); ++i) {
        std::string name = "f" + std::to_string(i) + ".bmp";
        info += name + " " + std::to_string(frames[i].pause) + " " + frames[i].key + "\n";
        dir.write(set_dir + "/" + name, "");
        write_solid_bmp(dir.path() + "/" + set_dir + "/" + name, frames[i].w, frames[i].h,
                        frames[i].colour);
    }
    dir.write(set_dir + "/info", info);
    return base.init(set_dir.c_str());
}

} // namespace engine_test

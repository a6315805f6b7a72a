#include "engine/collide.h"

#include "engine/blit.h"
#include "engine/display.h"
#include "engine/picture.h"

int Sprite_Collide(CSprite& s1, CSprite& s2) {
    // A sprite without a first frame (its pictures never loaded) has no box and hits nothing.
    // Each size is asked for once: the hit tests of a full frame make some two hundred calls.
    const int w1 = s1.getw(), h1 = s1.geth(), w2 = s2.getw(), h2 = s2.geth();
    if (w1 <= 0 || h1 <= 0 || w2 <= 0 || h2 <= 0) {
        return 0;
    }
    float s1_x1 = s1.getx();
    float s1_x2 = s1.getx() + w1;
    float s1_y1 = s1.gety();
    float s1_y2 = s1.gety() + h1;
    float s2_x1 = s2.getx();
    float s2_x2 = s2.getx() + w2;
    float s2_y1 = s2.gety();
    float s2_y2 = s2.gety() + h2;

    // Strict comparisons: boxes that only touch do not collide.
    bool left_in = s2_x1 < s1_x1 && s1_x1 < s2_x2;
    bool right_in = s2_x1 < s1_x2 && s1_x2 < s2_x2;
    bool top_in = s2_y1 < s1_y1 && s1_y1 < s2_y2;
    bool bottom_in = s2_y1 < s1_y2 && s1_y2 < s2_y2;
    return ((left_in || right_in) && (top_in || bottom_in)) ? 1 : 0;
}

namespace {

Sint16 pin16(int v) {
    return static_cast<Sint16>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

Uint16 pin_size(int v) {
    return static_cast<Uint16>(v < 0 ? 0 : v > 65535 ? 65535 : v);
}

} // namespace

void fontDrawIMG(SDL_Surface* screen, SDL_Surface* img, int x, int y, int w, int h, int x2,
                 int y2) {
    if (!screen || !img) {
        return;
    }
    SDL_Rect src;
    src.x = pin16(x2);
    src.y = pin16(y2);
    src.w = pin_size(w);
    src.h = pin_size(h);
    blit_at(img, &src, screen, x, y);
}

void DrawIMG(SDL_Surface* img, int x, int y) {
    if (!screen || !img) {
        return;
    }
    blit_at(img, nullptr, screen, x, y);
}

void DrawIMG(SDL_Surface* img, int x, int y, int w, int h, int x2, int y2) {
    fontDrawIMG(screen, img, x, y, w, h, x2, y2);
}

SDL_Surface* ImageLoad(const char* file) {
    return load_display_picture(file); // no colour key
}

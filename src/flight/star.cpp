#include "flight/star.h"

#include <cstdlib>

star farstar[kStarsPerLayer], closestar[kStarsPerLayer];
CSpriteBase fstarbase, cstarbase;
CSprite fstar[kStarsPerLayer], cstar[kStarsPerLayer];

namespace {

// The stars live on a fixed 800 x 600 field, whatever the display size.
constexpr int kFieldW = 800;
constexpr int kFieldH = 600;

} // namespace

// Each routine draws its random numbers in the order x, y, speed, so a fixed seed gives the same
// sky every time.
void setfarstar(star& s) {
    s.x = std::rand() % kFieldW;
    s.y = std::rand() % kFieldH;
    s.speed = std::rand() % 2 + 1;
}

void setclosestar(star& s) {
    s.x = std::rand() % kFieldW;
    s.y = std::rand() % kFieldH;
    s.speed = std::rand() % 5 + 1;
}

void resetfarstar(star& s) {
    s.x = std::rand() % kFieldW;
    s.y = 0;
    s.speed = std::rand() % 2 + 1;
}

void resetclosestar(star& s) {
    s.x = std::rand() % kFieldW;
    s.y = 0;
    s.speed = std::rand() % 5 + 1;
}

void star_fall_step() {
    for (int i = 0; i < kStarsPerLayer; ++i) {
        closestar[i].y += closestar[i].speed;
        farstar[i].y += farstar[i].speed;
        if (closestar[i].y > kFieldH) {
            resetclosestar(closestar[i]);
        }
        if (farstar[i].y > kFieldH) {
            resetfarstar(farstar[i]);
        }
        fstar[i].set(static_cast<float>(farstar[i].x), static_cast<float>(farstar[i].y));
        fstar[i].draw();
    }
}

void draw_close_stars() {
    for (int i = 0; i < kStarsPerLayer; ++i) {
        cstar[i].set(static_cast<float>(closestar[i].x), static_cast<float>(closestar[i].y));
        cstar[i].draw();
    }
}

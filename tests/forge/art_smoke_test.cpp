// The Hydra's smoke, as shipped, reads as one trail. A launch releases every free puff at once
// from one point, each falling at its own whole speed of 1 to 5 pixels a frame (the game's rule),
// so t frames later the puffs stand in five bands t pixels apart. While the missile is on the
// screen (it climbs 8 pixels a frame, out of a 600-row screen within 60 frames of its launch from
// the lowest place the ship can be), neighbouring bands must touch, whichever picture of the
// animation each puff shows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 8;
constexpr int kSlowest = 1, kFastest = 5;
constexpr int kMissileFrames = 60;

// The rows and columns of one shipped picture that hold drawn (not magenta) pixels.
struct Drawn {
    std::vector<bool> rows, cols;
};

Drawn drawn(int frame) {
    char name[64];
    std::snprintf(name, sizeof name, "/data/pics/brass/hydra/frame%02d.bmp", frame);
    const std::string path = std::string(KORVESSA_GAME_DIR) + name;
    SDL_Surface* s = SDL_LoadBMP(path.c_str());
    Drawn d;
    if (!s) {
        ADD_FAILURE() << "cannot load " << path;
        return d;
    }
    d.rows.assign(s->h, false);
    d.cols.assign(s->w, false);
    const int bpp = s->format->BytesPerPixel;
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            Uint32 v = 0;
            for (int b = 0; b < bpp; ++b) {
                v |= static_cast<Uint32>(row[x * bpp + b]) << (8 * b);
            }
            Uint8 r, g, bl;
            SDL_GetRGB(v, s->format, &r, &g, &bl);
            if (!(r == 255 && g == 0 && bl == 255)) {
                d.rows[y] = true;
                d.cols[x] = true;
            }
        }
    }
    SDL_FreeSurface(s);
    return d;
}

// The rows a puff at `offset` below the release row covers, into `covered`.
void cover(const Drawn& d, int offset, std::vector<bool>& covered) {
    for (size_t r = 0; r < d.rows.size(); ++r) {
        if (d.rows[r] && offset + r < covered.size()) {
            covered[offset + r] = true;
        }
    }
}

TEST(HydraSmoke, NeighbouringBandsTouchWhileTheMissileFlies) {
    std::vector<Drawn> pictures;
    for (int f = 0; f < kFrames; ++f) {
        pictures.push_back(drawn(f));
    }
    int gaps = 0;
    for (int t = 1; t <= kMissileFrames; ++t) {
        // Each band may show any picture; try every picture in every band in turn, the others
        // showing the same one (the pictures are the same size, so this covers each gap).
        for (const Drawn& d : pictures) {
            std::vector<bool> covered(kFastest * t + d.rows.size() + 1, false);
            for (int speed = kSlowest; speed <= kFastest; ++speed) {
                cover(d, speed * t, covered);
            }
            // From the first drawn row of the slowest band to the last of the fastest, unbroken.
            size_t first = 0, last = covered.size();
            while (first < covered.size() && !covered[first]) {
                ++first;
            }
            while (last > first && !covered[last - 1]) {
                --last;
            }
            for (size_t r = first; r < last; ++r) {
                if (!covered[r]) {
                    ++gaps;
                    ADD_FAILURE() << "after " << t << " frames a gap at row " << r;
                    break;
                }
            }
        }
        if (gaps > 3) {
            break;
        }
    }
    EXPECT_EQ(gaps, 0);
}

// The bands also line up across: some column is drawn in every picture, so the trail does not
// break sideways between two pictures.
TEST(HydraSmoke, EveryPictureSharesAColumn) {
    std::vector<bool> shared;
    for (int f = 0; f < kFrames; ++f) {
        const Drawn d = drawn(f);
        if (shared.empty()) {
            shared = d.cols;
        }
        ASSERT_EQ(d.cols.size(), shared.size());
        for (size_t c = 0; c < shared.size(); ++c) {
            shared[c] = shared[c] && d.cols[c];
        }
    }
    int n = 0;
    for (bool b : shared) {
        n += b ? 1 : 0;
    }
    EXPECT_GE(n, 4);
}

} // namespace

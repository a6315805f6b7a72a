// The pictures the forge writes: every frame-set directory the game opens exists with the
// exact name, its "info" agrees with its files, every frame loads through SDL at the size
// the game's placements assume, and no frame shows a fringe of the colour key.
#include "art/cockpit.h"
#include "art/frames.h"
#include "forge.h"
#include "support/support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace {

const std::string kGame = KORVESSA_GAME_DIR;

struct Expected {
    const char* dir;
    int w, h; // 0: any
};

// Every directory the game loads pictures from, with the sizes its placements rely on.
const Expected kSets[] = {
    {"data/pics/player/str", 77, 79},
    {"data/pics/player/tl", 77, 79},
    {"data/pics/player/tr", 77, 79},
    {"data/pics/dmg", 77, 79},
    {"data/pics/bullets/cannon", 7, 0},
    {"data/pics/bullets/hydra", 19, 0},
    {"data/pics/hud/weaps/hydra", 0, 0},
    {"data/pics/hud/weaps/autocannon", 0, 0},
    {"data/pics/hud/weaps/Bushwhacker", 0, 0},
    {"data/pics/hud/weaps/Sonica", 0, 0},
    {"data/pics/bullets/sonica", 800, 600},
    {"data/pics/bullets/bushwhacker", 19, 0},
    {"data/pics/stars/far", 0, 0},
    {"data/pics/stars/close", 0, 0},
    {"data/pics/hud/framework", 800, 600},
    {"data/pics/brass/cannon", 0, 0},
    {"data/pics/brass/hydra", 0, 0},
    {"data/enemy/kam/norm", 0, 0},
    {"data/enemy/kam/die", 0, 0},
    {"data/enemy/kam/hit", 0, 0},
    {"data/menu/title", 554, 0},
    {"data/menu/new", 352, 50},
    {"data/menu/snew", 352, 50},
    {"data/menu/load", 352, 50},
    {"data/menu/sload", 352, 50},
    {"data/menu/option", 352, 50},
    {"data/menu/soption", 352, 50},
    // The last item carries the title menu's key hints below its plate.
    {"data/menu/quit", 352, 86},
    {"data/menu/squit", 352, 86},
    {"data/menu/option screen/header", 554, 0},
    {"data/menu/option screen/mvol", 0, 0},
    {"data/menu/option screen/svol", 0, 0},
    {"data/menu/option screen/back", 0, 0},
};

struct InfoLine {
    std::string name;
    int pause, r, g, b;
};

// Reads an "info" file the way the game does: a "FILES: n" header, then frame lines, with
// comment and blank lines skipped.
bool read_info(const std::string& path, int& count, std::vector<InfoLine>& lines) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || std::sscanf(line.c_str(), "FILES: %d", &count) != 1) {
        return false;
    }
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line[0] == '\r') {
            continue;
        }
        std::istringstream ls(line);
        InfoLine l{};
        if (!(ls >> l.name >> l.pause >> l.r >> l.g >> l.b)) {
            return false;
        }
        lines.push_back(l);
    }
    return true;
}

class SdlVideo : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }
};

uint32_t pixel_at(SDL_Surface* s, int x, int y) {
    const uint8_t* p =
        static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    uint32_t v = 0;
    for (int i = 0; i < s->format->BytesPerPixel; ++i) {
        v |= static_cast<uint32_t>(p[i]) << (8 * i);
    }
    return v;
}

TEST_F(SdlVideo, EverySetLoadsWithMatchingInfoSizesAndNoKeyFringe) {
    for (const Expected& e : kSets) {
        SCOPED_TRACE(e.dir);
        const std::string dir = kGame + "/" + e.dir;
        int count = -1;
        std::vector<InfoLine> lines;
        ASSERT_TRUE(read_info(dir + "/info", count, lines));
        ASSERT_GT(count, 0);
        ASSERT_EQ(static_cast<size_t>(count), lines.size());
        int w0 = 0, h0 = 0;
        for (const InfoLine& l : lines) {
            SCOPED_TRACE(l.name);
            EXPECT_GT(l.pause, 0);
            EXPECT_EQ(l.r, 255);
            EXPECT_EQ(l.g, 0);
            EXPECT_EQ(l.b, 255);
            SDL_Surface* s = SDL_LoadBMP((dir + "/" + l.name).c_str());
            ASSERT_NE(s, nullptr) << SDL_GetError();
            if (w0 == 0) {
                w0 = s->w;
                h0 = s->h;
            }
            // Sprites are placed and hit-tested by their first frame's size.
            EXPECT_EQ(s->w, w0);
            EXPECT_EQ(s->h, h0);
            ASSERT_EQ(s->format->BytesPerPixel, 3);
            SDL_LockSurface(s);
            const uint32_t key = SDL_MapRGB(s->format, 255, 0, 255);
            int keyed = 0, fringe = 0;
            for (int y = 0; y < s->h; ++y) {
                for (int x = 0; x < s->w; ++x) {
                    const uint32_t v = pixel_at(s, x, y);
                    if (v == key) {
                        ++keyed;
                        continue;
                    }
                    uint8_t r, g, b;
                    SDL_GetRGB(v, s->format, &r, &g, &b);
                    if (r > 180 && g < 80 && b > 180) {
                        ++fringe;
                    }
                }
            }
            SDL_UnlockSurface(s);
            EXPECT_EQ(fringe, 0);
            // Every picture has a see-through part and a visible part.
            EXPECT_GT(keyed, 0);
            EXPECT_LT(keyed, s->w * s->h);
            SDL_FreeSurface(s);
        }
        if (e.w) {
            EXPECT_EQ(w0, e.w);
        }
        if (e.h) {
            EXPECT_EQ(h0, e.h);
        }
    }
}

TEST(ArtSets, TheForgeMakesExactlyTheDirectoriesTheGameLoads) {
    std::set<std::string> want, got;
    for (const Expected& e : kSets) {
        want.insert(e.dir);
    }
    for (const forge::art::FrameSet& s : forge::art::build_all_sets()) {
        EXPECT_TRUE(got.insert(s.dir).second) << "twice: " << s.dir;
        EXPECT_EQ(s.frames.size(), s.pauses.size());
    }
    EXPECT_EQ(want, got);
}

TEST(ArtSets, AnimatedSetsHaveTheirFrames) {
    struct Row {
        const char* dir;
        size_t min_frames;
        int min_loop_ms, max_loop_ms;
    };
    const Row rows[] = {
        {"data/pics/player/str", 3, 100, 600}, // engine flicker
        {"data/pics/player/tl", 3, 100, 600},
        {"data/pics/player/tr", 3, 100, 600},
        {"data/pics/dmg", 4, 200, 1200},                // sparks and smoke
        {"data/pics/bullets/hydra", 3, 40, 400},        // exhaust
        {"data/pics/bullets/bushwhacker", 4, 150, 800}, // pulse
        {"data/pics/bullets/sonica", 4, 20, 100},       // shockwave, four frames a use
        {"data/pics/brass/cannon", 6, 150, 800},        // spinning casing
        {"data/pics/brass/hydra", 6, 400, 2000},        // billowing plume
        {"data/pics/stars/far", 4, 300, 2000},          // twinkle
        {"data/pics/stars/close", 4, 300, 2000},
        {"data/enemy/kam/norm", 3, 100, 600},  // thruster
        {"data/enemy/kam/die", 6, 1600, 2200}, // the scraps outlast a wreck's 45 frames at 30/s
        {"data/enemy/kam/hit", 1, 1, 1000},    // one-frame flash
    };
    const std::vector<forge::art::FrameSet> sets = forge::art::build_all_sets();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.dir);
        bool found = false;
        for (const auto& s : sets) {
            if (s.dir != r.dir) {
                continue;
            }
            found = true;
            EXPECT_GE(s.frames.size(), r.min_frames);
            int loop = 0;
            for (int p : s.pauses) {
                loop += p;
            }
            EXPECT_GE(loop, r.min_loop_ms);
            EXPECT_LE(loop, r.max_loop_ms);
            // Consecutive frames differ: the animation shows.
            for (size_t i = 1; i < s.frames.size(); ++i) {
                EXPECT_NE(s.frames[i].rgba, s.frames[i - 1].rgba) << "frame " << i;
            }
        }
        EXPECT_TRUE(found);
    }
}

TEST(ArtSets, HitFlashIsWhite) {
    for (const auto& s : forge::art::build_all_sets()) {
        if (s.dir != "data/enemy/kam/hit") {
            continue;
        }
        ASSERT_EQ(s.frames.size(), 1u);
        const forge::art::KeyedFrame f = forge::art::key_frame(s.frames[0], s.threshold);
        long sum = 0, n = 0;
        for (int y = 0; y < f.h; ++y) {
            for (int x = 0; x < f.w; ++x) {
                if (!f.is_key(x, y)) {
                    const uint8_t* p = &f.rgb[(static_cast<size_t>(y) * f.w + x) * 3];
                    sum += std::min({p[0], p[1], p[2]});
                    ++n;
                }
            }
        }
        ASSERT_GT(n, 500);
        EXPECT_GT(sum / n, 170);
        return;
    }
    FAIL() << "no hit set";
}

// The keying never blends toward the key: soft edges turn solid (over black) or vanish.
TEST(ArtKeying, ThresholdsCoverageAndPullsColoursAwayFromTheKey) {
    forge::art::Image img;
    img.w = 4;
    img.h = 1;
    // Premultiplied: transparent, faint, half-covered magenta-ish, solid magenta-ish.
    img.rgba = {0, 0, 0, 0, 40, 0, 40, 40, 128, 0, 128, 128, 250, 10, 250, 255};
    const forge::art::KeyedFrame f = forge::art::key_frame(img, 0.4);
    EXPECT_TRUE(f.is_key(0, 0));
    EXPECT_TRUE(f.is_key(1, 0));
    EXPECT_FALSE(f.is_key(2, 0));
    EXPECT_FALSE(f.is_key(3, 0));
    EXPECT_FALSE(forge::art::near_key(f.rgb[9], f.rgb[10], f.rgb[11]));
    EXPECT_EQ(f.rgb[6], 128); // half coverage composited over black, not over the key
}

TEST(ArtBmp, HeaderAndPaddedRowsMatchTheWindowsFormat) {
    forge::art::KeyedFrame f;
    f.w = 3;
    f.h = 2;
    f.rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    const std::vector<uint8_t> b = forge::art::encode_bmp(f);
    ASSERT_EQ(b.size(), 54u + 2 * 12);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(b[28], 24); // bits per pixel
    // Bottom row first, stored blue, green, red, padded to 4 bytes.
    EXPECT_EQ(b[54], 12);
    EXPECT_EQ(b[55], 11);
    EXPECT_EQ(b[56], 10);
    EXPECT_EQ(b[63], 0);
    EXPECT_EQ(b[66], 3);
}

std::vector<uint8_t> slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

void collect(const std::string& root, const std::string& rel, std::vector<std::string>& out) {
    for (const Expected& e : kSets) {
        int count = 0;
        std::vector<InfoLine> lines;
        if (read_info(root + "/" + e.dir + "/info", count, lines)) {
            out.push_back(std::string(e.dir) + "/info");
            for (const InfoLine& l : lines) {
                out.push_back(std::string(e.dir) + "/" + l.name);
            }
        }
    }
    (void)rel;
    out.push_back("Framework.ini");
    out.push_back("Hud Collision.ini");
}

TEST(ArtDeterminism, TwoRunsWriteTheSameBytes) {
    test_support::TempDir a(false), b(false);
    ASSERT_TRUE(forge::write_art(a.path()));
    ASSERT_TRUE(forge::write_art(b.path()));
    ASSERT_TRUE(forge::write_contact_sheet(a.path(), a.path() + "/sheet.png"));
    ASSERT_TRUE(forge::write_contact_sheet(b.path(), b.path() + "/sheet.png"));
    std::vector<std::string> files;
    collect(a.path(), "", files);
    files.push_back("sheet.png");
    ASSERT_GT(files.size(), 100u);
    for (const std::string& f : files) {
        const std::vector<uint8_t> x = slurp(a.path() + "/" + f);
        ASSERT_FALSE(x.empty()) << f;
        EXPECT_EQ(x, slurp(b.path() + "/" + f)) << f;
    }
}

} // namespace

namespace {

forge::art::KeyedFrame first_frame(const std::string& dir, size_t index = 0) {
    for (const auto& s : forge::art::build_all_sets()) {
        if (s.dir == dir) {
            return forge::art::key_frame(s.frames.at(index), s.threshold);
        }
    }
    return {};
}

// The weapons place their shots relative to the ship's corner; the hull has to have its
// barrels, nose tube and tail launcher there.
TEST(ArtShip, HardpointsStandWhereTheShotsStart) {
    const forge::art::KeyedFrame f = first_frame("data/pics/player/str");
    ASSERT_EQ(f.w, 77);
    struct Row {
        const char* what;
        int x, y;
        bool solid;
    };
    const Row rows[] = {
        {"left barrel (tracer at x+23, 7 wide)", 26, 16, true},
        {"right barrel (tracer at x+47, 7 wide)", 50, 16, true},
        {"between left barrel and nose", 32, 16, false},
        {"between right barrel and nose", 44, 16, false},
        {"nose with the Hydra tube (x+29, 19 wide)", 38, 6, true},
        {"tail launcher of the Bushwhacker", 38, 70, true},
        {"corner clear of the frame's braces", 3, 3, false},
        {"wing tip", 74, 59, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(!f.is_key(r.x, r.y), r.solid) << r.what;
    }
}

// A use of the Sonica shows four frames starting with the second, so the front has to
// climb the screen in the order 1, 2, 3, 0.
TEST(ArtShots, SonicaFrontClimbsInTheOrderAUseShowsIt) {
    int top[4];
    for (size_t i = 0; i < 4; ++i) {
        const forge::art::KeyedFrame f = first_frame("data/pics/bullets/sonica", i);
        top[i] = f.h;
        for (int y = 0; y < f.h && top[i] == f.h; ++y) {
            if (!f.is_key(f.w / 2, y)) {
                top[i] = y;
            }
        }
    }
    EXPECT_GT(top[1], top[2]);
    EXPECT_GT(top[2], top[3]);
    EXPECT_GT(top[3], top[0]);
    EXPECT_LT(top[1], 600);
}

} // namespace

/*
 * Writes the flight's frame sets to disk and sets up each flight test: the dummy 800 x 600
 * display, a still sprite clock, a fixed tick count, and input read from one shared Script. SetUp
 * writes the tree before init_sprites loads it, and fails if loading printed anything. hold,
 * press_escape and close_window only change the Script; the frame that pass runs afterwards reads
 * them through scripted_poll and scripted_keys. TearDown unhooks the sources before SDL_Quit.
 */
#include "flight_fixture.h"

#include "app/startup.h"
#include "engine/csprite.h"
#include "flight/star.h"
#include "game/game_state.h"
#include "platform/input.h"
#include "platform/mixer.h"
#include "platform/ticks.h"

#include <stdexcept>
#include <vector>

namespace flight_test {

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

namespace {

const Rgb kKey{255, 0, 255};

void write_picture(const std::string& path, int w, int h, Rgb c) {
    // No alpha mask is given, so the saved BMP holds only the fill colour.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, c.r, c.g, c.b));
    if (SDL_SaveBMP(s, path.c_str()) != 0) {
        throw std::runtime_error("cannot write " + path);
    }
    SDL_FreeSurface(s);
}

// A frame set of one solid frame, keyed on magenta: a magenta frame shows nothing.
void write_set(const test_support::TempDir& dir, const std::string& set, int w, int h, Rgb c) {
    dir.write(set + "/info", "FILES: 1\na.bmp 100 255 0 255\n");
    write_picture(dir.path() + "/" + set + "/a.bmp", w, h, c);
}

} // namespace

void write_flight_tree(const test_support::TempDir& dir) {
    write_set(dir, "data/pics/player/str", kShipSize, kShipSize, kShip);
    write_set(dir, "data/pics/player/tl", kShipSize, kShipSize, kShipLeft);
    write_set(dir, "data/pics/player/tr", kShipSize, kShipSize, kShipRight);
    write_set(dir, "data/pics/dmg", kShipSize, kShipSize, kDamage);
    write_set(dir, "data/pics/bullets/cannon", 4, 8, kCannonShot);
    write_set(dir, "data/pics/bullets/hydra", 6, 12, kHydraShot);
    write_set(dir, "data/pics/bullets/bushwhacker", 6, 6, kBushShot);
    write_set(dir, "data/pics/bullets/sonica", 40, 50, kSonica);
    write_set(dir, "data/pics/stars/far", 3, 3, kFarStar);
    write_set(dir, "data/pics/stars/close", 3, 3, kCloseStar);
    write_set(dir, "data/pics/brass/cannon", 4, 4, kCasing);
    write_set(dir, "data/pics/brass/hydra", 4, 4, kSmoke);
    // The cockpit and the weapon pictures are left to the HUD's own tests: here they show
    // nothing, and the font's glyphs are wholly transparent.
    for (const char* set : {"data/pics/hud/weaps/hydra", "data/pics/hud/weaps/autocannon",
                            "data/pics/hud/weaps/Bushwhacker", "data/pics/hud/weaps/Sonica",
                            "data/pics/hud/framework"}) {
        write_set(dir, set, 1, 1, kKey);
    }
    dir.write("data/font/font.ini", "256");
    dir.write("data/font/font.raw", std::string(256 * 256, '\0'));
    dir.write("data/font/font.dat", std::string(256, '\x07'));
}

namespace {

// Hands out one queued event per call and returns 0 once the queue is empty, so a frame sees the
// events in the order the test pushed them.
int scripted_poll(SDL_Event* event) {
    Script& s = script();
    if (s.events.empty()) {
        return 0;
    }
    *event = s.events.front();
    s.events.pop_front();
    return 1;
}

// Each call adds one to key_reads, so a test can count input steps. The same array is returned
// each time, so keys set by hold stay held across passes until they are released.
Uint8* scripted_keys() {
    script().key_reads += 1;
    return script().keys;
}

const InputSource kScripted = {scripted_poll, scripted_keys};

// Every tick read gives the same value, so the difference between any two reads is zero.
uint32_t fixed_ticks() {
    return 12345;
}

// With the sprite clock stopped at 0, every set shows its first frame.
uint32_t still_clock() {
    return 0;
}

} // namespace

Script& script() {
    // There is a single Script for the whole test program. SetUp does not clear it, so keys held
    // and events still queued carry over into the next test.
    static Script s;
    return s;
}

FSOUND_SAMPLE* test_sample() {
    static FSOUND_SAMPLE sample{32000, 1, 32000, std::vector<float>(32000, 0.25f)};
    return &sample;
}

int busy_channels() {
    int n = 0;
    // Only channels 0 to 63 are counted.
    for (int channel = 0; channel < 64; ++channel) {
        n += FSOUND_IsPlaying(channel) ? 1 : 0;
    }
    return n;
}

void FlightTest::SetUp() {
    write_flight_tree(dir);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // pixel() reads 4 bytes per pixel, which depends on this 32-bit mode.
    screen = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    set_sprite_clock_for_tests(still_clock);
    set_tick_source(fixed_ticks);
    set_input_source(&kScripted);
    // Anything init_sprites prints while loading is captured, and any such output fails the check
    // below.
    testing::internal::CaptureStdout();
    init_sprites();
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_EQ(said, "") << "every frame set of the test tree loads";
}

void FlightTest::TearDown() {
    set_input_source(nullptr);
    set_tick_source(nullptr);
    set_sprite_clock_for_tests(nullptr);
    SDL_Quit();
}

void FlightTest::hold(std::initializer_list<SDLKey> keys) {
    // The keys are cleared first, so earlier holds are dropped and hold({}) behaves like
    // release_all.
    release_all();
    for (SDLKey k : keys) {
        script().keys[k] = 1;
    }
}

void FlightTest::release_all() {
    for (Uint8& k : script().keys) {
        k = 0;
    }
}

void FlightTest::press_escape() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    script().events.push_back(e);
}

void FlightTest::close_window() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    script().events.push_back(e);
}

bool FlightTest::pass() {
    return run_flight_frame();
}

void FlightTest::passes(int n) {
    for (int i = 0; i < n; ++i) {
        pass();
    }
}

void FlightTest::park_stars() {
    for (int i = 0; i < kStarsPerLayer; ++i) {
        // For example, i = 2 puts a far star at (790, 40) and a close star at (790, 340).
        farstar[i] = star{790, 20 * i, 1};
        closestar[i] = star{790, 320 + 10 * i, 1};
    }
}

void FlightTest::place_ship(float sx, float sy) {
    x = sx;
    y = sy;
    player.set(sx, sy);
    playertl.set(sx, sy);
    playertr.set(sx, sy);
    pfmode = 1;
}

Rgb FlightTest::pixel(int px, int py) const {
    SDL_LockSurface(screen);
    // The byte offset is py * pitch + px * 4. With a pitch of 3200, the pixel (10, 2) starts at
    // byte 6440.
    const Uint32 v = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(screen->pixels) +
                                                      py * screen->pitch + px * 4);
    SDL_UnlockSurface(screen);
    Rgb c{};
    // The raw value is decoded through the screen's own format, so the channel order does not
    // matter here.
    SDL_GetRGB(v, screen->format, &c.r, &c.g, &c.b);
    return c;
}

} // namespace flight_test

// The pad through the input seam: scripted pad readings (and SDL joystick events) in, the key
// snapshot and the key events the game takes out, frame by frame, as the menu and the flight read
// them.
#include "platform/input.h"
#include "platform/joystick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr Uint32 kA = 1u << 0, kY = 1u << 3, kRightShoulder = 1u << 5, kStart = 1u << 7;

struct Frame {
    PadScreen screen;
    bool present;
    Sint16 x, y;
    Uint8 hat;
    Uint32 buttons;
    std::vector<SDLKey> held;                     // every key held in the snapshot, ascending
    std::vector<std::pair<Uint8, SDLKey>> events; // in the order the game takes them
    std::vector<Uint8> sdl_button_events = {};    // joystick button events queued before the frame
};

struct PadCase {
    const char* name;
    std::vector<Frame> frames;
};

void PrintTo(const PadCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr PadScreen kMenu = PadScreen::kMenu, kOptions = PadScreen::kOptions,
                    kFlight = PadScreen::kFlight;
constexpr Uint8 kDown = SDL_KEYDOWN, kUp = SDL_KEYUP;

PadState reading;
bool read_scripted(PadState* state) {
    *state = reading;
    return reading.present;
}
const PadSource kScripted = {read_scripted};

class PadThroughTheSeam : public ::testing::TestWithParam<PadCase> {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_NE(SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE), nullptr) << SDL_GetError();
        pad_reset();
        set_pad_mapping(default_pad_mapping());
        set_pad_source(&kScripted);
    }
    void TearDown() override {
        set_pad_source(nullptr);
        pad_reset();
        SDL_Quit();
    }
};

void push_joystick_button(Uint8 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.jbutton.type = type;
    e.jbutton.which = 0;
    e.jbutton.button = button;
    e.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

TEST_P(PadThroughTheSeam, GivesTheKeysOfItsTable) {
    int number = 0;
    for (const Frame& f : GetParam().frames) {
        ++number;
        for (Uint8 button : f.sdl_button_events) {
            push_joystick_button(SDL_JOYBUTTONDOWN, button);
            push_joystick_button(SDL_JOYBUTTONUP, button);
        }
        reading = PadState{};
        reading.present = f.present;
        reading.axes[0] = f.x;
        reading.axes[1] = f.y;
        reading.hat = f.hat;
        reading.buttons = f.buttons;

        set_pad_screen(f.screen);
        std::vector<std::pair<Uint8, SDLKey>> events;
        SDL_Event e;
        for (int guard = 0; guard < 100 && input_poll_event(&e); ++guard) {
            ASSERT_FALSE(e.type >= SDL_JOYAXISMOTION && e.type <= SDL_JOYBUTTONUP)
                << "frame " << number << ": a joystick event reached the game";
            if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
                events.emplace_back(e.type, e.key.keysym.sym);
            }
        }
        const Uint8* keys = input_key_state();
        std::vector<SDLKey> held;
        for (int k = 0; k < SDLK_LAST; ++k) {
            if (keys[k]) {
                held.push_back(static_cast<SDLKey>(k));
            }
        }
        EXPECT_EQ(held, f.held) << "frame " << number;
        EXPECT_EQ(events, f.events) << "frame " << number;
    }
}

// SDLKey codes ascend: Space < digits < Up < Down < Right < Left < F2 < Left Shift.
const PadCase kCases[] = {
    {"AtRestInsideTheDeadZone",
     {{kFlight, true, 5000, -5000, 0, 0, {}, {}}, // 7071 from the centre: inside 8000
      {kFlight, true, 8000, 0, 0, 0, {}, {}},     // on the edge: still at rest
      {kFlight, true, 0, 8001, 0, 0, {SDLK_DOWN}, {{kDown, SDLK_DOWN}}}}},
    {"TheDeadZoneIsARoundOne",
     // 6000 on each axis is within the dead zone on each, but 8485 from the centre: a diagonal.
     {{kFlight,
       true,
       6000,
       -6000,
       0,
       0,
       {SDLK_UP, SDLK_RIGHT},
       {{kDown, SDLK_UP}, {kDown, SDLK_RIGHT}}}}},
    {"NearlyAlongAnAxisIsOneArrowAndAFullPushBoosts",
     // 9000 is less than 0.414 of 30000: right alone; 31321 from the centre is a full push.
     {{kFlight,
       true,
       30000,
       9000,
       0,
       0,
       {SDLK_RIGHT, SDLK_LSHIFT},
       {{kDown, SDLK_RIGHT}, {kDown, SDLK_LSHIFT}}},
      // Just short of the full push: the boost is let go, the arrow stays.
      {kFlight, true, 29000, 0, 0, 0, {SDLK_RIGHT}, {{kUp, SDLK_LSHIFT}}},
      // The same nearly along the other axis: down alone.
      {kFlight,
       true,
       -9000,
       30000,
       0,
       0,
       {SDLK_DOWN, SDLK_LSHIFT},
       {{kUp, SDLK_RIGHT}, {kDown, SDLK_DOWN}, {kDown, SDLK_LSHIFT}}},
      // Exactly the full push away is pushed fully.
      {kFlight,
       true,
       0,
       -30000,
       0,
       0,
       {SDLK_UP, SDLK_LSHIFT},
       {{kUp, SDLK_DOWN}, {kDown, SDLK_UP}}}}},
    {"ADiagonalPushedFullyIsTwoArrowsAndTheBoost",
     {{kFlight,
       true,
       -23000,
       -23000,
       0,
       0,
       {SDLK_UP, SDLK_LEFT, SDLK_LSHIFT},
       {{kDown, SDLK_UP}, {kDown, SDLK_LEFT}, {kDown, SDLK_LSHIFT}}}}},
    {"TheHatSteersToo",
     {{kFlight,
       true,
       0,
       0,
       SDL_HAT_DOWN | SDL_HAT_LEFT,
       0,
       {SDLK_DOWN, SDLK_LEFT},
       {{kDown, SDLK_DOWN}, {kDown, SDLK_LEFT}}},
      // The stick joins in on the same arrow: nothing new; the hat goes, the stick still holds.
      {kFlight, true, 0, 20000, SDL_HAT_DOWN, 0, {SDLK_DOWN}, {{kUp, SDLK_LEFT}}},
      {kFlight, true, 0, 20000, SDL_HAT_CENTERED, 0, {SDLK_DOWN}, {}},
      {kFlight, true, 0, 0, SDL_HAT_CENTERED, 0, {}, {{kUp, SDLK_DOWN}}}}},
    {"AButtonHeldAcrossFramesIsOneKeyDown",
     {{kFlight, true, 0, 0, 0, kA, {SDLK_SPACE}, {{kDown, SDLK_SPACE}}},
      {kFlight, true, 0, 0, 0, kA, {SDLK_SPACE}, {}},
      {kFlight, true, 0, 0, 0, kA | kY, {SDLK_SPACE, SDLK_2}, {{kDown, SDLK_2}}},
      {kFlight, true, 0, 0, 0, 0, {}, {{kUp, SDLK_SPACE}, {kUp, SDLK_2}}}}},
    {"APadRemovedLetsGoOfEverythingItHeld",
     {{kFlight,
       true,
       32767,
       0,
       SDL_HAT_UP,
       kA | kRightShoulder,
       {SDLK_SPACE, SDLK_UP, SDLK_RIGHT, SDLK_LSHIFT},
       {{kDown, SDLK_SPACE}, {kDown, SDLK_UP}, {kDown, SDLK_RIGHT}, {kDown, SDLK_LSHIFT}}},
      // Unplugged: whatever the last reading said, nothing is held any more.
      {kFlight,
       false,
       32767,
       0,
       SDL_HAT_UP,
       kA | kRightShoulder,
       {},
       {{kUp, SDLK_SPACE}, {kUp, SDLK_UP}, {kUp, SDLK_RIGHT}, {kUp, SDLK_LSHIFT}}},
      {kFlight, false, 0, 0, 0, 0, {}, {}},
      // Plugged in again with A held: it fires again.
      {kFlight, true, 0, 0, 0, kA, {SDLK_SPACE}, {{kDown, SDLK_SPACE}}}}},
    {"StartIsF2InFlightAndEnterInTheMenuButNotBothAtOnce",
     {{kFlight, true, 0, 0, 0, kStart, {SDLK_F2}, {{kDown, SDLK_F2}}},
      // The menu comes up with Start still held: it is not Enter there until let go.
      {kMenu, true, 0, 0, 0, kStart, {}, {{kUp, SDLK_F2}}},
      {kMenu, true, 0, 0, 0, kStart, {}, {}},
      {kMenu, true, 0, 0, 0, 0, {}, {}},
      {kMenu, true, 0, 0, 0, kStart, {SDLK_RETURN}, {{kDown, SDLK_RETURN}}}}},
    {"AHeldStickWaitsToo",
     {{kMenu,
       true,
       0,
       32767,
       0,
       kA,
       {SDLK_RETURN, SDLK_DOWN},
       {{kDown, SDLK_RETURN}, {kDown, SDLK_DOWN}}},
      // Into the flight: neither fires nor dives until let go; the hat, pressed now, acts.
      {kFlight,
       true,
       0,
       32767,
       SDL_HAT_UP,
       kA,
       {SDLK_UP},
       {{kUp, SDLK_RETURN}, {kUp, SDLK_DOWN}, {kDown, SDLK_UP}}},
      {kFlight, true, 0, 0, 0, kA, {}, {{kUp, SDLK_UP}}},
      {kFlight,
       true,
       0,
       32767,
       0,
       kA,
       {SDLK_DOWN, SDLK_LSHIFT},
       {{kDown, SDLK_DOWN}, {kDown, SDLK_LSHIFT}}}}},
    {"TheMenuHasNoBoostAndTheFlightsWeaponButtonsDoNothingThere",
     {{kMenu, true, 0, -32767, 0, kY | kRightShoulder, {SDLK_UP}, {{kDown, SDLK_UP}}}}},
    {"OnTheOptionsScreenTheStickMovesTheVolumes",
     {{kOptions, true, 0, -20000, 0, 0, {SDLK_KP_PLUS}, {{kDown, SDLK_KP_PLUS}}},
      {kOptions, true, 0, 0, 0, 0, {}, {{kUp, SDLK_KP_PLUS}}},
      {kOptions, true, 0, 0, SDL_HAT_DOWN, 0, {SDLK_KP_MINUS}, {{kDown, SDLK_KP_MINUS}}},
      {kOptions, true, -20000, 0, 0, 0, {SDLK_MINUS}, {{kUp, SDLK_KP_MINUS}, {kDown, SDLK_MINUS}}},
      {kOptions,
       true,
       20000,
       0,
       0,
       kA,
       {SDLK_RETURN, SDLK_PLUS},
       {{kUp, SDLK_MINUS}, {kDown, SDLK_RETURN}, {kDown, SDLK_PLUS}}}}},
    {"APressTooShortForAReadingStillCounts",
     {{kFlight, true, 0, 0, 0, 0, {SDLK_3}, {{kDown, SDLK_3}}, {1}},
      {kFlight, true, 0, 0, 0, 0, {}, {{kUp, SDLK_3}}}}},
};

INSTANTIATE_TEST_SUITE_P(PadTable, PadThroughTheSeam, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PadCase>& info) {
                             return std::string(info.param.name);
                         });

// With no pad at all, the snapshot is SDL's own array, untouched, as it always was.
TEST(NoPad, TheSnapshotIsSDLsOwn) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE), nullptr);
    pad_reset();
    SDL_Event e;
    EXPECT_EQ(input_poll_event(&e), 0);
    EXPECT_EQ(input_key_state(), SDL_GetKeyState(nullptr));
    SDL_Quit();
}

// A button mapped to other keys gives those: the mapping is the one the game handed over.
TEST(PadMappingInUse, IsTheOneHandedOver) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE), nullptr);
    pad_reset();
    set_pad_source(&kScripted);
    PadMapping m = default_pad_mapping();
    m.axis_x = 3;
    m.axis_y = 4;
    m.buttons[9] = {SDLK_F1, SDLK_4};
    set_pad_mapping(m);
    set_pad_screen(PadScreen::kFlight);
    reading = PadState{};
    reading.present = true;
    reading.axes[0] = 32767; // no longer the stick
    reading.axes[4] = 32767;
    reading.buttons = 1u << 9;
    SDL_Event e;
    while (input_poll_event(&e)) {
    }
    const Uint8* keys = input_key_state();
    EXPECT_TRUE(keys[SDLK_DOWN]);
    EXPECT_TRUE(keys[SDLK_4]);
    EXPECT_FALSE(keys[SDLK_RIGHT]);
    EXPECT_FALSE(keys[SDLK_F1]);
    set_pad_source(nullptr);
    SDL_Quit();
}

} // namespace

// The pad through the input seam: scripted pad readings (and SDL joystick events) in, the key
// snapshot and the key events the game takes out, frame by frame, as the menu and the flight read
// them, with the game's meaning of each control.
#include "game/pad_settings.h"
#include "platform/input.h"
#include "platform/joystick.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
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
    Uint8 sdl_joystick = 0;                       // the joystick those events come from
};

struct PadCase {
    const char* name;
    std::vector<Frame> frames;
    int full_push = 30000;
    // The pad came with every control at rest, one reading before the table's frames: a control
    // counts only once it has been seen at rest.
    bool came_at_rest = true;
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

void push_joystick_button(Uint8 type, Uint8 button, Uint8 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.jbutton.type = type;
    e.jbutton.which = which;
    e.jbutton.button = button;
    e.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

// One frame of input as the menu or the flight takes it: the events, then the key snapshot.
const Uint8* input_frame(PadScreen screen) {
    set_pad_screen(screen);
    SDL_Event e;
    while (input_poll_event(&e)) {
    }
    return input_key_state();
}

TEST_P(PadThroughTheSeam, GivesTheKeysOfItsTable) {
    PadMapping m = default_pad_mapping();
    m.full_push = GetParam().full_push;
    set_pad_mapping(m);
    if (GetParam().came_at_rest) {
        reading = PadState{};
        reading.present = true;
        input_frame(GetParam().frames.front().screen);
    }
    int number = 0;
    for (const Frame& f : GetParam().frames) {
        ++number;
        for (Uint8 button : f.sdl_button_events) {
            push_joystick_button(SDL_JOYBUTTONDOWN, button, f.sdl_joystick);
            push_joystick_button(SDL_JOYBUTTONUP, button, f.sdl_joystick);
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
      // Plugged in again with A held: a pad just come counts a control once it was at rest.
      {kFlight, true, 0, 0, 0, kA, {}, {}},
      {kFlight, true, 0, 0, 0, 0, {}, {}},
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
    {"AnotherJoysticksButtonsAreNotThePads",
     {{kFlight, true, 0, 0, 0, 0, {}, {}, {2}, 1},
      {kFlight, true, 0, 0, 0, 0, {}, {}, {0, 7}, 2},
      {kMenu, true, 0, 0, 0, 0, {}, {}, {0}, 255},
      {kFlight, true, 0, 0, 0, 0, {SDLK_1}, {{kDown, SDLK_1}}, {2}, 0}}},
    {"EveryAxisAtBothEndsSteersAndBoosts",
     {{kFlight,
       true,
       -32768,
       0,
       0,
       0,
       {SDLK_LEFT, SDLK_LSHIFT},
       {{kDown, SDLK_LEFT}, {kDown, SDLK_LSHIFT}}},
      {kFlight,
       true,
       32767,
       0,
       0,
       0,
       {SDLK_RIGHT, SDLK_LSHIFT},
       {{kUp, SDLK_LEFT}, {kDown, SDLK_RIGHT}}},
      {kFlight,
       true,
       0,
       -32768,
       0,
       0,
       {SDLK_UP, SDLK_LSHIFT},
       {{kUp, SDLK_RIGHT}, {kDown, SDLK_UP}}},
      {kFlight,
       true,
       0,
       32767,
       0,
       0,
       {SDLK_DOWN, SDLK_LSHIFT},
       {{kUp, SDLK_UP}, {kDown, SDLK_DOWN}}},
      // On the menu both ends of the down axis walk the cursor; there is no boost.
      {kMenu, true, 0, 0, 0, 0, {}, {{kUp, SDLK_DOWN}, {kUp, SDLK_LSHIFT}}},
      {kMenu, true, 0, -32768, 0, 0, {SDLK_UP}, {{kDown, SDLK_UP}}},
      {kMenu, true, 0, 32767, 0, 0, {SDLK_DOWN}, {{kUp, SDLK_UP}, {kDown, SDLK_DOWN}}},
      // And on the options screen each end is its own volume key.
      {kOptions, true, 0, 0, 0, 0, {}, {{kUp, SDLK_DOWN}}},
      {kOptions, true, -32768, 0, 0, 0, {SDLK_MINUS}, {{kDown, SDLK_MINUS}}},
      {kOptions, true, 32767, 0, 0, 0, {SDLK_PLUS}, {{kUp, SDLK_MINUS}, {kDown, SDLK_PLUS}}},
      {kOptions, true, 0, -32768, 0, 0, {SDLK_KP_PLUS}, {{kUp, SDLK_PLUS}, {kDown, SDLK_KP_PLUS}}},
      {kOptions,
       true,
       0,
       32767,
       0,
       0,
       {SDLK_KP_MINUS},
       {{kUp, SDLK_KP_PLUS}, {kDown, SDLK_KP_MINUS}}}}},
    {"AFullPushOf32768NeverBoosts",
     {{kFlight, true, -32768, 0, 0, 0, {SDLK_LEFT}, {{kDown, SDLK_LEFT}}},
      {kFlight, true, 0, -32768, 0, 0, {SDLK_UP}, {{kUp, SDLK_LEFT}, {kDown, SDLK_UP}}},
      {kFlight, true, -32768, -32768, 0, 0, {SDLK_UP, SDLK_LEFT}, {{kDown, SDLK_LEFT}}},
      {kFlight,
       true,
       32767,
       32767,
       0,
       0,
       {SDLK_DOWN, SDLK_RIGHT},
       {{kUp, SDLK_UP}, {kUp, SDLK_LEFT}, {kDown, SDLK_DOWN}, {kDown, SDLK_RIGHT}}},
      {kFlight, true, 32767, 0, 0, 0, {SDLK_RIGHT}, {{kUp, SDLK_DOWN}}}},
     32768},
    {"AFullPushOf32767BoostsAtEitherEndOnly",
     {{kFlight, true, 32766, 0, 0, 0, {SDLK_RIGHT}, {{kDown, SDLK_RIGHT}}},
      {kFlight, true, 32767, 0, 0, 0, {SDLK_RIGHT, SDLK_LSHIFT}, {{kDown, SDLK_LSHIFT}}},
      {kFlight,
       true,
       -32768,
       0,
       0,
       0,
       {SDLK_LEFT, SDLK_LSHIFT},
       {{kUp, SDLK_RIGHT}, {kDown, SDLK_LEFT}}}},
     32767},
    // A pedal, a throttle or a stick whose axis rests at one end, a hat and a button held from
    // the moment the pad came: nothing on any screen, however long, while the rest still works.
    {"ControlsNeverSeenAtRestHoldNothingOnAnyScreen",
     {{kMenu, true, 0, 32767, SDL_HAT_LEFT, kY, {}, {}},
      {kMenu, true, 0, 32767, SDL_HAT_LEFT, kY, {}, {}},
      {kOptions, true, 0, 32767, SDL_HAT_LEFT, kY, {}, {}},
      {kFlight, true, 0, 32767, SDL_HAT_LEFT, kY, {}, {}},
      {kMenu, true, 0, 32767, SDL_HAT_LEFT, kY, {}, {}},
      // A button pressed since counts at once.
      {kMenu, true, 0, 32767, SDL_HAT_LEFT, kY | kA, {SDLK_RETURN}, {{kDown, SDLK_RETURN}}},
      // The axis comes to rest: from then on it counts, the hat and the button still do not.
      {kFlight, true, 0, 0, SDL_HAT_LEFT, kY, {}, {{kUp, SDLK_RETURN}}},
      {kFlight,
       true,
       0,
       32767,
       SDL_HAT_LEFT,
       kY,
       {SDLK_DOWN, SDLK_LSHIFT},
       {{kDown, SDLK_DOWN}, {kDown, SDLK_LSHIFT}}}},
     30000,
     false},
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
    reading = PadState{};
    reading.present = true;
    input_frame(PadScreen::kFlight);
    reading.axes[0] = 32767; // no longer the stick
    reading.axes[4] = 32767;
    reading.buttons = 1u << 9;
    const Uint8* keys = input_frame(PadScreen::kFlight);
    EXPECT_TRUE(keys[SDLK_DOWN]);
    EXPECT_TRUE(keys[SDLK_4]);
    EXPECT_FALSE(keys[SDLK_RIGHT]);
    EXPECT_FALSE(keys[SDLK_F1]);
    set_pad_source(nullptr);
    set_pad_mapping(default_pad_mapping());
    SDL_Quit();
}

// ---- the README's table, under every numbering the game reads --------------------------------

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(' ');
    const size_t e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

std::vector<std::string> cells_of(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line.substr(1));
    std::string cell;
    while (std::getline(in, cell, '|')) {
        cells.push_back(trim(cell));
    }
    return cells;
}

// The key a cell of the table names after "as": "fire, as Space" is Space; no "as", no key.
SDLKey key_named_in(const std::string& cell) {
    const size_t at = cell.rfind("as ");
    if (at == std::string::npos) {
        return SDLK_UNKNOWN;
    }
    static const std::map<std::string, SDLKey> kNames = {
        {"Space", SDLK_SPACE}, {"Enter", SDLK_RETURN}, {"Left Shift", SDLK_LSHIFT},
        {"F2", SDLK_F2},       {"1", SDLK_1},          {"2", SDLK_2},
        {"3", SDLK_3},         {"4", SDLK_4}};
    const auto found = kNames.find(cell.substr(at + 3));
    return found == kNames.end() ? SDLK_LAST : found->second;
}

struct ReadmePad {
    // A button's name: its key in flight and in the menu.
    std::map<std::string, std::pair<SDLKey, SDLKey>> keys;
    // A button's name: its number in each numbering, in the table's column order.
    std::map<std::string, std::vector<int>> numbers;
    std::vector<std::string> numberings; // the numbering table's column heads
};

ReadmePad read_readme_pad() {
    std::ifstream in(std::string(KORVESSA_SOURCE_DIR) + "/README.md");
    ReadmePad r;
    std::string line;
    enum { kNone, kKeys, kNumbers } table = kNone;
    while (std::getline(in, line)) {
        if (line.rfind("| Pad | In flight | In the menu |", 0) == 0) {
            table = kKeys;
            continue;
        }
        if (line.rfind("| Button |", 0) == 0) {
            table = kNumbers;
            const std::vector<std::string> heads = cells_of(line);
            r.numberings.assign(heads.begin() + 1, heads.end());
            continue;
        }
        if (line.rfind("|", 0) != 0) {
            table = kNone;
            continue;
        }
        if (line.rfind("|---", 0) == 0) {
            continue;
        }
        const std::vector<std::string> c = cells_of(line);
        if (table == kKeys && c.size() >= 3) {
            r.keys[c[0]] = {key_named_in(c[1]), key_named_in(c[2])};
        } else if (table == kNumbers && c.size() >= 2) {
            for (size_t i = 1; i < c.size(); ++i) {
                r.numbers[c[0]].push_back(std::atoi(c[i].c_str()));
            }
        }
    }
    return r;
}

PadNumbering numbering_named(const std::string& head) {
    return head.find("PlayStation") != std::string::npos ? PadNumbering::kPlayStation
                                                         : PadNumbering::kXbox;
}

// The keys held after one button, numbered as the pad numbers it, was pressed on `screen`.
std::vector<SDLKey> keys_of_button(int number, PadNumbering numbering, PadScreen screen) {
    pad_reset();
    reading = PadState{};
    reading.present = true;
    reading.numbering = numbering;
    input_frame(screen);
    reading.buttons = Uint32(1) << number;
    const Uint8* keys = input_frame(screen);
    std::vector<SDLKey> held;
    for (int k = 0; k < SDLK_LAST; ++k) {
        if (keys[k]) {
            held.push_back(static_cast<SDLKey>(k));
        }
    }
    return held;
}

TEST(PadReadmeTable, HoldsUnderEveryNumbering) {
    const ReadmePad readme = read_readme_pad();
    ASSERT_EQ(readme.numberings.size(), 2u) << "the README's button numbers, one column a pad";
    EXPECT_EQ(numbering_named(readme.numberings[0]), PadNumbering::kXbox);
    EXPECT_EQ(numbering_named(readme.numberings[1]), PadNumbering::kPlayStation);
    ASSERT_EQ(readme.numbers.size(), 7u) << "A, B, X, Y, both shoulders and Start";

    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE), nullptr);
    set_pad_source(&kScripted);
    set_pad_mapping(default_pad_mapping());
    for (size_t column = 0; column < readme.numberings.size(); ++column) {
        const PadNumbering numbering = numbering_named(readme.numberings[column]);
        bool named[kPadButtons] = {};
        for (const auto& [button, numbers] : readme.numbers) {
            const auto keys = readme.keys.find(button);
            ASSERT_NE(keys, readme.keys.end()) << button << " is not in the README's key table";
            const int number = numbers[column];
            ASSERT_GE(number, 0);
            ASSERT_LT(number, kPadButtons);
            named[number] = true;
            for (const auto& [screen, key] :
                 {std::make_pair(PadScreen::kFlight, keys->second.first),
                  std::make_pair(PadScreen::kMenu, keys->second.second)}) {
                ASSERT_NE(key, SDLK_LAST) << button << ": a key the test does not know";
                const std::vector<SDLKey> expected =
                    key == SDLK_UNKNOWN ? std::vector<SDLKey>{} : std::vector<SDLKey>{key};
                EXPECT_EQ(keys_of_button(number, numbering, screen), expected)
                    << readme.numberings[column] << ", " << button << " (button " << number
                    << ") on screen " << static_cast<int>(screen);
            }
        }
        // The buttons the table does not name give nothing.
        for (int number = 0; number < kPadButtons; ++number) {
            if (!named[number]) {
                EXPECT_TRUE(keys_of_button(number, numbering, PadScreen::kFlight).empty())
                    << readme.numberings[column] << ", button " << number;
                EXPECT_TRUE(keys_of_button(number, numbering, PadScreen::kMenu).empty())
                    << readme.numberings[column] << ", button " << number;
            }
        }
    }
    set_pad_source(nullptr);
    pad_reset();
    SDL_Quit();
}

// A PlayStation pad is told by its name, as SDL 2 or Linux gives it; every other pad is numbered
// as an Xbox pad is.
TEST(PadNumbering, IsToldByTheName) {
    const std::pair<const char*, PadNumbering> kNames[] = {
        {"PS4 Controller", PadNumbering::kPlayStation},
        {"PS5 Controller", PadNumbering::kPlayStation},
        {"Sony Interactive Entertainment Wireless Controller", PadNumbering::kPlayStation},
        {"Sony Computer Entertainment Wireless Controller", PadNumbering::kPlayStation},
        {"DualSense Wireless Controller", PadNumbering::kPlayStation},
        {"DUALSHOCK 4 Wireless Controller", PadNumbering::kPlayStation},
        {"Xbox Wireless Controller", PadNumbering::kXbox},
        {"Xbox 360 Controller", PadNumbering::kXbox},
        {"Microsoft X-Box One pad", PadNumbering::kXbox},
        {"Nintendo Switch Pro Controller", PadNumbering::kXbox},
        {"Thrustmaster T.16000M", PadNumbering::kXbox},
        {"", PadNumbering::kXbox},
        {nullptr, PadNumbering::kXbox},
    };
    for (const auto& [name, numbering] : kNames) {
        EXPECT_EQ(pad_numbering_of(name), numbering) << (name ? name : "(no name)");
    }
    // A name longer than the part looked at is read no further than that.
    const std::string long_name = std::string(200, 'x') + " PS4 Controller";
    EXPECT_EQ(pad_numbering_of(long_name.c_str()), PadNumbering::kXbox);
}

// SDL 2 is asked to drive pads through Linux's driver, unless the player said otherwise.
TEST(PadEnvironment, AsksForLinuxsNumberingUnlessThePlayerChose) {
    const char* kHint = "SDL_JOYSTICK_HIDAPI";
    unsetenv(kHint);
    pad_prepare_environment();
    ASSERT_NE(std::getenv(kHint), nullptr);
    EXPECT_STREQ(std::getenv(kHint), "0");
    setenv(kHint, "1", 1);
    pad_prepare_environment();
    EXPECT_STREQ(std::getenv(kHint), "1");
    setenv(kHint, "", 1);
    pad_prepare_environment();
    EXPECT_STREQ(std::getenv(kHint), "");
    unsetenv(kHint);
}

} // namespace

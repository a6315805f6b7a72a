// Recording and playback in one process, on a small game that reads its input the way the menu
// and the flight do: a menu phase that draws (reading the sprite clock) before it takes its
// events and keys, then a flight phase that takes events and keys first, reseeds the generator
// from the tick count and draws. The machine behind the seams is scripted, so the recorded run
// is known and the playback can be compared with it picture by picture.
#include "demo/demo.h"
#include "demo/format.h"
#include "demo/player.h"
#include "demo/recorder.h"
#include "engine/csprite.h"
#include "engine/display.h"
#include "game/game_state.h"
#include "support/support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using test_support::TempDir;

namespace {

// ---- the scripted machine ------------------------------------------------------------------

std::deque<SDL_Event> machine_queue;
Uint8 machine_keys[SDLK_LAST];
uint32_t machine_tick = 0;
uint32_t machine_clock_value = 0;
int machine_clock_reads = 0;

int machine_poll(SDL_Event* e) {
    if (machine_queue.empty()) {
        return 0;
    }
    *e = machine_queue.front();
    machine_queue.pop_front();
    return 1;
}
Uint8* machine_key_state() {
    return machine_keys;
}
uint32_t machine_ticks() {
    // Irregular steps, and a count about to wrap: the file must give back every value exactly.
    machine_tick += 7 + (machine_tick >> 3) % 11;
    return machine_tick;
}
uint32_t machine_clock() {
    // Moves on every third reading, as a millisecond clock does in a busy frame.
    if (++machine_clock_reads % 3 == 0) {
        ++machine_clock_value;
    }
    return machine_clock_value;
}

void push_key(SDLKey sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = 42; // dropped by the recording: the game never reads it
    machine_queue.push_back(e);
}

void push(Uint8 type) {
    SDL_Event e{};
    e.type = type;
    machine_queue.push_back(e);
}

// What the scripted player does in frame `f` of the recorded run.
void play_frame_input(int f) {
    std::fill(std::begin(machine_keys), std::end(machine_keys), 0);
    machine_keys[SDLK_RIGHT] = f % 7 < 4;
    machine_keys[SDLK_UP] = f % 5 == 1;
    machine_keys[SDLK_SPACE] = f > 12 && f < 30;
    if (f == 3) {
        push(SDL_MOUSEMOTION); // never reaches the game
        push_key(SDLK_RETURN);
        push(SDL_KEYUP);
    }
    if (f == 20) {
        push_key(SDLK_2);
        push(SDL_ACTIVEEVENT);
    }
    if (f == 39) {
        push_key(SDLK_ESCAPE);
    }
}

// ---- the small game ------------------------------------------------------------------------

struct Game {
    int frame = 0;
    int x = 40, y = 40;
    int events = 0;
    int last_sym = 0;
    bool done = false;
    int extra_clock_in_frame = -1; // a changed game: one more animated draw in this frame
    CSprite sprite{};
};

CSpriteBase spinner;

void take_input(Game& g) {
    SDL_Event e;
    while (input_poll_event(&e)) {
        ++g.events;
        if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) {
            g.done = true;
        } else if (e.type == SDL_KEYDOWN) {
            g.last_sym = e.key.keysym.sym;
        }
    }
    const Uint8* k = input_key_state();
    g.x += k[SDLK_RIGHT] ? 3 : 0;
    g.y -= k[SDLK_UP] ? 2 : 0;
    if (k[SDLK_SPACE]) {
        g.y += 1;
    }
    // The ship and its shots are kept in the game's shared state too, which the end of a demo
    // notes and a playback is checked against.
    ::x = static_cast<float>(g.x);
    ::y = static_cast<float>(g.y);
    tfired[0] += k[SDLK_SPACE] ? 1 : 0;
}

void draw(Game& g) {
    SDL_Rect ship{static_cast<Sint16>(g.x % 150), static_cast<Sint16>(g.y % 110), 8, 8};
    SDL_FillRect(screen, &ship, SDL_MapRGB(screen->format, 200, g.last_sym & 255, g.events * 9));
    g.sprite.set(static_cast<float>(g.frame % 100), 90);
    g.sprite.draw();
    if (g.frame == g.extra_clock_in_frame) {
        g.sprite.draw();
    }
}

void game_frame(Game& g) {
    SDL_FillRect(screen, nullptr, 0);
    if (g.frame < 5) {
        // The menu: draws, then reads.
        draw(g);
        take_input(g);
    } else {
        // The flight: reads, reseeds, draws; stars from the generator.
        take_input(g);
        std::srand(GetTickCount());
        for (int i = 0; i < 6; ++i) {
            SDL_Rect star{static_cast<Sint16>(std::rand() % 160),
                          static_cast<Sint16>(std::rand() % 120), 2, 2};
            SDL_FillRect(screen, &star, SDL_MapRGB(screen->format, 255, 255, 255));
        }
        draw(g);
    }
    ++g.frame;
    present_frame();
}

std::vector<uint64_t> shown;
void keep_hash(SDL_Surface* s) {
    shown.push_back(frame_hash(s));
}

bool end_reached = false;
void note_end() {
    end_reached = true;
}

class DemoSession : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        screen = SDL_SetVideoMode(160, 120, 32, SDL_SWSURFACE);
        ASSERT_NE(screen, nullptr) << SDL_GetError();
        make_spinner();
        machine_tick = 0xffffff00u;
        machine_clock_value = 5000;
        set_demo_end_handler(note_end);
    }
    void TearDown() override {
        demo_uninstall();
        set_demo_end_handler(nullptr);
        SDL_Quit();
    }

    // A three-frame set that animates whenever the clock moves on.
    void make_spinner() {
        std::string info = "FILES: 3\n";
        for (int i = 0; i < 3; ++i) {
            SDL_Surface* s =
                SDL_CreateRGBSurface(SDL_SWSURFACE, 6, 6, 32, 0xff0000, 0xff00, 0xff, 0);
            SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 60 * i, 255 - 60 * i, 90));
            std::string name = "f" + std::to_string(i) + ".bmp";
            dir.write("spin/" + name, "");
            SDL_SaveBMP(s, (dir.path() + "/spin/" + name).c_str());
            SDL_FreeSurface(s);
            info += name + " 0 -1 0 0\n";
        }
        dir.write("spin/info", info);
        ASSERT_EQ(spinner.init("spin"), 0);
    }

    DemoOptions machine() {
        DemoOptions o;
        o.machine_input = {machine_poll, machine_key_state};
        o.machine_ticks = machine_ticks;
        o.machine_clock = machine_clock;
        return o;
    }

    // Runs the game from its start until it stops by itself or the demo ends.
    std::vector<uint64_t> run(const DemoOptions& options, Game& g, bool scripted_player,
                              int* status) {
        std::string error;
        EXPECT_TRUE(demo_install(options, &error)) << error;
        g.sprite = CSprite{};
        g.sprite.init(&spinner, screen);
        ::x = 0;
        ::y = 0;
        tfired[0] = 0;
        shown.clear();
        set_present_hook(keep_hash); // in place of the demo's own: these tests keep the hashes
        end_reached = false;
        demo_begin();
        while (!g.done && !end_reached && g.frame < 500) {
            if (scripted_player) {
                play_frame_input(g.frame);
            }
            game_frame(g);
        }
        *status = demo_finish();
        demo_uninstall();
        return shown;
    }

    TempDir dir;
    std::string path() const { return dir.path() + "/run.kvd"; }
};

TEST_F(DemoSession, PlaybackShowsTheRecordedFramesAgain) {
    DemoOptions rec = machine();
    rec.record = path();
    Game recorded;
    int status = -1;
    ::x = 0; // as every run starts
    ::y = 0;
    tfired[0] = 0;
    const uint64_t start_state = demo_state_hash();
    const std::vector<uint64_t> first = run(rec, recorded, true, &status);
    const uint64_t end_state = demo_state_hash();
    EXPECT_EQ(status, 0);
    ASSERT_EQ(first.size(), 40u);

    Demo demo;
    std::string error;
    ASSERT_TRUE(load_demo(path().c_str(), &demo, &error)) << error;
    EXPECT_EQ(demo.frame_count, 40u);
    EXPECT_EQ(demo.header.width, 160);
    EXPECT_EQ(demo.events.size(), 3u); // Return, 2 and Escape; mouse, key-up and focus are not kept
    EXPECT_EQ(recorded.events, 3);
    // The run moved the shared state, and the demo's end notes where it ended.
    EXPECT_NE(end_state, start_state);
    EXPECT_EQ(demo.final_state, end_state);

    DemoOptions play;
    play.play = path();
    Game replayed;
    const std::vector<uint64_t> second = run(play, replayed, false, &status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(end_reached); // the game stopped by itself, by Escape, as it did
    EXPECT_EQ(second, first);
    EXPECT_EQ(demo_state_hash(), end_state) << "the playback ended in the recorded state";
    EXPECT_EQ(replayed.x, recorded.x);
    EXPECT_EQ(replayed.last_sym, SDLK_2);
    // The machine was not touched: nothing came from it but the demo.
    EXPECT_TRUE(machine_queue.empty());
}

// The highest display mode (1280 wide) is recorded as it is and plays back in it.
TEST_F(DemoSession, ARecordingInTheHighestDisplayModePlaysBack) {
    cur_res = 5;
    DemoOptions rec = machine();
    rec.record = path();
    Game recorded;
    int status = -1;
    const std::vector<uint64_t> first = run(rec, recorded, true, &status);
    EXPECT_EQ(status, 0);
    Demo demo;
    std::string error;
    ASSERT_TRUE(load_demo(path().c_str(), &demo, &error)) << error;
    EXPECT_EQ(demo.header.cur_res, 5);

    DemoOptions play;
    play.play = path();
    Game replayed;
    testing::internal::CaptureStderr();
    const std::vector<uint64_t> second = run(play, replayed, false, &status);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(second, first);
}

TEST_F(DemoSession, ARunThatReadsTheClockDifferentlyIsOutOfStep) {
    DemoOptions rec = machine();
    rec.record = path();
    Game recorded;
    int status = -1;
    run(rec, recorded, true, &status);

    DemoOptions play;
    play.play = path();
    Game changed;
    changed.extra_clock_in_frame = 17;
    testing::internal::CaptureStderr();
    run(play, changed, false, &status);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 3);
    EXPECT_NE(err.find("playback out of step: the game read more sprite clock ticks in frame 19"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST_F(DemoSession, AScriptedDemoRunsOutAndHandsOverToItsEnd) {
    std::vector<uint8_t> bytes;
    DemoHeader h;
    h.width = 160;
    h.height = 120;
    h.flags = kDemoSyntheticTicks;
    bytes.resize(kDemoHeaderSize);
    put_demo_header(h, bytes.data());
    uint8_t item[kDemoMaxItem];
    const uint16_t right[] = {SDLK_RIGHT};
    for (int f = 0; f < 12; ++f) {
        const uint32_t previous = f ? 100 + 16 * (f - 1) : 0;
        bytes.insert(bytes.end(), item,
                     item + put_demo_run(kTagClockRun, previous, 100 + 16 * f, 0, item));
        bytes.insert(bytes.end(), item, item + put_demo_keys(right, 1, item));
    }
    bytes.insert(bytes.end(), item, item + put_demo_end(12, 0, item));
    dir.write("made.kvd", std::string(bytes.begin(), bytes.end()));

    DemoOptions play;
    play.play = dir.path() + "/made.kvd";
    Game g;
    int status = -1;
    const std::vector<uint64_t> frames = run(play, g, false, &status);
    EXPECT_TRUE(end_reached);
    EXPECT_EQ(status, 0);
    // Twelve frames, and the one that asked for a thirteenth: this end handler lets it finish
    // with no keys held (the game's own ends the process there).
    EXPECT_EQ(frames.size(), 13u);
    EXPECT_EQ(g.x, 40 + 12 * 3);
}

std::vector<DemoFrameStats> observed;
void observe(const DemoFrameStats& s) {
    observed.push_back(s);
}

TEST_F(DemoSession, TheFrameObserverTellsMenuFramesFromFlightFrames) {
    set_demo_frame_observer(observe);
    DemoOptions rec = machine();
    rec.record = path();
    std::string error;
    ASSERT_TRUE(demo_install(rec, &error)) << error;
    Game g;
    g.sprite.init(&spinner, screen);
    demo_begin();
    for (int f = 0; f < 8; ++f) {
        play_frame_input(f);
        game_frame(g);
    }
    set_demo_frame_observer(nullptr);
    ASSERT_EQ(observed.size(), 8u);
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(observed[f].frame, f + 1);
        EXPECT_EQ(observed[f].seed_reads, f < 5 ? 0 : 1) << f;
        EXPECT_GE(observed[f].clock_reads, 1) << f;
    }
}

TEST_F(DemoSession, ARecordingEndedByAFatalSignalIsStillComplete) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        DemoOptions rec = machine();
        rec.record = path();
        std::string error;
        if (!demo_install(rec, &error)) {
            _exit(9);
        }
        Game g;
        g.sprite.init(&spinner, screen);
        demo_begin();
        for (int f = 0; f < 9; ++f) {
            play_frame_input(f);
            game_frame(g);
        }
        std::abort();
    }
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(wstatus));
    EXPECT_EQ(WTERMSIG(wstatus), SIGABRT);
    Demo demo;
    std::string error;
    ASSERT_TRUE(load_demo(path().c_str(), &demo, &error)) << error;
    EXPECT_EQ(demo.frame_count, 9u);
    EXPECT_EQ(demo.header.width, 160);
}

TEST_F(DemoSession, AFileThatCannotBeWrittenIsRefusedAtOnce) {
    DemoOptions rec = machine();
    rec.record = dir.path() + "/no/such/dir/run.kvd";
    std::string error;
    EXPECT_FALSE(demo_install(rec, &error));
    EXPECT_EQ(error, rec.record + ": cannot write: No such file or directory");
    EXPECT_FALSE(demo_recording());
}

TEST(FrameHash, CoversEveryVisiblePixelAndNothingElse) {
    SDL_Surface* a = SDL_CreateRGBSurface(SDL_SWSURFACE, 13, 5, 32, 0xff0000, 0xff00, 0xff, 0);
    SDL_Surface* b = SDL_CreateRGBSurface(SDL_SWSURFACE, 13, 5, 32, 0xff0000, 0xff00, 0xff, 0);
    ASSERT_TRUE(a && b);
    SDL_FillRect(a, nullptr, SDL_MapRGB(a->format, 1, 2, 3));
    SDL_FillRect(b, nullptr, SDL_MapRGB(b->format, 1, 2, 3));
    EXPECT_EQ(frame_hash(a), frame_hash(b));
    // The unused byte of a pixel does not count.
    static_cast<Uint32*>(b->pixels)[0] |= 0xff000000u;
    EXPECT_EQ(frame_hash(a), frame_hash(b));
    // The last pixel of the last row does.
    Uint8* last = static_cast<Uint8*>(b->pixels) + 4 * b->pitch + 12 * 4;
    *reinterpret_cast<Uint32*>(last) ^= 1;
    EXPECT_NE(frame_hash(a), frame_hash(b));
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

// ---- the recorder at its frame cap -----------------------------------------------------------

int ends_reached = 0;
void count_end() {
    ++ends_reached;
}

// Plays the whole demo frame by frame: every frame gives its keys, the frame after the last ends
// the demo. Returns the keys of the last frame.
std::vector<uint16_t> play_through(const std::string& path, uint32_t frames) {
    std::string error;
    EXPECT_TRUE(player_load(path.c_str(), &error)) << error;
    ends_reached = 0;
    player_set_end(count_end);
    const uint16_t* keys = nullptr;
    size_t count = 0;
    std::vector<uint16_t> last;
    for (uint32_t f = 0; f < frames; ++f) {
        if (!player_keys(&keys, &count)) {
            ADD_FAILURE() << "the demo ended before frame " << f + 1;
            return last;
        }
    }
    last.assign(keys, keys + count);
    EXPECT_EQ(ends_reached, 0);
    EXPECT_FALSE(player_keys(&keys, &count));
    EXPECT_EQ(ends_reached, 1);
    return last;
}

// The recorder driven to its frame cap, kDemoMaxFrames frames, one key held throughout and
// another in the last frame. There the session goes two ways (a million frames are recorded
// once, for both):
// - it ends: the recording is whole, its end marker and final state with it, and plays back to
//   its last frame and end;
// - it goes on (a child process): the recorder is full, says so once, and the file ends at the
//   cap's last whole frame, without an end marker (a playback must not compare a state the file
//   does not reach); that file plays to its last frame.
TEST(DemoRecorderCap, ARecordingThatReachesTheCapPlaysBackWhetherItEndsThereOrGoesOn) {
    TempDir dir;
    const std::string path = dir.path() + "/cap.kvd";
    const std::string past = dir.path() + "/past.kvd";
    std::string error;
    ASSERT_TRUE(recorder_open(path.c_str(), &error)) << error;
    DemoHeader h;
    h.width = 1280;
    h.height = 1024;
    h.cur_res = 5;
    h.flags = kDemoFinalStateChecked;
    recorder_set_header(h);
    testing::internal::CaptureStderr();
    const uint16_t held[] = {SDLK_UP};
    const uint16_t last[] = {SDLK_q, SDLK_UP};
    for (uint32_t f = 1; f < kDemoMaxFrames; ++f) {
        recorder_keys(held, 1);
    }
    recorder_keys(last, 2);

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Two frames more, then the end. Nothing of them may reach the file; the parent's own
        // end marker comes after the child is done, so the file as the child leaves it is copied
        // first.
        // The frames past the cap read the clock and take events as any other.
        DemoEvent key_down;
        key_down.tag = kTagKeyDown;
        key_down.sym = SDLK_RETURN;
        recorder_event(key_down);
        recorder_clock(77);
        recorder_seed(78);
        recorder_keys(held, 1);
        recorder_clock(79);
        recorder_keys(last, 2);
        recorder_complete(0x5eed);
        FILE* in = std::fopen(path.c_str(), "rb");
        FILE* out = std::fopen(past.c_str(), "wb");
        if (!in || !out) {
            _exit(8);
        }
        static char buf[65536];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) {
            std::fwrite(buf, 1, n, out);
        }
        std::fclose(in);
        _exit(std::fclose(out) == 0 && !recorder_failed(nullptr) ? 0 : 9);
    }
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(wstatus));
    ASSERT_EQ(WEXITSTATUS(wstatus), 0);
    recorder_complete(0x5eed);
    EXPECT_FALSE(recorder_failed(nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "korvessa: " + path +
                  ": the recording is full at 1048576 frames; the game goes on unrecorded\n")
        << "said once, by the session that went on";

    // The session that ended at the cap.
    Demo demo;
    ASSERT_TRUE(load_demo(path.c_str(), &demo, &error)) << error;
    EXPECT_TRUE(demo.complete);
    EXPECT_EQ(demo.frame_count, kDemoMaxFrames);
    EXPECT_EQ(demo.final_state, 0x5eedu);
    EXPECT_EQ(demo.header.width, 1280);
    EXPECT_EQ(demo.header.cur_res, 5);
    EXPECT_EQ(play_through(path, kDemoMaxFrames), (std::vector<uint16_t>{SDLK_q, SDLK_UP}));
    player_check_finish(true, 0x5eed);
    EXPECT_FALSE(player_out_of_step());
    player_reset();

    // The session that went on past it.
    Demo cut;
    ASSERT_TRUE(load_demo(past.c_str(), &cut, &error)) << error;
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.frame_count, kDemoMaxFrames);
    EXPECT_EQ(cut.header.cur_res, 5);
    EXPECT_EQ(play_through(past, kDemoMaxFrames), (std::vector<uint16_t>{SDLK_q, SDLK_UP}));
    player_check_finish(true, 0);
    EXPECT_FALSE(player_out_of_step());
    player_reset();
}

} // namespace

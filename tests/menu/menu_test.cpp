// The title menu: the cursor and its key pause, the items, the ways out, the visits.
#include "menu_harness.h"

#include "engine/csprite.h"
#include "engine/display.h"
#include "platform/input.h"
#include "game/game_state.h"
#include "menu/menu.h"
#include "menu/options_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

using menu_test::escape;
using menu_test::FrameInput;
using menu_test::hold;
using menu_test::run_menu;
using test_support::TempDir;

namespace {

class TitleMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        menu_test::write_menu_tree(dir_);
        menu_test::start_game();
        ASSERT_NE(screen, nullptr);
    }
    TempDir dir_;
};

bool menu_music_playing() {
    return FMUSIC_IsPlaying(song[4]);
}

TEST_F(TitleMenu, HoldingDownReachesQuitInStepsTenFramesApartAndStaysThere) {
    std::vector<int> cursor;
    const int shown = run_menu(
        [](int f) {
            if (f < 40) {
                return hold({SDLK_DOWN});
            }
            return f < 45 ? FrameInput{} : hold({SDLK_RETURN});
        },
        [&](int) { cursor.push_back(menu_cur); });
    ASSERT_EQ(shown, 45); // Enter on Quit leaves before its frame is shown
    for (int f = 0; f < 45; ++f) {
        const int expected = f < 10 ? 1 : f < 20 ? 2 : 3;
        ASSERT_EQ(cursor[static_cast<size_t>(f)], expected) << "frame " << f;
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(menu_test::playing_songs(), std::vector<std::string>{"Menu.it"})
        << "the menu song plays on until the process ends";
}

TEST_F(TitleMenu, UpOnNewGameStaysButStillPausesTheArrows) {
    std::vector<int> cursor;
    run_menu(
        [](int f) {
            if (f == 0) {
                return hold({SDLK_UP});
            }
            if (f < 12) {
                return hold({SDLK_DOWN});
            }
            return escape();
        },
        [&](int) { cursor.push_back(menu_cur); });
    ASSERT_EQ(cursor.size(), 12u);
    EXPECT_EQ(cursor[0], 0);
    EXPECT_EQ(cursor[9], 0) << "Down waits out the pause that Up started";
    EXPECT_EQ(cursor[10], 1);
    EXPECT_EQ(cursor[11], 1);
}

TEST_F(TitleMenu, EnterOnLoadGameDoesNothingInAnyFrame) {
    menu_cur = 1;
    const int shown = run_menu([](int f) { return f < 30 ? hold({SDLK_RETURN}) : escape(); },
                               [](int f) {
                                   ASSERT_EQ(menu_cur, 1) << "frame " << f;
                                   ASSERT_EQ(T_OR_O, 0) << "frame " << f;
                                   ASSERT_EQ(done, 0) << "frame " << f;
                               });
    EXPECT_EQ(shown, 30);
}

struct ActAtOnceCase {
    const char* name;
    int item;
    SDLKey idle_arrow; // an arrow that cannot move the cursor from `item`, but starts the pause
    int done_after;
    bool music_after;
};

// Test names say what a case is; so does the log.
void PrintTo(const ActAtOnceCase& c, std::ostream* os) {
    *os << c.name;
}

class EnterActsAtOnce : public TitleMenu, public ::testing::WithParamInterface<ActAtOnceCase> {};

TEST_P(EnterActsAtOnce, WhateverTheArrowPause) {
    const ActAtOnceCase& c = GetParam();
    menu_cur = c.item;
    done = 1 - c.done_after;
    const int shown =
        run_menu([&](int f) { return f == 0 ? hold({c.idle_arrow}) : hold({SDLK_RETURN}); });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(menu_cur, c.item);
    EXPECT_EQ(done, c.done_after);
    EXPECT_EQ(menu_music_playing(), c.music_after);
}

INSTANTIATE_TEST_SUITE_P(Items, EnterActsAtOnce,
                         ::testing::Values(ActAtOnceCase{"NewGame", 0, SDLK_UP, 0, false},
                                           ActAtOnceCase{"Quit", 3, SDLK_DOWN, 1, true}),
                         [](const ::testing::TestParamInfo<ActAtOnceCase>& info) {
                             return std::string(info.param.name);
                         });

class EscapeEndsTheProgram : public TitleMenu, public ::testing::WithParamInterface<int> {};

TEST_P(EscapeEndsTheProgram, FromEitherScreen) {
    T_OR_O = GetParam();
    const int shown = run_menu([](int f) { return f < 3 ? FrameInput{} : escape(); });
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(T_OR_O, GetParam());
    EXPECT_TRUE(menu_music_playing());
}

INSTANTIATE_TEST_SUITE_P(Screens, EscapeEndsTheProgram, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "Title" : "Options");
                         });

TEST_F(TitleMenu, AQuitEventDoesNotLeaveTheMenuAndNewGameStillStartsTheGame) {
    std::vector<int> seen;
    const int shown = run_menu(
        [](int f) {
            if (f == 2) {
                return FrameInput{{menu_test::quit_event()}, {}};
            }
            return f < 6 ? FrameInput{} : hold({SDLK_RETURN});
        },
        [&](int) { seen.push_back(done); });
    EXPECT_EQ(shown, 6);
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(menu_music_playing());
}

TEST_F(TitleMenu, AQuitOrEscapeEventLeavesTheRestOfTheQueueForTheNextFrame) {
    std::vector<int> waiting, seen;
    run_menu(
        [](int f) {
            if (f == 0) {
                return FrameInput{{menu_test::quit_event(), menu_test::key_down(SDLK_ESCAPE),
                                   menu_test::key_down(SDLK_a)},
                                  {}};
            }
            return f < 3 ? FrameInput{} : escape();
        },
        [&](int) {
            waiting.push_back(menu_test::events_waiting());
            seen.push_back(done);
        });
    // An Escape press seen only as an event ends the program but does not leave the menu.
    EXPECT_EQ(waiting, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1}));
}

TEST_F(TitleMenu, KeepsTheCursorAndTheScreenBetweenVisits) {
    // First visit: down to Options, into the options screen, then out of the program's loop.
    run_menu([](int f) {
        if (f == 0 || f == 10) {
            return hold({SDLK_DOWN});
        }
        if (f == 20) {
            return hold({SDLK_RETURN});
        }
        return f < 25 ? FrameInput{} : escape();
    });
    ASSERT_EQ(menu_cur, 2);
    ASSERT_EQ(T_OR_O, 1);

    // Second visit: it opens where the first one ended, and Enter acts in its first frame, since
    // the key pause starts free at every visit.
    std::vector<std::array<int, 2>> seen;
    run_menu([](int f) { return f == 0  ? hold({SDLK_RETURN})
                                : f < 3 ? FrameInput{}
                                        : escape(); },
             [&](int) {
                 seen.push_back({menu_cur, T_OR_O});
             });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (std::array<int, 2>{2, 0}));
    EXPECT_EQ(seen[2], (std::array<int, 2>{2, 0}));
}

TEST_F(TitleMenu, BackFromTheFlightTheMenuSongPlaysAgainAndNewGameIsChosen) {
    run_menu([](int) { return hold({SDLK_RETURN}); });
    ASSERT_EQ(done, 0);
    ASSERT_FALSE(menu_music_playing());
    std::vector<int> seen;
    run_menu([](int f) { return f < 2 ? FrameInput{} : hold({SDLK_RETURN}); },
             [&](int) { seen.push_back(menu_cur * 10 + (menu_music_playing() ? 1 : 0)); });
    EXPECT_EQ(seen, (std::vector<int>{1, 1}));
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(menu_music_playing());
}

// The stars of one visit: start places, speeds, and where their sprites stand.
struct MenuStars {
    std::array<float, 15> fx, fy, nx, ny;
    std::array<int, 15> fspd, nspd;
    bool operator==(const MenuStars& o) const {
        return fx == o.fx && fy == o.fy && nx == o.nx && ny == o.ny && fspd == o.fspd &&
               nspd == o.nspd;
    }
};

MenuStars current_stars() {
    MenuStars s;
    for (int i = 0; i < 15; ++i) {
        s.fx[i] = fsx[i];
        s.fy[i] = fsy[i];
        s.nx[i] = nsx[i];
        s.ny[i] = nsy[i];
        s.fspd[i] = fs_spd[i];
        s.nspd[i] = ns_spd[i];
    }
    return s;
}

// The places are drawn from the game's generator at the start of each visit: started from the
// same seed, a visit after another one has flown its stars finds exactly the stars of the first.
TEST_F(TitleMenu, EveryVisitStartsTheStarsFromNewPlaces) {
    MenuStars first{}, second{};
    for (MenuStars* visit : {&first, &second}) {
        std::srand(2024);
        run_menu([](int f) { return f < 3 ? FrameInput{} : escape(); },
                 [&](int f) {
                     if (f > 0) {
                         return;
                     }
                     *visit = current_stars();
                     // One frame of fall from the start place, in each star's own speed.
                     for (int i = 0; i < 15; ++i) {
                         EXPECT_EQ(fs[i].getx(), fsx[i]);
                         EXPECT_EQ(fs[i].gety(), fsy[i] + static_cast<float>(fs_spd[i]));
                         EXPECT_EQ(ns[i].gety(), nsy[i] + static_cast<float>(ns_spd[i]));
                     }
                 });
    }
    EXPECT_TRUE(first == second);
    for (const MenuStars* s : {&first, &second}) {
        for (int i = 0; i < 15; ++i) {
            EXPECT_GE(s->fspd[i], 1);
            EXPECT_LE(s->fspd[i], 3);
            EXPECT_GE(s->nspd[i], 1);
            EXPECT_LE(s->nspd[i], 5);
            EXPECT_LT(s->fx[i], 800.0f);
            EXPECT_LT(s->ny[i], 600.0f);
            EXPECT_GE(s->nx[i], 0.0f);
        }
    }
}

} // namespace

namespace {

// A clock that moves on `work_ms` between the start and the end of every menu frame, and the
// waits the menu asked for.
Uint32 paced_now = 0;
Uint32 paced_work_ms = 0;
bool paced_in_frame = false;
std::vector<Uint32> paced_waits;

Uint32 paced_clock() {
    // Reads alternate: the frame's start, then its end after the work.
    paced_in_frame = !paced_in_frame;
    if (!paced_in_frame) {
        paced_now += paced_work_ms;
    }
    return paced_now;
}

void paced_wait(Uint32 ms) {
    paced_waits.push_back(ms);
    paced_now += ms;
}

struct PaceCase {
    const char* name;
    int frame_ms;
    Uint32 work_ms;
    std::vector<Uint32> waits; // one per frame shown before the one that leaves
};

void PrintTo(const PaceCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuPace : public TitleMenu, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(MenuPace, WaitsOutTheRestOfTheShortestFrame) {
    const PaceCase& c = GetParam();
    paced_now = 1000;
    paced_work_ms = c.work_ms;
    paced_in_frame = false;
    paced_waits.clear();
    set_menu_timing_for_tests(paced_clock, paced_wait);
    // run_menu switches the pacing off for its scripts, so the menu runs here by itself: three
    // frames with nothing held, then New game.
    int frame = 0;
    static int* frame_counter = &frame;
    frame_counter = &frame;
    set_present_hook([](SDL_Surface*) { ++*frame_counter; });
    InputSource source{[](SDL_Event*) { return 0; },
                       []() -> Uint8* {
                           static Uint8 keys[SDLK_LAST];
                           keys[SDLK_RETURN] = *frame_counter >= 3 ? 1 : 0;
                           return keys;
                       }};
    set_input_source(&source);
    menu_cur = 0;
    menu_frame_ms = c.frame_ms;
    Menu();
    set_input_source(nullptr);
    set_present_hook(nullptr);
    set_menu_timing_for_tests(nullptr, nullptr);
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(paced_waits, c.waits);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, MenuPace,
    ::testing::Values(PaceCase{"QuickFramesWaitTheRest", 16, 3, {13, 13, 13}},
                      PaceCase{"AFrameAsLongAsTheFloorWaitsNothing", 16, 16, {}},
                      PaceCase{"SlowFramesWaitNothing", 16, 40, {}},
                      PaceCase{"NoFloorNoWait", 0, 3, {}}),
    [](const ::testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

} // namespace

#include "engine/csprite.h"
#include "engine_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine_test;

namespace {

using Sprite = EngineTest;

// Draws once at clock reading `t`.
void draw_at(CSprite& s, uint32_t t) {
    fake_now = t;
    s.draw();
}

TEST_F(Sprite, OneFrameSetNeverChangesFrameNorReadsTheClock) {
    CSpriteBase base{};
    ASSERT_EQ(make_set(dir, "one", {{4, 4, kRed, 0}}, base), 0);
    CSprite s{};
    s.init(&base, target(8, 8, kBlack));
    for (uint32_t t : {0u, 1u, 500u, 100000u}) {
        draw_at(s, t);
        EXPECT_EQ(s.getFrame(), 0);
    }
    EXPECT_EQ(fake_reads, 0);
}

TEST_F(Sprite, ThreeFramesRunInOrderOneStepPerDueDraw) {
    CSpriteBase base{};
    ASSERT_EQ(
        make_set(dir, "three", {{4, 4, kRed, 10}, {4, 4, kGreen, 10}, {4, 4, kBlue, 10}}, base), 0);
    SDL_Surface* t = target(8, 8, kBlack);
    CSprite s{};
    s.init(&base, t);
    s.setSpeed(1.0f);
    // {clock, frame on show after the draw, colour drawn}
    struct Step {
        uint32_t clock;
        int frame;
        Rgb colour;
    };
    const Step steps[] = {
        {10, 0, kRed},       // not past 0 + 10 yet
        {11, 1, kGreen},     // past it: next frame, last change 11
        {21, 1, kGreen},     // due at 21, not past it
        {22, 2, kBlue},      //
        {33, 0, kRed},       // back to the first frame
        {100000, 1, kGreen}, // however late, one frame per draw
        {100001, 1, kGreen}, //
        {100011, 2, kBlue},  //
    };
    for (const Step& st : steps) {
        SCOPED_TRACE("clock " + std::to_string(st.clock));
        int before = fake_reads;
        draw_at(s, st.clock);
        EXPECT_EQ(s.getFrame(), st.frame);
        EXPECT_EQ(pixel(t, 0, 0), st.colour);
        EXPECT_LE(fake_reads - before, 2);
    }
}

// Frame pause, speed factor, the time of the last change and the clock of the next draw.
struct TimingCase {
    const char* name;
    int pause;
    float speed;
    uint32_t last_change;
    uint32_t clock;
    bool advances;
};

void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

const TimingCase kTimingCases[] = {
    {"ExactlyAtDueTimeWaits", 100, 2.0f, 5000, 5200, false},
    {"OneMillisecondAfterDueTimeMoves", 100, 2.0f, 5000, 5201, true},
    {"SpeedZeroWaitsWhileTheClockStands", 100, 0.0f, 5000, 5000, false},
    {"SpeedZeroMovesWhenTheClockMovesOn", 100, 0.0f, 5000, 5001, true},
    {"HalfSpeedFactorHalvesThePauseAtDue", 100, 0.5f, 1000, 1050, false},
    {"HalfSpeedFactorHalvesThePauseAfter", 100, 0.5f, 1000, 1051, true},
    // 16777217 + 1 is kept in single precision as 16777216, which this clock is past.
    {"DueTimeIsRoundedToSinglePrecision", 1, 1.0f, 16777217, 16777217, true},
};

class SpriteTimingTest : public EngineTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(SpriteTimingTest, AdvancesOnlyStrictlyAfterTheDueTime) {
    const TimingCase& c = GetParam();
    CSpriteBase base{};
    ASSERT_EQ(make_set(dir, "two", {{4, 4, kRed, c.pause}, {4, 4, kGreen, c.pause}}, base), 0);
    CSprite s{};
    s.init(&base, target(8, 8, kBlack));
    // With speed 0 the first draw moves on at once and records the clock as the last change.
    draw_at(s, c.last_change);
    ASSERT_EQ(s.getFrame(), 1);
    s.setSpeed(c.speed);
    draw_at(s, c.clock);
    EXPECT_EQ(s.getFrame(), c.advances ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(SpriteTiming, SpriteTimingTest, ::testing::ValuesIn(kTimingCases),
                         [](const ::testing::TestParamInfo<TimingCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(Sprite, FirstDrawMovesOnOnlyOncePauseTimesSpeedHasPassedSinceTimeZero) {
    CSpriteBase base{};
    ASSERT_EQ(make_set(dir, "two", {{4, 4, kRed, 50}, {4, 4, kGreen, 50}}, base), 0);
    CSprite early{}, late{};
    early.init(&base, target(8, 8, kBlack));
    late.init(&base, target(8, 8, kBlack));
    early.setSpeed(2.0f);
    late.setSpeed(2.0f);
    draw_at(early, 100);
    draw_at(late, 101);
    EXPECT_EQ(early.getFrame(), 0);
    EXPECT_EQ(late.getFrame(), 1);
}

// Where a sprite's 2 x 2 picture lands for a float position: truncation toward zero.
struct PositionCase {
    const char* name;
    float x, y;
    int left, top;
};

void PrintTo(const PositionCase& c, std::ostream* os) {
    *os << c.name;
}

const PositionCase kPositionCases[] = {
    {"NegativeFractionTruncatesTowardZero", -0.7f, 3.9f, 0, 3},
    {"PositiveFractionsDropTheirFraction", 2.99f, 0.5f, 2, 0},
    {"WholeNegativePartIsKept", -1.2f, 1.0f, -1, 1},
    {"FarOffScreenDrawsNothing", 65537.0f, 2.0f, 65537, 2},
};

class SpritePositionTest : public EngineTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(SpritePositionTest, DrawsAtTheTruncatedPosition) {
    const PositionCase& c = GetParam();
    CSpriteBase base{};
    ASSERT_EQ(make_set(dir, "dot", {{2, 2, kRed, 0}}, base), 0);
    SDL_Surface* t = target(8, 8, kBlack);
    CSprite s{};
    s.init(&base, t);
    s.set(c.x, c.y);
    s.draw();
    for (int py = 0; py < 8; ++py) {
        for (int px = 0; px < 8; ++px) {
            bool inside = px >= c.left && px < c.left + 2 && py >= c.top && py < c.top + 2;
            EXPECT_EQ(pixel(t, px, py), inside ? kRed : kBlack) << px << "," << py;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SpritePosition, SpritePositionTest, ::testing::ValuesIn(kPositionCases),
                         [](const ::testing::TestParamInfo<PositionCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(Sprite, DrawLeavesKeyColourPixelsOfTheFrameTransparent) {
    dir.write("keyed/info", "FILES: 1\nk.bmp 0 0 255 0\n");
    write_bmp(dir.path() + "/keyed/k.bmp", 2, 2, 32, {kGreen, kRed, kRed, kGreen});
    CSpriteBase base{};
    ASSERT_EQ(base.init("keyed"), 0);
    SDL_Surface* t = target(4, 4, kBlue);
    CSprite s{};
    s.init(&base, t);
    s.set(1, 1);
    s.draw();
    EXPECT_EQ(pixel(t, 1, 1), kBlue);
    EXPECT_EQ(pixel(t, 2, 1), kRed);
    EXPECT_EQ(pixel(t, 1, 2), kRed);
    EXPECT_EQ(pixel(t, 2, 2), kBlue);
    EXPECT_EQ(pixel(t, 0, 0), kBlue);
}

// The box that other code relies on is frame 0's, whatever frame is on show.
TEST_F(Sprite, SizeIsFrameZerosWhileAnotherFrameShows) {
    CSpriteBase base{};
    ASSERT_EQ(make_set(dir, "grow", {{4, 3, kRed, 0}, {10, 7, kGreen, 0}}, base), 0);
    CSprite s{};
    s.init(&base, target(16, 16, kBlack));
    draw_at(s, 1);
    ASSERT_EQ(s.getFrame(), 1);
    EXPECT_EQ(s.getw(), 4);
    EXPECT_EQ(s.geth(), 3);
}

TEST_F(Sprite, PositionOperationsMoveTheSprite) {
    CSprite s{};
    s.set(1.5f, -2.0f);
    s.xadd(0.25f);
    s.yadd(-1.0f);
    EXPECT_EQ(s.getx(), 1.75f);
    EXPECT_EQ(s.gety(), -3.0f);
    s.xset(9.0f);
    s.yset(8.0f);
    EXPECT_EQ(s.getx(), 9.0f);
    EXPECT_EQ(s.gety(), 8.0f);
}

TEST_F(Sprite, ClearBgBeforeTheFirstDrawDoesNothing) {
    CSpriteBase base{};
    ASSERT_EQ(make_set(dir, "bg", {{2, 2, kRed, 0}}, base), 0);
    SDL_Surface* t = target(4, 4, kBlue);
    CSprite s{};
    s.init(&base, t);
    s.updateBG(); // saves blue
    fill(t, kWhite);
    s.clearBG();
    EXPECT_EQ(pixel(t, 0, 0), kWhite);
    EXPECT_EQ(pixel(t, 1, 1), kWhite);
}

// updateBG saves what lies under the sprite and clearBG puts it back, except for the pixels of
// the saved background that have frame 0's key colour.
TEST_F(Sprite, ClearBgRestoresTheSavedBackgroundButItsKeyColour) {
    CSpriteBase base{};
    ASSERT_EQ(make_set(dir, "bg", {{3, 3, kRed, 0, "0 0 0"}}, base), 0);
    SDL_Surface* t = target(6, 6, kBlue);
    SDL_Rect dark{2, 2, 1, 1};
    SDL_FillRect(t, &dark, SDL_MapRGB(t->format, 0, 0, 0));
    CSprite s{};
    s.init(&base, t);
    s.set(1.0f, 1.0f);
    s.updateBG();
    s.draw();
    s.set(3.0f, 3.0f); // clearBG uses where the background was saved, not where the sprite is
    s.clearBG();
    for (int py = 0; py < 6; ++py) {
        for (int px = 0; px < 6; ++px) {
            Rgb want = (px == 2 && py == 2) ? kRed : kBlue;
            EXPECT_EQ(pixel(t, px, py), want) << px << "," << py;
        }
    }
}

// Frame sets that never loaded, loaded nothing or lack some pictures: the game meets all of
// them whenever a picture directory is missing or incomplete.
struct BrokenSetCase {
    const char* name;
    const char* info;       // null: no "info" at all
    std::vector<Rgb> drawn; // what each of successive due draws shows at (0, 0)
    int w, h;
};

void PrintTo(const BrokenSetCase& c, std::ostream* os) {
    *os << c.name;
}

const BrokenSetCase kBrokenSets[] = {
    {"UnbuiltSet", nullptr, {kBlack, kBlack, kBlack}, 0, 0},
    {"EmptySet", "FILES: 0\n", {kBlack, kBlack, kBlack}, 0, 0},
    {"NegativeCount", "FILES: -5\n", {kBlack, kBlack}, 0, 0},
    {"MissingFirstPicture", "FILES: 2\nnone.bmp 0\nf.bmp\n", {kBlack, kBlack, kBlack}, 0, 0},
    {"FewerLinesThanDeclared", "FILES: 3\nf.bmp 0 -1\n", {kBlack, kBlack, kRed, kBlack}, 2, 2},
};

class SpriteBrokenSetTest : public EngineTest,
                            public ::testing::WithParamInterface<BrokenSetCase> {};

TEST_P(SpriteBrokenSetTest, HasNoSizeDrawsNothingAndAnimatesSafely) {
    const BrokenSetCase& c = GetParam();
    if (c.info) {
        dir.write("broken/info", c.info);
        write_solid_bmp(dir.path() + "/broken/f.bmp", 2, 2, kRed);
    }
    CSpriteBase base{};
    testing::internal::CaptureStdout();
    base.init("broken");
    testing::internal::GetCapturedStdout();
    SDL_Surface* t = target(4, 4, kBlack);
    CSprite s{};
    s.init(&base, t);
    EXPECT_EQ(s.getw(), c.w);
    EXPECT_EQ(s.geth(), c.h);
    s.updateBG();
    uint32_t clock = 0;
    for (const Rgb& want : c.drawn) {
        fill(t, kBlack);
        draw_at(s, ++clock);
        EXPECT_EQ(pixel(t, 0, 0), want) << "draw at " << clock;
    }
    s.clearBG();
}

INSTANTIATE_TEST_SUITE_P(SpriteBrokenSet, SpriteBrokenSetTest, ::testing::ValuesIn(kBrokenSets),
                         [](const ::testing::TestParamInfo<BrokenSetCase>& i) {
                             return std::string(i.param.name);
                         });

// The menu attaches two sprites before their set is loaded: they show its first frame once it
// is, but never animate.
TEST_F(Sprite, AttachedBeforeItsSetLoadsShowsFrameZeroWithoutAnimating) {
    CSpriteBase base{};
    SDL_Surface* t = target(4, 4, kBlack);
    CSprite s{};
    s.init(&base, t);
    ASSERT_EQ(make_set(dir, "later", {{2, 2, kRed, 0}, {2, 2, kGreen, 0}}, base), 0);
    draw_at(s, 10);
    draw_at(s, 20);
    EXPECT_EQ(s.getFrame(), 0);
    EXPECT_EQ(pixel(t, 0, 0), kRed);
    EXPECT_EQ(fake_reads, 0);
}

TEST_F(Sprite, AnimationControlsStartStopRewindAndChooseFrames) {
    CSpriteBase base{};
    ASSERT_EQ(make_set(dir, "ctl", {{2, 2, kRed, 0}, {2, 2, kGreen, 0}, {2, 2, kBlue, 0}}, base),
              0);
    CSprite s{};
    s.init(&base, target(4, 4, kBlack));
    s.setSpeed(3.5f);
    EXPECT_EQ(s.getSpeed(), 3.5f);
    s.setSpeed(0.0f);

    s.stopAnim();
    draw_at(s, 10);
    EXPECT_EQ(s.getFrame(), 0);
    s.toggleAnim();
    draw_at(s, 20);
    EXPECT_EQ(s.getFrame(), 1);
    s.toggleAnim();
    draw_at(s, 30);
    EXPECT_EQ(s.getFrame(), 1);
    s.startAnim();
    draw_at(s, 40);
    EXPECT_EQ(s.getFrame(), 2);

    s.rewind();
    EXPECT_EQ(s.getFrame(), 0);
    s.setFrame(2);
    EXPECT_EQ(s.getFrame(), 2);
    s.setFrame(3); // no such frame
    EXPECT_EQ(s.getFrame(), 2);
    s.setFrame(-1);
    EXPECT_EQ(s.getFrame(), 2);
}

// An animation played again from its start shows its first frame for that frame's whole pause,
// however long ago its last change was; the clock read at the rewind is the new last change.
TEST_F(Sprite, RewindShowsTheFirstFrameForItsWholePauseFromNow) {
    CSpriteBase base{};
    ASSERT_EQ(make_set(dir, "r", {{2, 2, kRed, 50}, {2, 2, kGreen, 50}, {2, 2, kBlue, 50}}, base),
              0);
    SDL_Surface* t = target(4, 4, kBlack);
    CSprite s{};
    s.init(&base, t);
    s.setSpeed(1.0f);
    draw_at(s, 60);
    draw_at(s, 120);
    ASSERT_EQ(s.getFrame(), 2);

    fake_now = 90000;
    s.rewind();
    draw_at(s, 90050); // due at 90050, not past it
    EXPECT_EQ(s.getFrame(), 0);
    EXPECT_EQ(pixel(t, 0, 0), kRed);
    draw_at(s, 90051);
    EXPECT_EQ(s.getFrame(), 1);
    EXPECT_EQ(pixel(t, 0, 0), kGreen);
}

// A sprite that is not drawn keeps its frame: it moves on at its next draw, by one frame.
TEST_F(Sprite, HiddenSpriteResumesWithTheFrameItLastShowed) {
    CSpriteBase base{};
    ASSERT_EQ(make_set(dir, "h", {{2, 2, kRed, 5}, {2, 2, kGreen, 5}, {2, 2, kBlue, 5}}, base), 0);
    CSprite s{};
    s.init(&base, target(4, 4, kBlack));
    s.setSpeed(1.0f);
    draw_at(s, 6);
    ASSERT_EQ(s.getFrame(), 1);
    draw_at(s, 90000);
    EXPECT_EQ(s.getFrame(), 2);
}

} // namespace

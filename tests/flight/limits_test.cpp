// Movement limits: the steps of "speed.ini", the cockpit rules of "Hud Collision.ini" with the
// fixed "values.inf", the rule pass, and the play field of each display mode.
#include "flight/hud_collision.h"
#include "flight/shots.h"
#include "flight/speed.h"
#include "game/game_state.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

using test_support::TempDir;

namespace {

// Each case gives the text written to "speed.ini" and the four steps expected back, in the order
// up, down, left, right. A null file means no "speed.ini" is written at all.
struct SpeedCase {
    const char* name;
    const char* file; // null: no file
    int up, down, left, right;
};

// Without this, gtest would print a case as raw bytes; with it, a failure shows the case name.
void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << c.name;
}

class SpeedFile : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedFile, GivesTheFourStepsInOrder) {
    const SpeedCase& c = GetParam();
    // Each case gets a fresh TempDir, so a file written by one case cannot feed the next. In the
    // Missing case nothing is written and all four steps are expected to be 0.
    TempDir dir;
    if (c.file) {
        dir.write("speed.ini", c.file);
    }
    // get_move fills the four reg_move globals, which the expectations then read one by one.
    get_move();
    EXPECT_EQ(reg_move_up, c.up);
    EXPECT_EQ(reg_move_down, c.down);
    EXPECT_EQ(reg_move_left, c.left);
    EXPECT_EQ(reg_move_right, c.right);
}

// "Lines" shows that the text after the fourth number is ignored. "Blanks" shows that spaces and
// tabs separate numbers just as line ends do. "Short" leaves left and right at 0. In
// "WordStopsTheReading", "fast" ends the reading, so the two 3s after it are never used.
// "HugeSaturates" expects INT_MAX and INT_MIN. The minimum is spelled -2147483647 - 1 because the
// literal 2147483648 is not an int.
INSTANTIATE_TEST_SUITE_P(
    Files, SpeedFile,
    ::testing::Values(SpeedCase{"Lines", "5\n4\n6\n7\n\nnotes after the numbers\n", 5, 4, 6, 7},
                      SpeedCase{"Blanks", "  9 8\t7 6", 9, 8, 7, 6},
                      SpeedCase{"Short", "3 2", 3, 2, 0, 0},
                      SpeedCase{"WordStopsTheReading", "7 fast 3 3", 7, 0, 0, 0},
                      SpeedCase{"Missing", nullptr, 0, 0, 0, 0},
                      SpeedCase{"HugeSaturates", "99999999999 -99999999999 1 1", 2147483647,
                                -2147483647 - 1, 1, 1}),
    [](const ::testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.name); });

// get_hcol replaces the whole of an older, longer "values.inf" with four lines that have no final
// line end. It also prints nothing when the write succeeds.
TEST(ValuesInf, HoldsZeroOneZeroOneWithoutAFinalLineEnd) {
    TempDir dir;
    dir.write("values.inf", "an older and much longer content\n\n\n\n\n");
    // stdout is captured only to prove that get_hcol stays silent here.
    testing::internal::CaptureStdout();
    get_hcol();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(dir.read("values.inf"), "0\n1\n0\n1");
}

// A directory named "values.inf" makes the write fail. get_hcol then prints its message with no
// line end and still reads the single rule "0 0 0 500 100", whose fourth number becomes xval.
TEST(ValuesInf, SaysSoWhenItCannotBeWrittenAndStillReadsTheRules) {
    TempDir dir;
    // The ASSERT stops the test if the directory cannot be made, since the case would then test
    // nothing.
    ASSERT_EQ(mkdir((dir.path() + "/values.inf").c_str(), 0755), 0);
    dir.write("Hud Collision.ini", "1\n0 0 0 500 100\n");
    testing::internal::CaptureStdout();
    get_hcol();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Values.inf could not open!");
    EXPECT_EQ(num_col, 1);
    EXPECT_EQ(HCol[0].xval, 500);
}

// Builds "Hud Collision.ini" text: a declared count, then `written` rules, where rule i is "1 0 1
// (1000+i) (-i)". Giving each rule its own xval and yval lets a check see which position a rule
// was read into. For example, rules_file(2, 1) gives "2\n1 0 1 1000 0\n".
std::string rules_file(int count, int written) {
    std::string s = std::to_string(count) + "\n";
    for (int i = 0; i < written; ++i) {
        s += "1 0 1 " + std::to_string(1000 + i) + " " + std::to_string(-i) + "\n";
    }
    return s;
}

// An empty file string means no file is written. `rules` is the num_col expected after get_hcol.
struct RuleFileCase {
    const char* name;
    std::string file; // empty: no file
    int rules;
};

void PrintTo(const RuleFileCase& c, std::ostream* os) {
    *os << c.name;
}

class RuleFile : public ::testing::TestWithParam<RuleFileCase> {};

// The ASSERT on num_col keeps the loop from checking rules that were never read. The five fields
// are checked in the order they appear in each file line.
TEST_P(RuleFile, ReadsAtMostTheTableAndOnlyWholeRules) {
    const RuleFileCase& c = GetParam();
    TempDir dir;
    if (!c.file.empty()) {
        dir.write("Hud Collision.ini", c.file);
    }
    get_hcol();
    ASSERT_EQ(num_col, c.rules);
    for (int i = 0; i < c.rules; ++i) {
        EXPECT_EQ(HCol[i].xabove_or_below, 1) << i;
        EXPECT_EQ(HCol[i].yabove_or_below, 0) << i;
        EXPECT_EQ(HCol[i].x_or_y, 1) << i;
        EXPECT_EQ(HCol[i].xval, 1000 + i) << i;
        EXPECT_EQ(HCol[i].yval, -i) << i;
    }
}

// The table takes at most 100 rules, so a count of 150 reads 100. A huge count reads only the 3
// rules present. A negative, zero or unreadable count gives none. A count of 5 with 2 rules keeps
// 2, and a third rule with only "1 0 1" is dropped. So num_col is the number of whole rules
// actually read, never the declared count.
INSTANTIATE_TEST_SUITE_P(
    Files, RuleFile,
    ::testing::Values(RuleFileCase{"Seven", rules_file(7, 7) + "trailing words\n", 7},
                      RuleFileCase{"Exactly100", rules_file(100, 100), 100},
                      RuleFileCase{"CountAbove100ReadsTheFirst100", rules_file(150, 150), 100},
                      RuleFileCase{"HugeCount", rules_file(2147483647, 3), 3},
                      RuleFileCase{"NegativeCountGivesNone", rules_file(-4, 4), 0},
                      RuleFileCase{"ZeroCount", rules_file(0, 3), 0},
                      RuleFileCase{"UnreadableCountGivesNone", "many\n1 0 1 1000 0\n", 0},
                      RuleFileCase{"CountBeyondTheRulesKeepsTheWholeOnes", rules_file(5, 2), 2},
                      RuleFileCase{"RuleCutShortIsNotUsed", rules_file(3, 2) + "1 0 1", 2},
                      RuleFileCase{"Missing", "", 0}),
    [](const ::testing::TestParamInfo<RuleFileCase>& info) {
        // Each instance is named after its case, so gtest shows names such as
        // Files/RuleFile.Seven.
        return std::string(info.param.name);
    });

// A shorthand for one HCol entry, passed to hud_col in this field order.
struct Rule {
    int xab, yab, xy, xval, yval;
};

// The rules are loaded into HCol from index 0. The ship starts at (x0, y0) and must be at (x1, y1)
// after one check_hcol.
struct HColCase {
    const char* name;
    std::vector<Rule> rules;
    float x0, y0;
    float x1, y1;
    int in_use = -1; // rules of the table in use; -1: all of them
};

void PrintTo(const HColCase& c, std::ostream* os) {
    *os << c.name;
}

// The steps set in the test are 5 up, 11 down, 4 left and 7 right. A push of 4 is therefore
// leftwards, 7 rightwards and 5 vertical.
class CockpitRules : public ::testing::TestWithParam<HColCase> {};

// Steps all different, so the step that a push takes tells which one it is.
TEST_P(CockpitRules, PushBackByOneStepPerBrokenRule) {
    const HColCase& c = GetParam();
    reg_move_up = 5;
    reg_move_down = 11;
    reg_move_left = 4;
    reg_move_right = 7;
    // in_use sets num_col apart from the table size, so rules beyond it are loaded into HCol but
    // not acted on.
    num_col = c.in_use >= 0 ? c.in_use : static_cast<int>(c.rules.size());
    for (size_t i = 0; i < c.rules.size(); ++i) {
        const Rule& r = c.rules[i];
        // Entries of HCol past c.rules.size() keep whatever an earlier case left there. This is
        // harmless because num_col never reaches them.
        HCol[i] = hud_col{r.xab, r.yab, r.xy, r.xval, r.yval};
    }
    // x and y are the ship position that check_hcol reads and moves.
    x = c.x0;
    y = c.y0;
    check_hcol();
    // FLOAT_EQ allows for rounding in the half-row results such as 499.5 + 7.
    EXPECT_FLOAT_EQ(x, c.x1);
    EXPECT_FLOAT_EQ(y, c.y1);
}

// For x_or_y 0 the edge is x = xval. Side 0 pushes a ship with x > xval left by 4, and side 1
// pushes one with x < xval right by 7. Band 0 applies for y > yval and band 1 for y < yval. A ship
// exactly on the edge or band border is not pushed. A push is one step, not a clamp: 530 goes to
// 526. Rules act in order on the moved ship: 502 goes to 498 under the first rule, which is then
// left of 499, so the second rule pushes it to 505.
INSTANTIATE_TEST_SUITE_P(
    Rules, CockpitRules,
    ::testing::Values(
        // An edge at x 500 for rows below 100: the ship on its right goes back left.
        HColCase{"RightOfEdgeBelowBand", {{0, 0, 0, 500, 100}}, 501, 300, 497, 300},
        HColCase{"OnTheEdgeStays", {{0, 0, 0, 500, 100}}, 500, 300, 500, 300},
        HColCase{"OnTheBandBorderStays", {{0, 0, 0, 500, 100}}, 501, 100, 501, 100},
        HColCase{"RightOfEdgeAboveBand", {{0, 1, 0, 500, 100}}, 501, 99, 497, 99},
        HColCase{"LeftOfEdgeBelowBand", {{1, 0, 0, 500, 100}}, 499, 101, 506, 101},
        HColCase{"LeftOfEdgeAboveBand", {{1, 1, 0, 500, 100}}, 499.5f, 99, 506.5f, 99},
        HColCase{"LeftOfEdgeWrongBand", {{1, 1, 0, 500, 100}}, 499, 101, 499, 101},
        HColCase{"OnTheEdgeFromTheLeftStays", {{1, 0, 0, 500, 100}}, 500, 101, 500, 101},
        HColCase{"OnTheUpperBandBorderStays", {{0, 1, 0, 500, 100}}, 501, 100, 501, 100},
        // Edges across: every vertical push takes the up step.
        HColCase{"BelowEdgeRightBand", {{0, 0, 1, 600, 40}}, 601, 41, 601, 36},
        HColCase{"BelowEdgeLeftBand", {{1, 0, 1, 600, 40}}, 599, 41, 599, 36},
        HColCase{"OnTheEdgeFromBelowStays", {{0, 0, 1, 600, 40}}, 601, 40, 601, 40},
        HColCase{"OnTheRightBandBorderStays", {{0, 0, 1, 600, 40}}, 600, 41, 600, 41},
        HColCase{"AboveEdgeRightBand", {{0, 1, 1, 600, 40}}, 601, 44.5f, 601, 49.5f},
        HColCase{"AboveEdgeLeftBand", {{1, 1, 1, 600, 40}}, 100, 44.5f, 100, 49.5f},
        HColCase{"OneStepClearOfTheEdgeStays", {{1, 1, 1, 600, 40}}, 100, 45, 100, 45},
        HColCase{"AboveEdgeOutsideBand", {{1, 1, 1, 600, 40}}, 600, 44, 600, 44},
        HColCase{"NotClampedOntoTheEdge", {{0, 0, 0, 500, 100}}, 530, 300, 526, 300},
        HColCase{
            "TwoRulesBothPush", {{0, 0, 0, 500, 100}, {0, 0, 0, 490, 100}}, 503, 300, 495, 300},
        HColCase{"LaterRuleSeesTheFirstPush",
                 {{0, 0, 0, 500, 100}, {1, 0, 0, 499, 100}},
                 502,
                 300,
                 505,
                 300},
        HColCase{"XOrYTwoDoesNothing", {{0, 0, 2, 500, 100}}, 501, 300, 501, 300},
        HColCase{"SideTwoDoesNothing", {{2, 0, 0, 500, 100}, {0, 2, 1, 2, 0}}, 501, 300, 501, 300},
        HColCase{"BandTwoDoesNothing", {{0, 2, 0, 500, 100}, {2, 0, 1, 0, 0}}, 501, 300, 501, 300},
        HColCase{"ExtremeEdgeDoesNotOverflow", {{1, 1, 1, 0, 2147483647}}, -1, 10, -1, 15},
        HColCase{"OnlyTheRulesInUseAct",
                 {{0, 0, 0, 500, 100}, {0, 0, 0, 500, 100}},
                 501,
                 300,
                 497,
                 300,
                 1}),
    [](const ::testing::TestParamInfo<HColCase>& info) { return std::string(info.param.name); });

// One display mode (cur_res) and the bounds its play field holds the ship within.
struct FieldCase {
    int res;
    float min_x, max_x, min_y, max_y;
};

void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << "cur_res " << c.res;
}

class PlayFieldBounds : public ::testing::TestWithParam<FieldCase> {};

// move_shots_step clamps x and y into the mode's field. A point half a unit outside a corner lands
// on that corner, and the far point (-5000, 5000) lands on (min_x, max_y). Points on a bound or
// inside are left alone.
TEST_P(PlayFieldBounds, HoldTheShipInsideTheMode) {
    const FieldCase& c = GetParam();
    cur_res = c.res;
    struct Probe {
        float x0, y0, x1, y1;
    };
    const Probe probes[] = {
        {c.min_x - 0.5f, c.min_y - 0.5f, c.min_x, c.min_y},
        {c.max_x + 0.5f, c.max_y + 0.5f, c.max_x, c.max_y},
        {-5000, 5000, c.min_x, c.max_y},
        {c.min_x, c.min_y, c.min_x, c.min_y}, // on a bound: left alone
        {c.max_x, c.max_y, c.max_x, c.max_y},
        {c.min_x + 1, c.max_y - 1, c.min_x + 1, c.max_y - 1},
    };
    for (const Probe& p : probes) {
        x = p.x0;
        y = p.y0;
        move_shots_step();
        // EXPECT_EQ is exact because a clamped coordinate takes the bound's value itself.
        EXPECT_EQ(x, p.x1) << p.x0 << "," << p.y0;
        EXPECT_EQ(y, p.y1) << p.x0 << "," << p.y0;
    }
}

// In all six modes the minimum is 2 for x and 3 for y; only the maxima change. Mode 5's max_y
// (691) is below mode 4's (787).
INSTANTIATE_TEST_SUITE_P(
    Modes, PlayFieldBounds,
    ::testing::Values(FieldCase{0, 2, 243, 3, 121}, FieldCase{1, 2, 563, 3, 323},
                      FieldCase{2, 2, 723, 3, 521}, FieldCase{3, 2, 947, 3, 689},
                      FieldCase{4, 2, 1075, 3, 787}, FieldCase{5, 2, 1203, 3, 691}),
    [](const ::testing::TestParamInfo<FieldCase>& info) {
        return "res" + std::to_string(info.param.res);
    });

// For modes -1, 6 and 100, play_field gives nullptr, and move_shots_step leaves even a far-out
// ship where it is.
TEST(PlayFieldBounds, AnUnknownModeHasNone) {
    for (int res : {-1, 6, 100}) {
        cur_res = res;
        x = -50;
        y = 9000;
        move_shots_step();
        EXPECT_EQ(x, -50.0f);
        EXPECT_EQ(y, 9000.0f);
        EXPECT_EQ(play_field(res), nullptr);
    }
}

} // namespace

#include "engine/collide.h"
#include "engine_test_util.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine_test;

namespace {

// Boxes by name: the frame sets every case can use.
enum Box { Square20, Square4, Tall4x40, Wide40x4, Unbuilt, Empty };

struct CollideCase {
    const char* name;
    Box b1;
    float x1, y1;
    Box b2;
    float x2, y2;
    int forward; // Sprite_Collide(s1, s2)
    int swapped; // Sprite_Collide(s2, s1)
};

void PrintTo(const CollideCase& c, std::ostream* os) {
    *os << c.name;
}

const CollideCase kCollideCases[] = {
    {"OverlappingCorners", Square20, 10, 10, Square20, 0, 0, 1, 1},
    {"SmallWhollyInsideBig", Square20, 0, 0, Square4, 8, 8, 0, 1},
    {"EdgesOnlyTouching", Square20, 20, 0, Square20, 0, 0, 0, 0},
    {"SamePlaceSameSet", Square20, 5, 5, Square20, 5, 5, 0, 0},
    {"CrossLikeAPlusSign", Tall4x40, 18, 0, Wide40x4, 0, 18, 0, 0},
    {"FractionalCornerJustInside", Square20, 19.5f, 19.5f, Square20, 0, 0, 1, 1},
    {"FarApart", Square4, 100, 100, Square20, 0, 0, 0, 0},
    // Each of s1's edges lying exactly on one of s2's, while the other axis is strictly inside
    // and the opposite edge is not: every one of the eight comparisons is strict on its own.
    {"LeftOnTheOthersLeft", Wide40x4, 0, 8, Square20, 0, 0, 0, 0},
    {"LeftOnTheOthersRight", Square20, 20, 10, Square20, 0, 0, 0, 0},
    {"RightOnTheOthersLeft", Square20, -20, 10, Square20, 0, 0, 0, 0},
    {"RightOnTheOthersRight", Wide40x4, -20, 8, Square20, 0, 0, 0, 0},
    {"TopOnTheOthersTop", Tall4x40, 8, 0, Square20, 0, 0, 0, 0},
    {"TopOnTheOthersBottom", Square20, 10, 20, Square20, 0, 0, 0, 0},
    {"BottomOnTheOthersTop", Square20, 10, -20, Square20, 0, 0, 0, 0},
    {"BottomOnTheOthersBottom", Tall4x40, 8, -20, Square20, 0, 0, 0, 0},
    // One pixel further in, the same boxes do collide.
    {"LeftJustInsideTheOthersRight", Square20, 19, 10, Square20, 0, 0, 1, 1},
    {"TopJustInsideTheOthersBottom", Square20, 10, 19, Square20, 0, 0, 1, 1},
    // A sprite whose pictures never loaded has no box at all.
    {"UnbuiltSetNeverCollides", Unbuilt, 5, 5, Square20, 0, 0, 0, 0},
    {"EmptySetNeverCollides", Empty, 5, 5, Square20, 0, 0, 0, 0},
};

class CollideTest : public EngineTest, public ::testing::WithParamInterface<CollideCase> {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(make_set(dir, "sq20", {{20, 20, kRed, 0}}, sets[Square20]), 0);
        ASSERT_EQ(make_set(dir, "sq4", {{4, 4, kRed, 0}}, sets[Square4]), 0);
        ASSERT_EQ(make_set(dir, "tall", {{4, 40, kRed, 0}}, sets[Tall4x40]), 0);
        ASSERT_EQ(make_set(dir, "wide", {{40, 4, kRed, 0}}, sets[Wide40x4]), 0);
        dir.write("empty/info", "FILES: 0\n");
        ASSERT_EQ(sets[Empty].init("empty"), 0);
    }
    CSpriteBase sets[6]{};
};

TEST_P(CollideTest, CornerOfTheFirstStrictlyInsideTheSecond) {
    const CollideCase& c = GetParam();
    CSprite s1{}, s2{};
    s1.init(&sets[c.b1], display);
    s2.init(&sets[c.b2], display);
    s1.set(c.x1, c.y1);
    s2.set(c.x2, c.y2);
    EXPECT_EQ(Sprite_Collide(s1, s2), c.forward);
    EXPECT_EQ(Sprite_Collide(s2, s1), c.swapped);
}

INSTANTIATE_TEST_SUITE_P(Collide, CollideTest, ::testing::ValuesIn(kCollideCases),
                         [](const ::testing::TestParamInfo<CollideCase>& i) {
                             return std::string(i.param.name);
                         });

using CollideBox = EngineTest;

// The box is frame 0's even when a bigger frame is on show.
TEST_F(CollideBox, IsFrameZerosWhateverFrameShows) {
    CSpriteBase grow{}, block{};
    ASSERT_EQ(make_set(dir, "grow", {{4, 4, kRed, 0}, {30, 30, kRed, 0}}, grow), 0);
    ASSERT_EQ(make_set(dir, "block", {{10, 10, kRed, 0}}, block), 0);
    CSprite s1{}, s2{};
    s1.init(&grow, target(64, 64, kBlack));
    s2.init(&block, display);
    fake_now = 1;
    s1.draw(); // now showing the 30 x 30 frame
    ASSERT_EQ(s1.getFrame(), 1);
    s2.set(20, 20);
    // s1's frame-0 box (0..4) lies away from s2 (20..30); the 30 x 30 frame would reach it.
    EXPECT_EQ(Sprite_Collide(s1, s2), 0);
    s1.set(18, 18);
    EXPECT_EQ(Sprite_Collide(s1, s2), 1);
}

} // namespace

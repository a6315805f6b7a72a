#include "engine/cspritebase.h"
#include "engine_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine_test;
using namespace std::string_literals; // "..."s keeps the NUL bytes inside a text

namespace {

// What one frame of a loaded set should be: the picture (known by its size), its pause and key.
struct Expect {
    int w, h; // 0 x 0: the frame has no picture
    int pause;
    bool keyed;
    Rgb key;
};

constexpr Expect kEmpty{0, 0, 0, false, kBlack};

struct InfoCase {
    const char* name;
    std::string info;
    int result;
    int numframes;
    int w, h; // the set's mW, mH
    std::vector<Expect> frames;
};

// The pictures every case can list; each has a size of its own so a frame shows which it holds.
void write_pictures(const test_support::TempDir& dir) {
    dir.write("set/a.bmp", "");
    write_solid_bmp(dir.path() + "/set/a.bmp", 4, 4, kRed);
    write_solid_bmp(dir.path() + "/set/b.bmp", 6, 2, kBlue);
    write_solid_bmp(dir.path() + "/set/c.bmp", 3, 5, kWhite);
    dir.write("set/notbmp.bmp", "this is text, not a picture\n");
}

void expect_frame(const CSpriteBase& base, int i, const Expect& e) {
    SCOPED_TRACE("frame " + std::to_string(i));
    SDL_Surface* img = base.frame_image(i);
    if (e.w == 0) {
        EXPECT_EQ(img, nullptr);
        return;
    }
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, e.w);
    EXPECT_EQ(img->h, e.h);
    EXPECT_EQ(base.mAnim[i].pause, e.pause);
    EXPECT_EQ((img->flags & SDL_SRCCOLORKEY) != 0, e.keyed);
    if (e.keyed) {
        Rgb k;
        SDL_GetRGB(img->format->colorkey, img->format, &k.r, &k.g, &k.b);
        EXPECT_EQ(k, e.key);
    }
}

void expect_set(const CSpriteBase& base, const InfoCase& c) {
    EXPECT_EQ(base.mBuilt, 1);
    EXPECT_EQ(base.mNumframes, c.numframes);
    EXPECT_EQ(base.mW, c.w);
    EXPECT_EQ(base.mH, c.h);
    for (size_t i = 0; i < c.frames.size(); ++i) {
        expect_frame(base, static_cast<int>(i), c.frames[i]);
    }
}

std::string long_text(size_t n, char c) {
    return std::string(n, c);
}

void PrintTo(const InfoCase& c, std::ostream* os) {
    *os << c.name;
}

const InfoCase kInfoCases[] = {
    {"CommentAndBlankLinesDoNotCount",
     "FILES: 3\n#name pause r g b\n\na.bmp 10 -1 0 0\nb.bmp 20\nc.bmp 30 0 0 255\n",
     0,
     3,
     4,
     4,
     {{4, 4, 10, false, kBlack}, {6, 2, 20, false, kBlack}, {3, 5, 30, true, kBlue}}},
    {"LinesAfterTheLastNeededFrameAreNeverRead",
     "FILES: 2\na.bmp 5 0 255 0\nb.bmp\nmissing.bmp 1 1 1 1\n%%% not a frame line\n",
     0,
     2,
     4,
     4,
     {{4, 4, 5, true, kGreen}, {6, 2, 5, true, kGreen}}},
    {"NameAloneFirstGivesPauseZeroAndBlackKey",
     "FILES: 1\nb.bmp\n",
     0,
     1,
     6,
     2,
     {{6, 2, 0, true, kBlack}}},
    {"MissingNumbersCarryOverOneByOne",
     "FILES: 3\na.bmp 40 255 0 0\nb.bmp 50 0\nc.bmp\n",
     0,
     3,
     4,
     4,
     {{4, 4, 40, true, kRed}, {6, 2, 50, true, kBlack}, {3, 5, 50, true, kBlack}}},
    {"KeyUsesTheLowEightBits",
     "FILES: 1\na.bmp 7 256 511 -256\n",
     0,
     1,
     4,
     4,
     {{4, 4, 7, true, kGreen}}},
    {"NegativeRedMeansNoKey",
     "FILES: 1\na.bmp 7 -1 255 255\n",
     0,
     1,
     4,
     4,
     {{4, 4, 7, false, kBlack}}},
    {"SetSizeIsTheFirstFrames",
     "FILES: 3\nb.bmp\na.bmp\nc.bmp\n",
     0,
     3,
     6,
     2,
     {{6, 2, 0, true, kBlack}, {4, 4, 0, true, kBlack}, {3, 5, 0, true, kBlack}}},
    {"NamesIgnoreLetterCase", "FILES: 1\nA.BMP 3\n", 0, 1, 4, 4, {{4, 4, 3, true, kBlack}}},
    // The last line is not loaded a second time: the frames that never came stay empty.
    {"FewerLinesThanDeclaredLeaveEmptyFrames",
     "FILES: 4\na.bmp 1\nb.bmp 2\n",
     0,
     4,
     4,
     4,
     {{4, 4, 1, true, kBlack}, {6, 2, 2, true, kBlack}, kEmpty, kEmpty}},
    {"NegativeCountIsAnEmptySet", "FILES: -3\na.bmp\n", 0, 0, 0, 0, {}},
    {"AbsurdCountIsCappedAndUnreadFramesAreEmpty",
     "FILES: 100000000\na.bmp 9\n",
     0,
     kMaxSpriteFrames,
     4,
     4,
     {{4, 4, 9, true, kBlack}, kEmpty, kEmpty}},
    {"HeaderWithoutCountIsAnEmptySet", "frames: 2\na.bmp\n", 0, 0, 0, 0, {}},
    {"EmptyFileIsAnEmptySet", "", 0, 0, 0, 0, {}},
    {"MissingPictureFailsAndKeepsEarlierFrames",
     "FILES: 3\na.bmp 1\nmissing.bmp 2\nb.bmp 3\n",
     -1,
     3,
     4,
     4,
     {{4, 4, 1, true, kBlack}, kEmpty, kEmpty}},
    {"PictureThatIsNotABmpFails", "FILES: 1\nnotbmp.bmp\n", -1, 1, 0, 0, {kEmpty}},
    // The tail of an over-long comment must not come back as a frame line of its own.
    {"OverlongCommentIsSkippedWhole",
     "FILES: 1\n#" + long_text(600, 'x') + "\na.bmp 8\n",
     0,
     1,
     4,
     4,
     {{4, 4, 8, true, kBlack}}},
    // A line is delimited by its line end whatever bytes it holds: a NUL ends the text that is
    // read from the line, but the next line is still a line of its own.
    {"NulInsideALineDoesNotSwallowTheNext",
     "FILES: 2\na.bmp 4\0 junk\nb.bmp 6\n"s,
     0,
     2,
     4,
     4,
     {{4, 4, 4, true, kBlack}, {6, 2, 6, true, kBlack}}},
    {"NulInACommentDoesNotSwallowTheNext",
     "FILES: 2\n# a\0b\na.bmp 1\nb.bmp 2\n"s,
     0,
     2,
     4,
     4,
     {{4, 4, 1, true, kBlack}, {6, 2, 2, true, kBlack}}},
    // Blanks and tabs alone make a blank line, not a repeat of the frame before.
    {"LineOfBlanksAndTabsIsBlank",
     "FILES: 3\na.bmp 1\n   \t \nb.bmp 2\n\t\r\nc.bmp 3\n",
     0,
     3,
     4,
     4,
     {{4, 4, 1, true, kBlack}, {6, 2, 2, true, kBlack}, {3, 5, 3, true, kBlack}}},
    {"OverlongNameIsCutAndFails",
     "FILES: 1\n" + long_text(400, 'n') + ".bmp 1 2 3 4\n",
     -1,
     1,
     0,
     0,
     {kEmpty}},
};

class FrameSetInfoTest : public EngineTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(FrameSetInfoTest, LoadsTheDeclaredFrames) {
    const InfoCase& c = GetParam();
    write_pictures(dir);
    dir.write("set/info", c.info);
    CSpriteBase base{};
    EXPECT_EQ(base.init("set"), c.result);
    expect_set(base, c);
}

INSTANTIATE_TEST_SUITE_P(FrameSetInfo, FrameSetInfoTest, ::testing::ValuesIn(kInfoCases),
                         [](const ::testing::TestParamInfo<InfoCase>& i) {
                             return std::string(i.param.name);
                         });

using FrameSet = EngineTest;

// A set made on Windows has CR LF line ends, including its blank and comment lines.
TEST_F(FrameSet, WindowsLineEndsLoadTheSameFramesAsUnixOnes) {
    const InfoCase c = {"",
                        "FILES: 4\n# frames\n\na.bmp 10 0 255 0\n\nb.bmp\nc.bmp 30 -1\na.bmp\n",
                        0,
                        4,
                        4,
                        4,
                        {{4, 4, 10, true, kGreen},
                         {6, 2, 10, true, kGreen},
                         {3, 5, 30, false, kBlack},
                         {4, 4, 30, false, kBlack}}};
    write_pictures(dir);
    std::string crlf;
    for (char ch : c.info) {
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    }
    dir.write("set/info", c.info);
    CSpriteBase unix_set{};
    ASSERT_EQ(unix_set.init("set"), 0);
    expect_set(unix_set, c);

    dir.write("set/info", crlf);
    CSpriteBase windows_set{};
    ASSERT_EQ(windows_set.init("set"), 0);
    expect_set(windows_set, c);
}

TEST_F(FrameSet, MissingInfoPrintsItsFullPathAndLeavesTheSetUnbuilt) {
    CSpriteBase base{};
    testing::internal::CaptureStdout();
    int result = base.init("data/pics/stars/far");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(out, "ERROR opening file data/pics/stars/far/info\n\n");
    EXPECT_EQ(base.mBuilt, 0);
    EXPECT_EQ(base.mNumframes, 0);
    EXPECT_EQ(base.mAnim, nullptr);
}

// An "info" that is a directory is a missing "info": the same message, the set left unbuilt.
TEST_F(FrameSet, InfoThatIsADirectoryIsAMissingInfo) {
    dir.write("data/pics/stars/far/info/a.bmp", "");
    CSpriteBase base{};
    testing::internal::CaptureStdout();
    int result = base.init("data/pics/stars/far");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(out, "ERROR opening file data/pics/stars/far/info\n\n");
    EXPECT_EQ(base.mBuilt, 0);
    EXPECT_EQ(base.mNumframes, 0);
    EXPECT_EQ(base.mAnim, nullptr);
}

TEST_F(FrameSet, PictureThatIsADirectoryFailsLikeAMissingOne) {
    write_pictures(dir);
    dir.write("set/dir.bmp/inside", "");
    dir.write("set/info", "FILES: 2\na.bmp 1\ndir.bmp 2\n");
    CSpriteBase base{};
    EXPECT_EQ(base.init("set"), -1);
    EXPECT_EQ(base.mBuilt, 1);
    ASSERT_NE(base.frame_image(0), nullptr);
    EXPECT_EQ(base.frame_image(1), nullptr);
}

TEST_F(FrameSet, DirectoryIsFoundWhateverItsLetterCase) {
    dir.write("data/pics/Set/info", "FILES: 1\nA.bmp 12\n");
    write_solid_bmp(dir.path() + "/data/pics/Set/a.bmp", 4, 4, kRed);
    CSpriteBase base{};
    testing::internal::CaptureStdout();
    EXPECT_EQ(base.init("Data/pics/set"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(base.mNumframes, 1);
    EXPECT_NE(base.frame_image(0), nullptr);
    EXPECT_EQ(base.mAnim[0].pause, 12);
}

// Frames are converted once, at load time, to the display's format.
TEST_F(FrameSet, FramesAreInTheDisplayFormat) {
    write_pictures(dir);
    dir.write("set/info", "FILES: 1\nb.bmp\n");
    write_bmp(dir.path() + "/set/b.bmp", 2, 1, 8, {kRed, kGreen});
    CSpriteBase base{};
    ASSERT_EQ(base.init("set"), 0);
    SDL_PixelFormat* f = base.frame_image(0)->format;
    EXPECT_EQ(f->BitsPerPixel, display->format->BitsPerPixel);
    EXPECT_EQ(f->Rmask, display->format->Rmask);
    EXPECT_EQ(f->Gmask, display->format->Gmask);
    EXPECT_EQ(f->Bmask, display->format->Bmask);
}

} // namespace

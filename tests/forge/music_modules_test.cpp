// The six songs as the game gets them: written by the forge into a fresh directory, then played
// through libopenmpt, the player our modules are held to.
#include "forge.h"
#include "support/support.h"

#include <libopenmpt/libopenmpt.hpp>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

constexpr int kRate = 32000; // the game's mixing rate

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

struct Played {
    std::string type;
    std::string log;
    double seconds = 0.0;
    double rms_db = -200.0;
    double peak = 0.0;
};

// One pass of the song at the game's rate, stereo, libopenmpt's default gain.
Played play(const std::vector<uint8_t>& bytes) {
    Played p;
    std::ostringstream log;
    openmpt::module mod(bytes, log);
    p.type = mod.get_metadata("type");
    p.seconds = mod.get_duration_seconds();
    std::vector<float> buf(2 * 8192);
    double sum = 0.0;
    size_t frames = 0;
    for (size_t n; (n = mod.read_interleaved_stereo(kRate, 8192, buf.data())) > 0;) {
        for (size_t i = 0; i < 2 * n; ++i) {
            sum += static_cast<double>(buf[i]) * buf[i];
            p.peak = std::max(p.peak, static_cast<double>(std::fabs(buf[i])));
        }
        frames += n;
    }
    p.rms_db = frames ? 10.0 * std::log10(sum / (2.0 * frames) + 1e-30) : -200.0;
    p.log = log.str();
    return p;
}

struct SongRow {
    const char* path;
    const char* type;
};

void PrintTo(const SongRow& row, std::ostream* os) {
    *os << row.path;
}

const SongRow kSongs[] = {
    {"data/music/testflight.xm", "xm"}, {"data/music/Interception.xm", "xm"},
    {"data/music/Boss.xm", "xm"},       {"data/music/Shipselect.mod", "mod"},
    {"data/music/Menu.it", "it"},       {"data/music/Credits.it", "it"},
};

class SongTest : public ::testing::TestWithParam<SongRow> {};

// Each song loads cleanly as its format, plays a minute or more before it loops, is clearly
// audible and never reaches full scale.
TEST_P(SongTest, LoadsAsItsFormatAndPlaysAMinuteWithoutClipping) {
    test_support::TempDir dir(false);
    ASSERT_TRUE(forge::write_music(dir.path()));
    std::vector<uint8_t> bytes = read_bytes(dir.path() + "/" + GetParam().path);
    ASSERT_FALSE(bytes.empty());
    Played p = play(bytes);
    EXPECT_EQ(p.type, GetParam().type);
    EXPECT_EQ(p.log, "") << "the loader complained";
    EXPECT_GE(p.seconds, 60.0);
    EXPECT_LT(p.seconds, 180.0);
    EXPECT_GT(p.rms_db, -30.0) << "too quiet";
    EXPECT_LT(20.0 * std::log10(p.peak), 0.0) << "clips";
}

std::string row_name(const ::testing::TestParamInfo<SongRow>& info) {
    std::string name;
    for (const char* c = info.param.path + 11; *c; ++c) { // past "data/music/"
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Music, SongTest, ::testing::ValuesIn(kSongs), row_name);

// Switching songs never jumps in loudness: all six lie within 3 dB of each other.
TEST(Music, SixSongsAreWithinThreeDecibelsOfEachOther) {
    test_support::TempDir dir(false);
    ASSERT_TRUE(forge::write_music(dir.path()));
    double lo = 1e9;
    double hi = -1e9;
    for (const SongRow& row : kSongs) {
        Played p = play(read_bytes(dir.path() + "/" + row.path));
        lo = std::min(lo, p.rms_db);
        hi = std::max(hi, p.rms_db);
    }
    EXPECT_LE(hi - lo, 3.0) << "quietest " << lo << " dB, loudest " << hi << " dB";
}

// The loop is part of the music: playing on past the end carries straight on from the start,
// with no gap of silence at the seam.
TEST(Music, SongsLoopWithoutAGap) {
    test_support::TempDir dir(false);
    ASSERT_TRUE(forge::write_music(dir.path()));
    for (const SongRow& row : kSongs) {
        std::ostringstream log;
        openmpt::module mod(read_bytes(dir.path() + "/" + row.path), log);
        mod.set_repeat_count(-1);
        double end = mod.get_duration_seconds();
        // Play up to a second before the end, then two seconds across the seam in windows of
        // 50 ms.
        const size_t window = kRate / 20;
        std::vector<float> buf(2 * window);
        for (size_t left = static_cast<size_t>((end - 1.0) * kRate); left > 0;) {
            size_t n = mod.read_interleaved_stereo(kRate, std::min(left, window), buf.data());
            ASSERT_GT(n, 0u);
            left -= n;
        }
        double quietest = 0.0;
        for (int w = 0; w < 40; ++w) {
            size_t n = mod.read_interleaved_stereo(kRate, window, buf.data());
            ASSERT_EQ(n, window) << row.path << " stopped at the loop";
            double sum = 0.0;
            for (float v : buf) {
                sum += static_cast<double>(v) * v;
            }
            double db = 10.0 * std::log10(sum / buf.size() + 1e-30);
            quietest = w == 0 ? db : std::min(quietest, db);
        }
        EXPECT_GT(quietest, -45.0) << row.path << " falls silent at the loop";
    }
}

// Two runs of the forge give the same bytes.
TEST(Music, TwoRunsWriteTheSameBytes) {
    test_support::TempDir a(false);
    test_support::TempDir b(false);
    ASSERT_TRUE(forge::write_music(a.path()));
    ASSERT_TRUE(forge::write_music(b.path()));
    for (const SongRow& row : kSongs) {
        std::vector<uint8_t> first = read_bytes(a.path() + "/" + row.path);
        EXPECT_FALSE(first.empty()) << row.path;
        EXPECT_TRUE(first == read_bytes(b.path() + "/" + row.path)) << row.path;
    }
}

} // namespace

namespace {

// A data root that cannot hold directories is reported, not passed over.
TEST(Music, ReportsARootItCannotWriteInto) {
    test_support::TempDir dir(false);
    dir.write("blocker", "a file where the data tree should go");
    EXPECT_FALSE(forge::write_music(dir.path() + "/blocker"));
}

} // namespace

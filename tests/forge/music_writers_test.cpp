// The module writers, the synthesizer and the composer's helpers, each checked against what a
// player makes of the result.
#include "music/band.h"
#include "music/composer.h"
#include "music/songs.h"
#include "music/writers.h"

#include <libopenmpt/libopenmpt.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using namespace forge::music;

// A one-note song: `note` on a sine sample rooted on `root` (a C for MOD's sake).
std::vector<uint8_t> one_note_song(Format format, int root, int note) {
    SongFile f{"t", format, {}};
    f.song.title = "tuning";
    f.song.channels = 4;
    Band band(f.song, format);
    ToneParams sine;
    sine.wave = Wave::Sine;
    sine.attack = 0.01;
    sine.length = 0.1;
    sine.loop = 0.5;
    int ins = band.tone("sine", sine, root, {0, 0, 64, 4});
    Pattern p;
    p.channels = 4;
    p.cells.resize(64 * 4);
    p.at(0, 0).note = note;
    p.at(0, 0).instrument = ins;
    f.song.patterns.push_back(p);
    f.song.order = {0};
    return encode(f);
}

// Frequency of the left channel between 0.5 s and 1.5 s, by counting upward zero crossings.
double played_frequency(const std::vector<uint8_t>& bytes, std::string* type) {
    std::ostringstream log;
    openmpt::module mod(bytes, log);
    *type = mod.get_metadata("type");
    std::vector<float> buf(2 * 48000);
    size_t n = mod.read_interleaved_stereo(32000, 48000, buf.data());
    EXPECT_EQ(n, 48000u);
    int crossings = 0;
    for (size_t i = 16000; i < 48000 - 1; ++i) {
        if (buf[2 * i] < 0.0f && buf[2 * i + 2] >= 0.0f) {
            ++crossings;
        }
    }
    return crossings;
}

struct TuningRow {
    Format format;
    const char* type;
    int root;
    int note;
    double hz;
};

void PrintTo(const TuningRow& row, std::ostream* os) {
    *os << row.type << " note " << row.note;
}

class Tuning : public ::testing::TestWithParam<TuningRow> {};

// Every writer tunes its samples so that a note sounds at its true pitch (MOD within the
// precision of its period table).
TEST_P(Tuning, NotesSoundAtTheirPitch) {
    const TuningRow& row = GetParam();
    std::string type;
    double hz = played_frequency(one_note_song(row.format, row.root, row.note), &type);
    EXPECT_EQ(type, row.type);
    EXPECT_NEAR(hz, row.hz, row.hz * 0.008);
}

const TuningRow kTuning[] = {
    {Format::Xm, "xm", 64, 69, 440.0},   {Format::Xm, "xm", 40, 45, 110.0},
    {Format::Xm, "xm", 72, 81, 880.0},   {Format::Mod, "mod", 72, 69, 440.0},
    {Format::Mod, "mod", 48, 45, 110.0}, {Format::It, "it", 64, 69, 440.0},
    {Format::It, "it", 40, 45, 110.0},   {Format::It, "it", 72, 81, 880.0},
};

INSTANTIATE_TEST_SUITE_P(Writers, Tuning, ::testing::ValuesIn(kTuning));

// Every sample of every song starts on silence (a jump at the start clicks), a looped one holds
// its loop inside the data (and on even offsets, which MOD counts in words), and a one-shot ends
// on silence.
TEST(Synth, SamplesStartQuietAndLoopInsideTheirData) {
    for (const SongFile& f : compose_songs()) {
        ASSERT_FALSE(f.song.instruments.empty()) << f.path;
        for (const Instrument& ins : f.song.instruments) {
            const Sample& s = ins.sample;
            SCOPED_TRACE(f.path + " " + ins.name);
            ASSERT_GT(s.data.size(), 100u);
            EXPECT_LT(std::fabs(s.data.front()), 0.02f);
            float peak = 0.0f;
            for (float v : s.data) {
                peak = std::max(peak, std::fabs(v));
            }
            EXPECT_LE(peak, 1.0f);
            EXPECT_GT(peak, 0.5f);
            if (s.loop_length > 0) {
                EXPECT_EQ(s.loop_start + s.loop_length, s.data.size());
                EXPECT_EQ(s.loop_start % 2, 0u);
                EXPECT_EQ(s.loop_length % 2, 0u);
                // The seam is no bigger a step than the loop takes elsewhere.
                float seam = std::fabs(s.data[s.loop_start] - s.data.back());
                float step = 0.0f;
                for (size_t i = s.loop_start + 1; i < s.data.size(); ++i) {
                    step = std::max(step, std::fabs(s.data[i] - s.data[i - 1]));
                }
                EXPECT_LE(seam, step * 1.05f);
            } else {
                EXPECT_LT(std::fabs(s.data.back()), 0.01f);
            }
        }
    }
}

// A MOD holds 31 samples and four channels; the songs stay within what their formats hold.
TEST(Songs, StayWithinTheirFormatsLimits) {
    for (const SongFile& f : compose_songs()) {
        SCOPED_TRACE(f.path);
        int channels = f.format == Format::Mod ? 4 : 32;
        size_t samples = f.format == Format::Mod ? 31 : 99;
        EXPECT_LE(f.song.channels, channels);
        EXPECT_LE(f.song.instruments.size(), samples);
        EXPECT_GE(f.song.order.size(), 2u);
        for (int o : f.song.order) {
            EXPECT_LT(o, static_cast<int>(f.song.patterns.size()));
        }
    }
}

struct ChordRow {
    const char* token;
    std::vector<int> tones; // above the tonic of A minor
};

// Chords are built on the key's own scale, with the marks that alter them.
TEST(Composer, ChordsFollowTheScaleAndTheirMarks) {
    const Key a_minor = Key::minor(57);
    const ChordRow rows[] = {
        {"1", {0, 3, 7}},      {"6", {8, 12, 15}},  {"5", {7, 10, 14}},    {"5M", {7, 11, 14}},
        {"17", {0, 3, 7, 10}}, {"4s", {5, 10, 12}}, {"19", {0, 3, 7, 14}}, {"6b", {7, 11, 14}},
    };
    for (const ChordRow& row : rows) {
        EXPECT_EQ(chord_of(a_minor, row.token).tones, row.tones) << row.token;
    }
}

// A melody lands its degrees on the key's pitches and its lengths on the rows; a rest releases.
TEST(Composer, MelodyWritesDegreesAtTheirRows) {
    Score s(1, 4);
    const Key c_major = Key::major(60);
    int rows = melody(s, 0, 1, c_major, "1/4 3'/2 r/2 7,/8", 5, 40);
    EXPECT_EQ(rows, 16);
    EXPECT_EQ(s.at(0, 16).note, 60);
    EXPECT_EQ(s.at(0, 16).instrument, 5);
    EXPECT_EQ(s.at(0, 16).volume, 40);
    EXPECT_EQ(s.at(0, 20).note, 76);
    EXPECT_EQ(s.at(0, 22).note, kNoteOff);
    EXPECT_EQ(s.at(0, 24).note, 59);
    EXPECT_EQ(s.at(0, 17).note, 0);
}

// Identical stretches of the score share one pattern through the order list.
TEST(Composer, RepeatedSectionsSharePatterns) {
    Score s(2, 12);
    for (int bar = 0; bar < 12; ++bar) {
        hits(s, 0, bar, "X...X...X...X...", 1, 64);
    }
    hits(s, 1, 4, "x...............", 2, 64); // only the second section differs
    Song song;
    s.into(song);
    EXPECT_EQ(song.patterns.size(), 2u);
    EXPECT_EQ(song.order, (std::vector<int>{0, 1, 0}));
}

} // namespace

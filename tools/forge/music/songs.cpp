// The six songs. Each is a short suite of 4-bar sections (one pattern each): chords, bass,
// drums and a lead melody written as scale degrees, with at least two contrasting sections and
// variations. Every song ends on a chord that leads back to its first bar, so the loop is part
// of the music.
#include "music/songs.h"

#include "music/band.h"
#include "music/composer.h"
#include "music/writers.h"

namespace forge::music {

namespace {

// The lead line of a section kind: the A theme, its variation, the B theme, its variation;
// none for the intro and the breaks.
const char* pick(int kind, const char* a, const char* a2, const char* b, const char* b2) {
    // Kinds 1 to 4 select the A, A', B and B' lines. Kind 0, kind 5 and any other kind get
    // nullptr, which each caller tests so it can release the lead channel instead of writing a
    // melody. Credits chooses a line for its kind 5 before calling here, and Menu does the same
    // for its intro.
    switch (kind) {
    case 1:
        return a;
    case 2:
        return a2;
    case 3:
        return b;
    case 4:
        return b2;
    default:
        return nullptr;
    }
}

// testflight: the flight itself. D minor at 140, four on the floor, pumping pad, sixteenth
// arpeggio and a lead that climbs through two themes.
SongFile testflight() {
    // The file starts with an empty Song. Everything below fills it through the reference `song`,
    // and the whole SongFile is returned by value at the end.
    SongFile f{"data/music/testflight.xm", Format::Xm, {}};
    Song& song = f.song;
    song.title = "Testflight";
    song.tempo = 140;
    // Band gets the song and the file's format. Each drum and tone call returns an int that goes
    // into cells as the instrument, and band.note of that int is the note each drum hit is written
    // with.
    Band band(song, f.format);
    int kick = band.drum("kick", {Drum::Kick, 1.0, 1.0, 0.7, 0.6, 11}, 64);
    int snare = band.drum("snare", {Drum::Snare, 1.0, 1.0, 0.6, 0.2, 12}, 64);
    int hat = band.drum("hat", {Drum::HatClosed, 1.0, 1.0, 0.5, 0.0, 13}, 64);
    int ohat = band.drum("open hat", {Drum::HatOpen, 1.0, 0.8, 0.5, 0.0, 14}, 64);
    int crash = band.drum("crash", {Drum::Crash, 1.0, 1.0, 0.5, 0.0, 15}, 64);
    // Each ToneParams is set up field by field. Only the fields named here are chosen for this
    // voice; the rest keep whatever ToneParams starts with.
    ToneParams bs;
    bs.wave = Wave::Saw;
    bs.attack = 0.003;
    bs.decay = 0.12;
    bs.sustain = 0.75;
    bs.length = 0.3;
    bs.loop = 0.25;
    bs.cutoff_start = 2200;
    bs.cutoff_end = 520;
    bs.cutoff_time = 0.06;
    bs.resonance = 0.9;
    bs.sub = 0.45;
    bs.drive = 0.8;
    bs.max_note_hz = 200;
    int bass = band.tone("bass", bs, 38, {0, 6, 44, 3}, 64);
    ToneParams pd;
    pd.wave = Wave::Saw;
    pd.voices = 3;
    pd.detune = 0.006;
    pd.attack = 0.008;
    pd.decay = 0.25;
    pd.sustain = 0.55;
    pd.length = 0.5;
    pd.loop = 0.5;
    pd.cutoff_start = 4200;
    pd.cutoff_end = 1800;
    pd.cutoff_time = 0.15;
    pd.max_note_hz = 600;
    pd.seed = 21;
    int pad = band.tone("pad", pd, 62, {0, 6, 40, 5}, 64);
    ToneParams pl;
    pl.wave = Wave::Square;
    pl.attack = 0.002;
    pl.decay = 0.18;
    pl.sustain = 0.0;
    pl.length = 0.45;
    pl.cutoff_start = 5000;
    pl.cutoff_end = 1200;
    pl.cutoff_time = 0.08;
    pl.damping = 2.0;
    pl.max_note_hz = 1200;
    pl.seed = 22;
    int pluck = band.tone("pluck", pl, 74, {0, 0, 64, 3}, 64);
    ToneParams ld;
    ld.wave = Wave::Saw;
    ld.voices = 2;
    ld.detune = 0.004;
    ld.attack = 0.01;
    ld.decay = 0.3;
    ld.sustain = 0.8;
    ld.length = 0.4;
    ld.loop = 0.5;
    ld.cutoff_start = 5500;
    ld.cutoff_end = 3200;
    ld.cutoff_time = 0.2;
    ld.resonance = 0.3;
    ld.noise = 0.05;
    ld.max_note_hz = 1100;
    ld.seed = 23;
    int lead = band.tone("lead", ld, 74, {1, 8, 52, 8}, 64, {4, 10, 24}, false);
    // The flight plays in full stereo: hats and cymbal to the sides, the arpeggio to the left.
    band.pan(hat, 168);
    band.pan(ohat, 176);
    band.pan(crash, 96);
    band.pan(pluck, 84);

    const Key key = Key::minor(62);
    // These are channel indices in declaration order. N, the last enumerator, equals the count
    // before it (11 here) and sizes the Score.
    enum Ch { K, S, H, B, P1, P2, P3, A, L, C, LE, N };
    const int kSections = 10;
    // The score has one block of kBarsPerPattern bars per section, so section `sec` starts at bar
    // sec × kBarsPerPattern.
    Score sc(N, kSections * kBarsPerPattern);
    const auto prog_a = progression(key, "1 6 3 7");
    const auto prog_b = progression(key, "4 6 1 7");
    const auto prog_b2 = progression(key, "4 6 5M 5M");
    const char* mel_a = "5/3 5/3 4/2 5/4 1'/4  7/3 6/3 5/2 4/4 3/4  3/3 4/3 5/2 6/4 5/4  "
                        "4/6 3/2 2/8";
    const char* mel_a2 = "5/3 5/3 4/2 5/4 1'/4  7/3 6/3 5/2 4/4 3/4  3/3 4/3 5/2 6/4 5/4  "
                         "7/6 1'/2 2'/8";
    const char* mel_b = "1'/6 7/2 6/8  4/4 5/4 6/4 1'/4  3'/6 2'/2 1'/8  7/4 1'/4 2'/4 7/4";
    const char* mel_b2 = "1'/6 7/2 6/8  4/4 5/4 6/4 1'/4  2'/6 7#/2 5/8  6/4 5/4 4/4 7#/4";
    // The section plan: 0 intro, 1 A, 2 A', 3 B, 4 B', 5 break.
    const int plan[kSections] = {0, 1, 2, 3, 4, 1, 2, 5, 3, 4};
    // This voicing carries across all bars and sections, because each voice call receives the
    // previous result. The chords therefore depend on visiting the bars in order.
    std::vector<int> voicing;
    // Sections 5 and 6 replay A and A', 7 is the break, and 8 and 9 replay B and B'. Through
    // `second`, these repeats get the busier hat and arpeggio figures.
    for (int sec = 0; sec < kSections; ++sec) {
        int kind = plan[sec];
        // This is true for sections 5 to 9. It only changes A and A' bars, because the B kinds
        // already take the busy figures through kind >= 3, and the break has its own hats and no
        // arpeggio.
        bool second = sec >= 5; // the second time round drives harder
        // The break (kind 5) borrows B's chords. The intro and both A kinds use prog_a, and only
        // B' uses prog_b2.
        const auto& prog = kind == 4 ? prog_b2 : (kind == 3 || kind == 5) ? prog_b : prog_a;
        int bar0 = sec * kBarsPerPattern;
        if (kind != 0) {
            // Every section except the intro opens with a crash on its first row.
            sc.note(C, bar0 * kRowsPerBar, band.note(crash), crash, 44);
        }
        for (int b = 0; b < kBarsPerPattern; ++b) {
            int bar = bar0 + b;
            // b indexes the progression directly, so each progression string must yield at least
            // kBarsPerPattern chords.
            const Chord& ch = prog[static_cast<size_t>(b)];
            bool last = b == kBarsPerPattern - 1;
            // Drums
            if (kind == 0) {
                // The intro drums build up: hats from the first bar, the kick from bar 2, and a
                // snare fill only in the last bar.
                hits(sc, H, bar, "x.X.x.X.x.X.x.X.", hat, 40, band.note(hat));
                if (b >= 2) {
                    hits(sc, K, bar, "X...X...X...X...", kick, 60, band.note(kick));
                }
                if (last) {
                    hits(sc, S, bar, "........X.x.XxXX", snare, 48, band.note(snare));
                }
            } else if (kind == 5) {
                // The break thins the kick to three hits per bar and adds a snare roll in its last
                // bar.
                hits(sc, K, bar, "X.....X...X.....", kick, 62, band.note(kick));
                hits(sc, H, bar, "xoxoxoxoxoxoxoxo", hat, 36, band.note(hat));
                hits(sc, S, bar, last ? "....X.....X.XXXX" : "....X.......X...", snare, 52,
                     band.note(snare));
            } else {
                hits(sc, K, bar, "X...X...X...X...", kick, 62, band.note(kick));
                // Snare fills close only the variation sections, A' and B'.
                bool fill = last && (kind == 2 || kind == 4);
                hits(sc, S, bar, fill ? "....X.....X.XoXX" : "....X.......X..o", snare, 54,
                     band.note(snare));
                // B, B' and the second pass get busy hats. Otherwise the bar has plain hats, and
                // an open hat near the end of bars 1 and 3.
                if (kind >= 3 || second) {
                    hits(sc, H, bar, "xoXoxoXoxoXoxoXo", hat, 42, band.note(hat));
                } else {
                    hits(sc, H, bar, "x.X.x.X.x.X.x.X.", hat, 42, band.note(hat));
                    if (b % 2 == 1) {
                        hits(sc, H, bar, "..............X.", ohat, 34, band.note(ohat));
                    }
                }
            }
            // Bass
            if (kind != 0 || b >= 2) {
                // The B kinds (3 to 5) get the busier line. The intro has no bass in its first two
                // bars, because of the condition above.
                const char* line = kind >= 3 ? "R.RO.RR.R.RO.R5." : "R.R.R.O.R.R.R.O.";
                // The last bar of B' replaces the line with its own turnaround figure.
                if (last && kind == 4) {
                    line = "R.R.R.O.O.5.3.R.";
                }
                bass_bar(sc, B, bar, key, ch, line, bass, 56, 38);
            }
            // Chords: a pumping pad on the offbeats, held in the intro.
            voicing = voice(key, ch, 57, 3, voicing);
            // In the intro the pad is struck once, at the start of each bar.
            if (kind == 0) {
                pad_chord(sc, {P1, P2, P3}, bar * kRowsPerBar, voicing, pad, 44);
            } else {
                for (int beat = 0; beat < 4; ++beat) {
                    // Outside the intro, each beat gets a pad stab on its third row and a release
                    // on its fourth. For example, beat 1 of bar 2 attacks at row 2 × kRowsPerBar +
                    // 6 and releases at +7. The odd beats are louder, 40 against 34.
                    pad_chord(sc, {P1, P2, P3}, bar * kRowsPerBar + beat * 4 + 2, voicing, pad,
                              beat % 2 ? 40 : 34);
                    sc.release(P1, bar * kRowsPerBar + beat * 4 + 3);
                    sc.release(P2, bar * kRowsPerBar + beat * 4 + 3);
                    sc.release(P3, bar * kRowsPerBar + beat * 4 + 3);
                }
            }
            // Arpeggio, an octave over the pad.
            std::vector<int> up;
            // The arpeggio uses the current voicing lifted by 12 semitones, so it follows the
            // pad's voice leading.
            for (int n : voicing) {
                up.push_back(n + 12);
            }
            // The break has no arpeggio. The intro plays it at 18, softer than the 22 of the other
            // sections.
            if (kind != 5) {
                arp_bar(sc, A, bar, up,
                        kind >= 3 || second ? "0123210101232102" : "0120120120120121", pluck,
                        kind == 0 ? 18 : 22);
            }
        }
        // Lead
        if (const char* mel = pick(kind, mel_a, mel_a2, mel_b, mel_b2)) {
            // The lead plays at volume 60 from the section's first bar. The echo below copies
            // channel L onto LE across the whole section.
            melody(sc, L, bar0, key, mel, lead, 60);
            // A dotted-eighth echo under the lead: the space the flight needs.
            echo(sc, L, LE, bar0 * kRowsPerBar, (bar0 + kBarsPerPattern) * kRowsPerBar, 3, 18);
        } else {
            // Sections without a lead release L on their first row and LE three rows later, the
            // same delay the echo uses. This way notes left over from the previous section stop in
            // both channels.
            sc.release(L, bar0 * kRowsPerBar);
            sc.release(LE, bar0 * kRowsPerBar + 3);
        }
    }
    // This transfers the finished score into song before the file is returned. Nothing else in
    // this function fills song's patterns.
    sc.into(song);
    return f;
}

// Interception: tense. E phrygian at 132, a sixteenth bass ostinato, staccato string stabs,
// a half-time backbeat with toms, and a reedy lead that leans on the flat second.
SongFile interception() {
    SongFile f{"data/music/Interception.xm", Format::Xm, {}};
    Song& song = f.song;
    song.title = "Interception";
    song.tempo = 132;
    Band band(song, f.format);
    int kick = band.drum("kick", {Drum::Kick, 0.95, 0.9, 0.6, 0.4, 31}, 64);
    int snare = band.drum("snare", {Drum::Snare, 1.1, 0.9, 0.7, 0.3, 32}, 64);
    int hat = band.drum("hat", {Drum::HatClosed, 1.1, 0.7, 0.7, 0.0, 33}, 64);
    int tom = band.drum("tom", {Drum::Tom, 1.0, 1.0, 0.5, 0.2, 34}, 64);
    int crash = band.drum("crash", {Drum::Crash, 0.9, 0.9, 0.5, 0.0, 35}, 64);
    ToneParams bs;
    bs.wave = Wave::Square;
    bs.attack = 0.002;
    bs.decay = 0.09;
    bs.sustain = 0.0;
    bs.length = 0.3;
    bs.cutoff_start = 1800;
    bs.cutoff_end = 300;
    bs.cutoff_time = 0.05;
    bs.resonance = 1.2;
    bs.sub = 0.6;
    bs.damping = 3.0;
    bs.max_note_hz = 200;
    bs.seed = 36;
    int bass = band.tone("ostinato bass", bs, 40, {0, 0, 64, 2}, 64);
    ToneParams st;
    st.wave = Wave::Saw;
    st.voices = 3;
    st.detune = 0.008;
    st.attack = 0.004;
    st.decay = 0.12;
    st.sustain = 0.35;
    st.length = 0.3;
    st.loop = 0.5;
    st.cutoff_start = 6000;
    st.cutoff_end = 2400;
    st.cutoff_time = 0.08;
    st.max_note_hz = 700;
    st.seed = 37;
    int strings = band.tone("strings", st, 64, {0, 4, 30, 4}, 64);
    // The drone starts as a copy of the string parameters and changes only envelope timing, filter
    // and seed. It therefore shares the strings' wave, voice count and detune.
    ToneParams hold = st;
    hold.attack = 0.25;
    hold.decay = 0.5;
    hold.sustain = 0.8;
    hold.length = 0.8;
    hold.cutoff_start = 1500;
    hold.cutoff_end = 2200;
    hold.seed = 38;
    int drone = band.tone("drone", hold, 52, {14, 10, 50, 20}, 64);
    ToneParams ld;
    ld.wave = Wave::Reed;
    ld.voices = 2;
    ld.detune = 0.003;
    ld.attack = 0.03;
    ld.decay = 0.4;
    ld.sustain = 0.85;
    ld.length = 0.4;
    ld.loop = 0.5;
    ld.cutoff_start = 2500;
    ld.cutoff_end = 3500;
    ld.cutoff_time = 0.2;
    ld.noise = 0.1;
    ld.max_note_hz = 1000;
    ld.seed = 39;
    int lead = band.tone("lead", ld, 71, {2, 10, 54, 10}, 64, {5, 12, 30});

    const Key key = Key::phrygian(64);
    // There are twelve channels. D1 and D2 carry the drone, which is struck on each section's
    // first bar.
    enum Ch { K, S, H, T, B, P1, P2, P3, D1, D2, L, C, N };
    const int kSections = 9;
    Score sc(N, kSections * kBarsPerPattern);
    const auto prog_a = progression(key, "1 1 2 1");
    const auto prog_b = progression(key, "6 4 5M 5M");
    const auto prog_b2 = progression(key, "6 4 2 5M");
    const char* mel_a = "r/8 5/6 6/2  5/12 r/4  6/6 5/2 4/8  3/4 2/4 1/8";
    const char* mel_a2 = "r/4 1'/4 7/4 5/4  6/12 5/4  2'/8 1'/8  7/4 6/4 5/8";
    const char* mel_b = "1'/6 7/2 6/8  6/4 5/4 4/8  5/4 7#/4 2'#/4 7#/4  5/16";
    const char* mel_b2 = "1'/6 7/2 6/8  6/4 5/4 4/8  6/6 5/2 4/8  5/4 6/4 7#/4 5/4";
    // 0 intro, 1 A, 2 A', 3 B, 4 B'
    const int plan[kSections] = {0, 1, 2, 3, 4, 0, 2, 3, 4};
    // This chain feeds only the string stabs. The drone calls voice with an empty previous
    // voicing, so it is always placed from scratch.
    std::vector<int> voicing;
    // The plan reads intro, A, A', B, B', intro, A', B, B'. The intro returns, and the second pass
    // has no plain A.
    for (int sec = 0; sec < kSections; ++sec) {
        int kind = plan[sec];
        // There is no break kind here, so kinds 0 to 2 all share prog_a.
        const auto& prog = kind == 4 ? prog_b2 : kind == 3 ? prog_b : prog_a;
        int bar0 = sec * kBarsPerPattern;
        // Crashes mark only the A and B entrances, which here are sections 1, 3 and 7.
        if (kind == 1 || kind == 3) {
            sc.note(C, bar0 * kRowsPerBar, band.note(crash), crash, 40);
        }
        for (int b = 0; b < kBarsPerPattern; ++b) {
            int bar = bar0 + b;
            const Chord& ch = prog[static_cast<size_t>(b)];
            bool last = b == kBarsPerPattern - 1;
            // Hats play in every bar, intro included; only their figure changes.
            hits(sc, H, bar, kind == 0 ? "x.o.x.o.x.o.x.oo" : "xoxoXoxoxoxoXoxo", hat, 34,
                 band.note(hat));
            // The full kick and snare come after the intro. The intro gets a half-bar kick from
            // bar 2 and no snare.
            if (kind != 0) {
                hits(sc, K, bar, "X..X..X...X..X..", kick, 62, band.note(kick));
                hits(sc, S, bar, last ? "........X...XoXX" : "........X.......", snare, 56,
                     band.note(snare));
            } else if (b >= 2) {
                hits(sc, K, bar, "X.......X.......", kick, 58, band.note(kick));
            }
            // A tom fill ends every section except B, and this includes both intros.
            if (last && kind != 3) {
                hits(sc, T, bar, "....X..X..X.....", tom, 50, band.note(tom));
            }
            // The ostinato runs through every bar, intro included, and B and B' use the variant
            // figure.
            bass_bar(sc, B, bar, key, ch,
                     kind == 3 || kind == 4 ? "RRORRROR5RORRROR" : "RRRRRRORRRRRRR5R", bass, 50,
                     40);
            voicing = voice(key, ch, 59, 3, voicing);
            if (kind != 0) {
                // Each 'X' in the stab figure strikes the three string channels on that row and
                // releases them on the next. Every stab therefore lasts one row.
                const char* stab = kind >= 3 ? "X..X..X.X..X..X." : "X..X..X...X..X..";
                for (int i = 0; i < kRowsPerBar; ++i) {
                    if (stab[i] == 'X') {
                        pad_chord(sc, {P1, P2, P3}, bar * kRowsPerBar + i, voicing, strings, 34);
                        for (int c : {P1, P2, P3}) {
                            sc.release(c, bar * kRowsPerBar + i + 1);
                        }
                    }
                }
            }
            // Once per section, on its first bar, the drone is struck at volume 36 from a voicing
            // built at 52. It is not released anywhere in this song.
            if (b == 0) {
                // The drone: root and fifth of the section's first chord, low and slow.
                std::vector<int> low = voice(key, ch, 52, 3, {});
                pad_chord(sc, {D1, D2}, bar * kRowsPerBar, {low[0], low[2]}, drone, 36);
            }
        }
        if (const char* mel = pick(kind, mel_a, mel_a2, mel_b, mel_b2)) {
            // The reedy lead plays at 48 and, unlike Testflight, has no echo channel.
            melody(sc, L, bar0, key, mel, lead, 48);
        } else {
            sc.release(L, bar0 * kRowsPerBar);
        }
    }
    sc.into(song);
    return f;
}

// Boss: heavy. C phrygian at 96, double-kick chugs under distorted power chords, a growling
// bass and a brass-like lead; the B section opens up over the major dominant.
SongFile boss() {
    SongFile f{"data/music/Boss.xm", Format::Xm, {}};
    Song& song = f.song;
    song.title = "Boss";
    song.tempo = 96;
    Band band(song, f.format);
    int kick = band.drum("kick", {Drum::Kick, 0.85, 1.1, 0.9, 1.0, 41}, 64);
    int snare = band.drum("snare", {Drum::Snare, 0.85, 1.4, 0.5, 0.6, 42}, 64);
    int hat = band.drum("hat", {Drum::HatClosed, 0.9, 1.0, 0.4, 0.0, 43}, 64);
    int crash = band.drum("crash", {Drum::Crash, 0.8, 1.2, 0.4, 0.0, 44}, 64);
    int tom = band.drum("tom", {Drum::Tom, 0.8, 1.2, 0.5, 0.4, 45}, 64);
    ToneParams bs;
    bs.wave = Wave::Saw;
    bs.attack = 0.003;
    bs.decay = 0.2;
    bs.sustain = 0.7;
    bs.length = 0.35;
    bs.loop = 0.25;
    bs.cutoff_start = 1400;
    bs.cutoff_end = 380;
    bs.cutoff_time = 0.08;
    bs.resonance = 0.6;
    bs.sub = 0.8;
    bs.drive = 1.8;
    bs.max_note_hz = 150;
    bs.seed = 46;
    int bass = band.tone("bass", bs, 36, {0, 8, 48, 3}, 64);
    ToneParams gt;
    gt.wave = Wave::Saw;
    gt.voices = 2;
    gt.detune = 0.005;
    gt.attack = 0.003;
    gt.decay = 0.3;
    gt.sustain = 0.8;
    gt.length = 0.4;
    gt.loop = 0.5;
    gt.cutoff_start = 3500;
    gt.cutoff_end = 1600;
    gt.cutoff_time = 0.1;
    gt.resonance = 0.5;
    gt.drive = 3.0;
    gt.max_note_hz = 400;
    gt.seed = 47;
    int power = band.tone("power chord", gt, 48, {0, 6, 52, 3}, 64);
    ToneParams ch = gt;
    ch.wave = Wave::Organ;
    ch.voices = 3;
    ch.attack = 0.3;
    ch.drive = 0.0;
    ch.cutoff_start = 2000;
    ch.cutoff_end = 2000;
    ch.seed = 48;
    int organ = band.tone("organ", ch, 60, {10, 8, 54, 16}, 64);
    ToneParams ld;
    ld.wave = Wave::Saw;
    ld.voices = 2;
    ld.detune = 0.003;
    ld.attack = 0.04;
    ld.decay = 0.3;
    ld.sustain = 0.8;
    ld.length = 0.4;
    ld.loop = 0.5;
    ld.cutoff_start = 900;
    ld.cutoff_end = 2600;
    ld.cutoff_time = 0.12;
    ld.resonance = 0.4;
    ld.max_note_hz = 900;
    ld.seed = 49;
    int lead = band.tone("brass lead", ld, 72, {3, 10, 56, 10}, 64, {4, 9, 40});

    const Key key = Key::phrygian(60);
    // There are thirteen channels: three for the power chords (G) and three for the organ (O).
    enum Ch { K, S, H, T, B, G1, G2, G3, O1, O2, O3, L, C, N };
    const int kSections = 7;
    Score sc(N, kSections * kBarsPerPattern);
    const auto prog_a = progression(key, "1 2 1 7");
    const auto prog_b = progression(key, "6 4 5M 5M");
    const char* mel_a = "1'/4 1'/2 5/2 6/4 5/4  2'/8 1'/4 6/4  1'/4 3'/4 2'/4 1'/4  7/8 6/4 5/4";
    const char* mel_a2 = "1'/4 1'/2 5/2 6/4 5/4  2'/8 1'/4 6/4  3'/4 4'/4 3'/4 2'/4  1'/16";
    const char* mel_b = "3'/8 1'/8  6/8 4/8  5/4 7#/4 2'#/4 7#/4  5/16";
    const char* mel_b2 = "3'/8 1'/8  4'/8 3'/4 1'/4  2'#/6 1'/2 7#/8  5/8 r/8";
    // 0 intro, 1 A, 2 A', 3 B, 4 B'
    const int plan[kSections] = {0, 1, 2, 3, 4, 1, 4};
    // The plan reads intro, A, A', B, B', A, B'. No voicing chain is kept here, because the organ
    // calls voice with an empty previous voicing each bar.
    for (int sec = 0; sec < kSections; ++sec) {
        int kind = plan[sec];
        // B and B' share prog_b; only their melodies differ.
        const auto& prog = kind >= 3 ? prog_b : prog_a;
        int bar0 = sec * kBarsPerPattern;
        if (kind != 0) {
            sc.note(C, bar0 * kRowsPerBar, band.note(crash), crash, 46);
        }
        for (int b = 0; b < kBarsPerPattern; ++b) {
            int bar = bar0 + b;
            const Chord& chord = prog[static_cast<size_t>(b)];
            bool last = b == kBarsPerPattern - 1;
            // One rhythm drives the A kick, the bass in every section after the intro, and the A
            // power chords, so all three hit together.
            const char* chug = "X.XX..X.X.XX..X.";
            if (kind == 0) {
                // The intro has a kick on the half bar from bar 1 and a tom roll in its last bar,
                // with no snare or hats.
                if (b >= 1) {
                    hits(sc, K, bar, "X.......X.......", kick, 64, band.note(kick));
                }
                if (last) {
                    hits(sc, T, bar, "X..X..X.X.X.XXXX", tom, 56, band.note(tom));
                }
            } else {
                // In B the kick moves to every other row and ends with a double hit.
                hits(sc, K, bar, kind >= 3 ? "X.X.X.X.X.X.X.XX" : chug, kick, 62, band.note(kick));
                hits(sc, S, bar, last ? "....X.......XoXX" : "....X.......X...", snare, 60,
                     band.note(snare));
                hits(sc, H, bar, "x.x.x.x.x.x.x.x.", hat, 34, band.note(hat));
                if (last && kind == 2) {
                    hits(sc, T, bar, "........X..X.XX.", tom, 52, band.note(tom));
                }
            }
            // The bass keeps the chug even in B, where the kick does not. In the intro it strikes
            // once per bar.
            bass_bar(sc, B, bar, key, chord, kind == 0 ? "R..............." : chug, bass, 56, 36);
            // Power chords: root, fifth, octave, chugged in A, held in B.
            int root = key.tonic - 12 + chord.root();
            while (root < 43) {
                root += 12;
            }
            while (root > 54) {
                root -= 12; // low and heavy: G to F# over the bass
            }
            std::vector<int> power_notes = {root, root + 7, root + 12};
            if (kind == 1 || kind == 2) {
                // In A the chug string drives the chords: an 'X' strikes, and the first '.' after
                // an 'X' releases. For "X.XX..X." this means attack 0, release 1, attacks 2 and 3,
                // release 4, attack 6 and release 7.
                for (int i = 0; i < kRowsPerBar; ++i) {
                    if (chug[i] == 'X') {
                        pad_chord(sc, {G1, G2, G3}, bar * kRowsPerBar + i, power_notes, power, 28);
                    } else if (i > 0 && chug[i - 1] == 'X') {
                        for (int c : {G1, G2, G3}) {
                            sc.release(c, bar * kRowsPerBar + i);
                        }
                    }
                }
            } else if (kind >= 3 || b == 0) {
                pad_chord(sc, {G1, G2, G3}, bar * kRowsPerBar, power_notes, power, 28);
            }
            // The organ plays in the intro at 40 and in B at 30. On entering A it is released on
            // the first bar, so it does not carry over.
            if (kind >= 3 || kind == 0) {
                std::vector<int> v = voice(key, chord, 60, 3, {});
                pad_chord(sc, {O1, O2, O3}, bar * kRowsPerBar, v, organ, kind == 0 ? 40 : 30);
            } else if (b == 0) {
                for (int c : {O1, O2, O3}) {
                    sc.release(c, bar * kRowsPerBar);
                }
            }
        }
        if (const char* mel = pick(kind, mel_a, mel_a2, mel_b, mel_b2)) {
            // The brass lead plays at 62, the loudest lead of the three XM songs.
            melody(sc, L, bar0, key, mel, lead, 62);
        } else {
            sc.release(L, bar0 * kRowsPerBar);
        }
    }
    sc.into(song);
    return f;
}

// Shipselect: calm. F major at 84 in four channels: soft drums on one, a round bass, electric
// piano chords (whole chords per sample, as four channels demand) and a flute-like melody.
SongFile shipselect() {
    // write_mod writes four channels and at most 31 samples; this song uses four channels and
    // eight instruments.
    SongFile f{"data/music/Shipselect.mod", Format::Mod, {}};
    Song& song = f.song;
    song.title = "Shipselect";
    song.tempo = 84;
    Band band(song, f.format);
    int kick = band.drum("kick", {Drum::Kick, 1.0, 0.9, 0.3, 0.0, 51}, 64);
    int rim = band.drum("rim", {Drum::Rim, 1.0, 1.2, 0.5, 0.0, 52}, 40);
    int hat = band.drum("hat", {Drum::HatClosed, 1.0, 0.8, 0.3, 0.0, 53}, 40, true);
    ToneParams bs;
    bs.wave = Wave::Triangle;
    bs.attack = 0.004;
    bs.decay = 0.4;
    bs.sustain = 0.0;
    bs.length = 1.2;
    bs.cutoff_start = 1200;
    bs.cutoff_end = 500;
    bs.cutoff_time = 0.1;
    bs.damping = 1.0;
    bs.sub = 0.3;
    bs.max_note_hz = 200;
    bs.seed = 54;
    int bass = band.tone("bass", bs, 48, {}, 60);
    FmParams ep;
    ep.ratio = 1.0;
    ep.index = 1.6;
    ep.index_decay = 0.35;
    ep.decay = 0.9;
    ep.length = 2.2;
    ep.tine = 0.25;
    ep.seed = 55;
    // One sample per chord colour; the root note picks the chord.
    int maj7 = band.fm("epiano maj7", ep, 60, {}, 46, false, {0, 4, 7, 11});
    int min7 = band.fm("epiano min7", ep, 60, {}, 46, false, {0, 3, 7, 10});
    int dom7 = band.fm("epiano dom7", ep, 60, {}, 46, false, {0, 4, 7, 10});
    ToneParams fl;
    fl.wave = Wave::Triangle;
    fl.voices = 1;
    fl.attack = 0.06;
    fl.decay = 0.5;
    fl.sustain = 0.75;
    fl.length = 0.5;
    fl.loop = 0.25;
    fl.cutoff_start = 3000;
    fl.cutoff_end = 3000;
    fl.noise = 0.15;
    fl.max_note_hz = 900;
    fl.seed = 56;
    int flute = band.tone("flute", fl, 72, {}, 50);
    // This picks the epiano sample from the chord's own intervals. A third of 3 semitones gives
    // min7, whatever the seventh; otherwise a seventh of 10 gives dom7, and anything else gives
    // maj7. A chord with only three tones has no tones[3], counts as a seventh of 11, and gets
    // maj7.
    auto chord_sample = [&](const Chord& c) {
        int third = c.tones[1] - c.tones[0];
        int seventh = c.tones.size() > 3 ? c.tones[3] - c.tones[0] : 11;
        if (third == 3) {
            return min7;
        }
        return seventh == 10 ? dom7 : maj7;
    };

    const Key key = Key::major(65);
    // There are four channels, so N = 4, which matches the four that write_mod emits.
    enum Ch { D, B, E, L, N };
    const int kSections = 6;
    Score sc(N, kSections * kBarsPerPattern);
    const auto prog_a = progression(key, "17 67 47 57");
    const auto prog_b = progression(key, "47 57 37 67");
    const auto prog_b2 = progression(key, "27 57 47 57");
    const char* mel_a = "3/6 5/2 6/4 5/4  6/4 5/4 3/8  4/6 3/2 2/4 1/4  2/12 r/4";
    const char* mel_a2 = "3/6 5/2 6/4 5/4  6/4 5/4 3/8  4/6 3/2 2/4 1/4  7,/4 2/4 5/8";
    const char* mel_b = "4/4 6/4 1'/8  7/6 1'/2 2'/8  3'/8 1'/4 7/4  6/12 r/4";
    const char* mel_b2 = "5/4 4/4 2/8  3/6 2/2 7,/8  4/4 6/4 1'/4 6/4  5/12 r/4";
    // There is no intro: the plan is A, A', B, B', A, B'. Sections 4 and 5 are the second time
    // round.
    const int plan[kSections] = {1, 2, 3, 4, 1, 4};
    for (int sec = 0; sec < kSections; ++sec) {
        int kind = plan[sec];
        bool second = sec >= 4; // the second time round, a busier shaker
        const auto& prog = kind == 4 ? prog_b2 : kind == 3 ? prog_b : prog_a;
        int bar0 = sec * kBarsPerPattern;
        for (int b = 0; b < kBarsPerPattern; ++b) {
            int bar = bar0 + b;
            const Chord& chord = prog[static_cast<size_t>(b)];
            // One drum channel: kick, rim and hat take turns, as on a four-channel machine.
            hits(sc, D, bar, "X.......X.X.....", kick, 64, band.note(kick));
            // The kick, rim and hat figures never mark the same row, so one channel carries all
            // three. The kick is on 0, 8 and 10, the rim on 4 and 12, and the hats on 2, 6 and 14,
            // or 2, 5, 6, 13 and 14.
            hits(sc, D, bar, "....X.......X...", rim, 40, band.note(rim));
            hits(sc, D, bar, second ? "..x..ox......ox." : "..x...x.......x.", hat, 40,
                 band.note(hat));
            // The B kinds add one more bass note near the end of the bar.
            bass_bar(sc, B, bar, key, chord, kind >= 3 ? "R.......5...R.3." : "R.......5.....R.",
                     bass, 56, 41);
            // The root is folded into 48..59 for the chord sample. With F (65) and a root of 0,
            // one fold down gives 53.
            int root = key.tonic + chord.root();
            while (root >= 60) {
                root -= 12;
            }
            while (root < 48) {
                root += 12;
            }
            // The chord sample holds the whole chord, so this single note transposes it to the
            // root. The B kinds strike it in both halves of the bar.
            hits(sc, E, bar, kind >= 3 ? "X.....x.X.....x." : "X.........x.....",
                 chord_sample(chord), 56, root);
        }
        if (const char* mel = pick(kind, mel_a, mel_a2, mel_b, mel_b2)) {
            // Every kind in this plan has a melody, so pick never returns nullptr here.
            melody(sc, L, bar0, key, mel, flute, 34);
        }
    }
    // This is the only explicit tempo mark in the six songs. It goes on row 0 of the drum channel,
    // because MOD carries tempo as a command.
    sc.tempo(D, 0, song.tempo);
    sc.into(song);
    return f;
}

// Menu: atmospheric. A dorian at 72: slow swelling pads, a sub bass, a bell melody with its own
// echo on a second channel, a glassy arpeggio and a soft half-time groove after the intro.
SongFile menu() {
    SongFile f{"data/music/Menu.it", Format::It, {}};
    Song& song = f.song;
    song.title = "Menu";
    song.tempo = 72;
    Band band(song, f.format);
    int kick = band.drum("kick", {Drum::Kick, 0.9, 1.2, 0.2, 0.0, 61}, 64);
    int rim = band.drum("rim", {Drum::Rim, 0.9, 1.5, 0.5, 0.0, 62}, 64);
    int hat = band.drum("shaker", {Drum::HatClosed, 1.2, 0.9, 0.2, 0.0, 63}, 64);
    ToneParams sb;
    sb.wave = Wave::Sine;
    sb.attack = 0.02;
    sb.decay = 0.5;
    sb.sustain = 0.9;
    sb.length = 0.5;
    sb.loop = 0.5;
    sb.sub = 0.0;
    sb.max_note_hz = 150;
    sb.seed = 64;
    // The sub bass uses sb2, a copy of sb with another wave and a low filter. sb itself serves
    // only as the template.
    ToneParams sb2 = sb;
    sb2.wave = Wave::Soft;
    sb2.cutoff_start = 600;
    sb2.cutoff_end = 400;
    int bass = band.tone("sub bass", sb2, 45, {6, 10, 56, 24}, 64, {}, true);
    ToneParams pd;
    pd.wave = Wave::Saw;
    pd.voices = 4;
    pd.detune = 0.007;
    pd.attack = 0.6;
    pd.decay = 1.0;
    pd.sustain = 0.85;
    pd.length = 1.2;
    pd.loop = 1.0;
    pd.cutoff_start = 600;
    pd.cutoff_end = 1400;
    pd.cutoff_time = 0.8;
    pd.resonance = 0.3;
    pd.max_note_hz = 700;
    pd.seed = 65;
    int pad = band.tone("pad", pd, 62, {40, 20, 56, 60}, 64, {}, true);
    FmParams bl;
    bl.ratio = 3.5;
    bl.index = 2.2;
    bl.index_decay = 0.25;
    bl.decay = 0.9;
    bl.length = 3.0;
    bl.seed = 66;
    int bell = band.fm("bell", bl, 72, {0, 0, 64, 30}, 64, true);
    ToneParams gl;
    gl.wave = Wave::Triangle;
    gl.attack = 0.003;
    gl.decay = 0.4;
    gl.sustain = 0.0;
    gl.length = 1.0;
    gl.damping = 1.5;
    gl.max_note_hz = 1500;
    gl.seed = 67;
    int glass = band.tone("glass", gl, 76, {0, 0, 64, 20}, 64, {}, true);

    const Key key = Key::dorian(69);
    enum Ch { K, S, H, B, P1, P2, P3, P4, BL, EC, AR, N };
    const int kSections = 5;
    Score sc(N, kSections * kBarsPerPattern);
    // There is one IT pan value (0..64) per channel, eleven in all for K..AR. The pad channels fan
    // out from 16 to 48, and the echo sits at 44, away from the bell at 28.
    song.channel_pan = {32, 36, 44, 32, 16, 26, 38, 48, 28, 44, 20};
    const auto prog_a = progression(key, "19 4 7 19");
    const auto prog_b = progression(key, "3 7 4 5");
    const char* mel_a = "5/6 1'/4 2'/6  3'/8 2'/4 6/4  7/8 2'/8  1'/16";
    const char* mel_a2 = "5/6 1'/4 2'/6  3'/8 2'/4 6/4  7/8 2'/8  1'/8 5/8";
    const char* mel_b = "3'/8 2'/4 1'/4  2'/8 7/8  6/6 1'/2 2'/8  5/12 r/4";
    const char* mel_b2 = "3'/8 2'/4 1'/4  2'/8 5'/8  4'/6 3'/2 2'/8  5/12 r/4";
    // The plan reads intro, A, B, A', B', so each variation follows the B section rather than its
    // own theme.
    const int plan[kSections] = {0, 1, 3, 2, 4};
    std::vector<int> voicing;
    for (int sec = 0; sec < kSections; ++sec) {
        int kind = plan[sec];
        // The B kinds share prog_b; only the melody tells B' from B.
        const auto& prog = kind >= 3 ? prog_b : prog_a;
        int bar0 = sec * kBarsPerPattern;
        for (int b = 0; b < kBarsPerPattern; ++b) {
            int bar = bar0 + b;
            const Chord& chord = prog[static_cast<size_t>(b)];
            // The four-voice pad at 57 is struck on row 0 of every bar, the intro included.
            voicing = voice(key, chord, 57, 4, voicing);
            pad_chord(sc, {P1, P2, P3, P4}, bar * kRowsPerBar, voicing, pad, 40);
            // The bass enters at bar 2 of the intro. A', B and B' (kind >= 2) add a second note at
            // row 8.
            if (kind != 0 || b >= 2) {
                bass_bar(sc, B, bar, key, chord,
                         kind >= 2 ? "R.......5......." : "R...............", bass, 40, 33);
            }
            // Drums play only after the intro, and the shaker gets busier in A' and B'.
            if (kind != 0) {
                hits(sc, K, bar, "X.........X.....", kick, 54, band.note(kick));
                hits(sc, S, bar, "........X.......", rim, 56, band.note(rim));
                hits(sc, H, bar, kind == 2 || kind == 4 ? "x.o.x.o.x.o.x.oo" : "o...o...o...o...",
                     hat, 40, band.note(hat));
            }
            // The glass arpeggio plays only in the variations, an octave over the pad.
            if (kind == 2 || kind == 4) {
                std::vector<int> up;
                for (int n : voicing) {
                    up.push_back(n + 12);
                }
                arp_bar(sc, AR, bar, up, "0.2.1.3.0.2.1.3.", glass, 26);
            }
        }
        // The bell plays in every section. The intro borrows mel_a at a softer 34, since pick
        // returns nullptr for kind 0. The last melody argument is -1 here, where Credits passes 1
        // for its octave-up section.
        const char* mel = kind == 0 ? mel_a : pick(kind, mel_a, mel_a2, mel_b, mel_b2);
        int vol = kind == 0 ? 34 : 44;
        melody(sc, BL, bar0, key, mel, bell, vol, -1);
        // The echo: the same line three sixteenths later, softer, panned away.
        echo(sc, BL, EC, bar0 * kRowsPerBar, (bar0 + kBarsPerPattern) * kRowsPerBar, 3, 22);
    }
    sc.into(song);
    return f;
}

// Credits: melodic. G major at 104 with a singing lead over I-V-vi-IV, electric piano
// comping, strings, a walking-ish bass and a light pop groove.
SongFile credits() {
    SongFile f{"data/music/Credits.it", Format::It, {}};
    Song& song = f.song;
    song.title = "Credits";
    song.tempo = 104;
    Band band(song, f.format);
    int kick = band.drum("kick", {Drum::Kick, 1.0, 1.0, 0.5, 0.2, 71}, 64);
    int snare = band.drum("snare", {Drum::Snare, 1.05, 1.1, 0.6, 0.0, 72}, 64);
    int clap = band.drum("clap", {Drum::Clap, 1.0, 1.0, 0.5, 0.0, 73}, 64);
    int hat = band.drum("hat", {Drum::HatClosed, 1.0, 1.0, 0.5, 0.0, 74}, 64);
    int crash = band.drum("crash", {Drum::Crash, 1.0, 1.0, 0.5, 0.0, 75}, 64);
    ToneParams bs;
    bs.wave = Wave::Saw;
    bs.attack = 0.004;
    bs.decay = 0.35;
    bs.sustain = 0.5;
    bs.length = 0.5;
    bs.loop = 0.25;
    bs.cutoff_start = 1400;
    bs.cutoff_end = 450;
    bs.cutoff_time = 0.08;
    bs.sub = 0.4;
    bs.max_note_hz = 200;
    bs.seed = 76;
    int bass = band.tone("bass", bs, 43, {0, 10, 40, 4}, 64);
    FmParams ep;
    ep.ratio = 1.0;
    ep.index = 1.8;
    ep.index_decay = 0.3;
    ep.decay = 0.8;
    ep.length = 2.0;
    ep.tine = 0.3;
    ep.seed = 77;
    int piano = band.fm("epiano", ep, 60, {0, 0, 64, 12}, 64, true);
    ToneParams st;
    st.wave = Wave::Saw;
    st.voices = 3;
    st.detune = 0.006;
    st.attack = 0.3;
    st.decay = 0.6;
    st.sustain = 0.8;
    st.length = 0.8;
    st.loop = 0.8;
    st.cutoff_start = 1800;
    st.cutoff_end = 2600;
    st.cutoff_time = 0.4;
    st.max_note_hz = 900;
    st.seed = 78;
    int strings = band.tone("strings", st, 67, {20, 10, 54, 30}, 64, {}, true);
    ToneParams ld;
    ld.wave = Wave::Square;
    ld.voices = 2;
    ld.detune = 0.003;
    ld.attack = 0.015;
    ld.decay = 0.4;
    ld.sustain = 0.8;
    ld.length = 0.4;
    ld.loop = 0.5;
    ld.cutoff_start = 4000;
    ld.cutoff_end = 2800;
    ld.cutoff_time = 0.2;
    ld.noise = 0.05;
    ld.max_note_hz = 1200;
    ld.seed = 79;
    int lead = band.tone("lead", ld, 76, {2, 8, 52, 12}, 64, {4, 14, 30}, true);

    const Key key = Key::major(67);
    // There are thirteen channels. The snare and clap share S, and the echo LE copies the lead L.
    enum Ch { K, S, H, B, E1, E2, E3, S1, S2, S3, L, C, LE, N };
    const int kSections = 8;
    Score sc(N, kSections * kBarsPerPattern);
    // There are thirteen pan values, one per channel from K to LE. The piano voices sit at 22 to
    // 34 and the strings at 40 to 52.
    song.channel_pan = {32, 32, 44, 32, 22, 28, 34, 40, 46, 52, 30, 36, 46};
    const auto prog_a = progression(key, "1 5 6 4");
    const auto prog_b = progression(key, "4 5 3 6");
    const auto prog_b2 = progression(key, "4 1 2 5");
    const char* mel_a = "3/4 2/2 1/2 2/4 3/4  2/6 1/2 7,/8  1/4 7,/2 6,/2 7,/4 1/4  4/4 3/4 2/8";
    const char* mel_a2 = "3/4 2/2 1/2 2/4 3/4  2/6 1/2 7,/8  1/4 7,/2 6,/2 7,/4 1/4  3/4 4/4 5/8";
    const char* mel_b = "1'/6 7/2 6/4 5/4  5/6 6/2 7/8  1'/4 7/4 5/4 7/4  6/16";
    const char* mel_b2 = "1'/6 7/2 6/4 5/4  5/6 3/2 5/8  4/6 3/2 2/8  2/4 3/4 2/4 7,/4";
    // 0 intro, 1 A, 2 A', 3 B, 4 B', 5 A with the lead an octave up
    const int plan[kSections] = {0, 1, 2, 3, 4, 5, 3, 4};
    // Two separate chains are kept: voicing for the piano at 60 and svoicing for the strings at
    // 55, so each part keeps its own voice leading.
    std::vector<int> voicing;
    std::vector<int> svoicing;
    for (int sec = 0; sec < kSections; ++sec) {
        int kind = plan[sec];
        // Kinds 0, 1, 2 and 5 all use prog_a; kind 5 differs only in its melody.
        const auto& prog = kind == 4 ? prog_b2 : kind == 3 ? prog_b : prog_a;
        int bar0 = sec * kBarsPerPattern;
        // Every section except the intro opens with a crash at 38.
        if (kind != 0) {
            sc.note(C, bar0 * kRowsPerBar, band.note(crash), crash, 38);
        }
        for (int b = 0; b < kBarsPerPattern; ++b) {
            int bar = bar0 + b;
            const Chord& chord = prog[static_cast<size_t>(b)];
            bool last = b == kBarsPerPattern - 1;
            if (kind != 0) {
                hits(sc, K, bar, "X.....X...X.....", kick, 60, band.note(kick));
                // The snare fill comes only in the last bar of B'.
                hits(sc, S, bar, last && kind == 4 ? "....X.....X.XoXX" : "....X.......X...", snare,
                     60, band.note(snare));
                // In the B kinds the clap is written on channel S at row 12, a row where the snare
                // figure also hits.
                if (kind >= 3) {
                    hits(sc, S, bar, "............X...", clap, 40, band.note(clap));
                }
                hits(sc, H, bar, "x.xox.xox.xox.xo", hat, 38, band.note(hat));
            }
            // The intro holds one bass note per bar, and the B kinds get the busier line.
            bass_bar(sc, B, bar, key, chord,
                     kind == 0   ? "R..............."
                     : kind >= 3 ? "R..R..5.R...3.5."
                                 : "R.....R...5.R...",
                     bass, 54, 40);
            voicing = voice(key, chord, 60, 3, voicing);
            // The piano comps twice per bar in the intro and with a syncopated figure otherwise.
            // The downbeat is accented at 40 against 32.
            const char* comp = kind == 0 ? "X.......X......." : "X..X..X...X..X..";
            for (int i = 0; i < kRowsPerBar; ++i) {
                if (comp[i] == 'X') {
                    pad_chord(sc, {E1, E2, E3}, bar * kRowsPerBar + i, voicing, piano,
                              i == 0 ? 40 : 32);
                }
            }
            // The strings rest through A (kind 1) and are released on its first bar. svoicing is
            // not advanced there, so the chain resumes from the last voicing before A.
            if (kind != 1) {
                svoicing = voice(key, chord, 55, 3, svoicing);
                pad_chord(sc, {S1, S2, S3}, bar * kRowsPerBar, svoicing, strings, 30);
            } else if (b == 0) {
                for (int c : {S1, S2, S3}) {
                    sc.release(c, bar * kRowsPerBar);
                }
            }
        }
        // Kind 5 reuses mel_a2 and passes 1 as the last melody argument; pick would return nullptr
        // for this kind.
        const char* mel = kind == 5 ? mel_a2 : pick(kind, mel_a, mel_a2, mel_b, mel_b2);
        if (mel) {
            melody(sc, L, bar0, key, mel, lead, 46, kind == 5 ? 1 : 0);
            echo(sc, L, LE, bar0 * kRowsPerBar, (bar0 + kBarsPerPattern) * kRowsPerBar, 3, 18);
        } else {
            // In the intro the lead and echo are released as in Testflight, with the echo three
            // rows after the lead.
            sc.release(L, bar0 * kRowsPerBar);
            sc.release(LE, bar0 * kRowsPerBar + 3);
        }
    }
    sc.into(song);
    return f;
}

} // namespace

// The order here is the order in which write_music measures, levels and writes the songs. Each
// builder works only on its own local SongFile.
std::vector<SongFile> compose_songs() {
    std::vector<SongFile> out;
    out.push_back(testflight());
    out.push_back(interception());
    out.push_back(boss());
    out.push_back(shipselect());
    out.push_back(menu());
    out.push_back(credits());
    return out;
}

// This dispatches on the file's format. A value outside the three cases yields an empty byte
// vector.
std::vector<uint8_t> encode(const SongFile& file) {
    switch (file.format) {
    case Format::Xm:
        return write_xm(file.song);
    case Format::Mod:
        return write_mod(file.song);
    case Format::It:
        return write_it(file.song);
    }
    return {};
}

} // namespace forge::music

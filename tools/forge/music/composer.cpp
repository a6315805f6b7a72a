/*
 * Keys hold a tonic plus seven scale offsets, and chord_of stacks scale thirds into tones measured
 * from that tonic. A Score is one flat grid of cells that the part writers fill through note and
 * release; any cell outside the grid is absorbed by a shared dummy. Once every part is written,
 * into cuts the grid into 64-row patterns and points repeated ones at a single stored copy through
 * the order list.
 */
#include "music/composer.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace forge::music {

Key Key::minor(int tonic) {
    return Key{tonic, {0, 2, 3, 5, 7, 8, 10}};
}
Key Key::major(int tonic) {
    return Key{tonic, {0, 2, 4, 5, 7, 9, 11}};
}
Key Key::dorian(int tonic) {
    return Key{tonic, {0, 2, 3, 5, 7, 9, 10}};
}
Key Key::phrygian(int tonic) {
    return Key{tonic, {0, 1, 3, 5, 7, 8, 10}};
}
Key Key::harmonic_minor(int tonic) {
    return Key{tonic, {0, 2, 3, 5, 7, 8, 11}};
}

int Key::pitch(int degree) const {
    // Floor division keeps negative degrees working: degree -1 gives octave -1 and d = 6, i.e. the
    // seventh an octave down; degree 9 gives octave 1 and d = 2.
    int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int d = degree - octave * 7;
    return tonic + octave * 12 + scale[static_cast<size_t>(d)];
}

Chord chord_of(const Key& key, const std::string& token) {
    Chord c;
    // Anything that does not start with a degree yields a major triad on the tonic.
    if (token.empty() || token[0] < '1' || token[0] > '7') {
        c.tones = {0, 4, 7};
        return c;
    }
    int d = token[0] - '1';
    // Each tone skips a scale step. In A minor (tonic 57), "5" gives root 7, third 10 and fifth
    // 14, a minor v; adding 'M' turns the third into 11, giving E major.
    int root = key.pitch(d) - key.tonic;
    int third = key.pitch(d + 2) - key.tonic;
    int fifth = key.pitch(d + 4) - key.tonic;
    int seventh = key.pitch(d + 6) - key.tonic;
    bool add7 = false;
    bool add9 = false;
    // Letters apply left to right. 'M' and 'm' also reset the fifth to perfect, and 'b' lowers
    // whatever the four tones hold at that point.
    for (size_t i = 1; i < token.size(); ++i) {
        switch (token[i]) {
        case 'M':
            third = root + 4;
            fifth = root + 7;
            break;
        case 'm':
            third = root + 3;
            fifth = root + 7;
            break;
        case 's':
            third = root + 5;
            break;
        case '7':
            add7 = true;
            break;
        case '9':
            add9 = true;
            break;
        case 'b':
            root -= 1;
            third -= 1;
            fifth -= 1;
            seventh -= 1;
            break;
        default:
            break;
        }
    }
    c.tones = {root, third, fifth};
    if (add7) {
        c.tones.push_back(seventh);
    }
    if (add9) {
        // The ninth is always an octave plus a whole tone above the root, whatever the scale says.
        c.tones.push_back(root + 14);
    }
    return c;
}

std::vector<Chord> progression(const Key& key, const std::string& tokens) {
    std::vector<Chord> out;
    std::istringstream in(tokens);
    std::string t;
    while (in >> t) {
        out.push_back(chord_of(key, t));
    }
    return out;
}

// Cells are stored row by row, each row holding every channel, so a run of rows is one contiguous
// slice.
Score::Score(int channels, int bars)
    : channels_(channels), bars_(bars),
      cells_(static_cast<size_t>(channels) * static_cast<size_t>(bars) * kRowsPerBar) {}

Cell& Score::at(int channel, int row) {
    static Cell dummy;
    // The dummy is cleared on each out-of-range call, so reads of such cells always see an empty
    // cell.
    if (channel < 0 || channel >= channels_ || row < 0 || row >= bars_ * kRowsPerBar) {
        dummy = Cell{};
        return dummy; // writes past the end of the song are dropped
    }
    return cells_[static_cast<size_t>(row) * static_cast<size_t>(channels_) +
                  static_cast<size_t>(channel)];
}

void Score::note(int channel, int row, int midi, int instrument, int volume) {
    Cell& c = at(channel, row);
    c.note = midi;
    c.instrument = instrument;
    c.volume = volume;
}

void Score::release(int channel, int row) {
    Cell& c = at(channel, row);
    // A release only fills an empty cell, so it never overwrites a note written on the same row;
    // volume -1 leaves the volume column unset.
    if (c.note == 0) {
        c.note = kNoteOff;
        c.instrument = 0;
        c.volume = -1;
    }
}

void Score::tempo(int channel, int row, int bpm) {
    // Only the effect is set, so a note already in the cell stays.
    Cell& c = at(channel, row);
    c.effect = kEffectTempo;
    c.param = bpm;
}

void Score::into(Song& song) const {
    song.channels = channels_;
    song.patterns.clear();
    song.order.clear();
    int rows_per_pattern = kRowsPerBar * kBarsPerPattern;
    int total_rows = bars_ * kRowsPerBar;
    for (int start = 0; start < total_rows; start += rows_per_pattern) {
        Pattern p;
        // The last pattern may be short: 10 bars are 160 rows, cut into 64, 64 and 32.
        p.rows = std::min(rows_per_pattern, total_rows - start);
        p.channels = channels_;
        p.cells.assign(cells_.begin() + static_cast<long>(start) * channels_,
                       cells_.begin() + static_cast<long>(start + p.rows) * channels_);
        // An equal earlier pattern is reused by index, so a repeated four-bar section is stored
        // only once.
        auto same = std::find(song.patterns.begin(), song.patterns.end(), p);
        if (same != song.patterns.end()) {
            song.order.push_back(static_cast<int>(same - song.patterns.begin()));
        } else {
            song.order.push_back(static_cast<int>(song.patterns.size()));
            song.patterns.push_back(std::move(p));
        }
    }
}

void hits(Score& s, int channel, int bar, const std::string& rhythm, int instrument, int volume,
          int midi) {
    int row = bar * kRowsPerBar;
    // Characters past the sixteenth are ignored, and unknown ones such as '.' leave the cell
    // untouched.
    for (size_t i = 0; i < rhythm.size() && i < kRowsPerBar; ++i) {
        int v = -1;
        switch (rhythm[i]) {
        case 'X':
            v = volume;
            break;
        case 'x':
            // With volume 48, 'X' gives 48, 'x' gives 36 and 'o' gives 19.
            v = volume * 3 / 4;
            break;
        case 'o':
            v = volume * 2 / 5;
            break;
        case '-':
            s.release(channel, row + static_cast<int>(i));
            break;
        default:
            break;
        }
        if (v >= 0) {
            s.note(channel, row + static_cast<int>(i), midi, instrument, v);
        }
    }
}

void bass_bar(Score& s, int channel, int bar, const Key& key, const Chord& chord,
              const std::string& line, int instrument, int volume, int low) {
    // The root in the octave from `low` up.
    int root = key.tonic + chord.root();
    // Folds the root into [low, low + 12): with low 36, a root of 52 becomes 40.
    while (root < low) {
        root += 12;
    }
    while (root >= low + 12) {
        root -= 12;
    }
    // The chord's intervals above its own root are kept, so the third and fifth follow the moved
    // root; the seventh falls back to root + 10.
    int third = root + (chord.tones[1] - chord.tones[0]);
    int fifth = root + (chord.tones[2] - chord.tones[0]);
    int seventh = chord.tones.size() > 3 ? root + (chord.tones[3] - chord.tones[0]) : root + 10;
    int row = bar * kRowsPerBar;
    for (size_t i = 0; i < line.size() && i < kRowsPerBar; ++i) {
        int n = 0;
        switch (line[i]) {
        case 'R':
            n = root;
            break;
        case 'O':
            n = root + 12;
            break;
        case '5':
            n = fifth;
            break;
        case '3':
            n = third;
            break;
        case '7':
            n = seventh;
            break;
        case 'L':
            n = fifth - 12;
            break;
        case '-':
            s.release(channel, row + static_cast<int>(i));
            break;
        default:
            break;
        }
        // n stays 0 for holds and releases, so only real notes are written.
        if (n > 0) {
            s.note(channel, row + static_cast<int>(i), n, instrument, volume);
        }
    }
}

std::vector<int> voice(const Key& key, const Chord& chord, int low, int count,
                       const std::vector<int>& previous) {
    // Candidate voicings: each inversion of the chord's first `count` tones, stacked closely
    // from the lowest placement of its bottom tone at or above `low`.
    std::vector<int> pcs;
    for (size_t i = 0; i < chord.tones.size() && static_cast<int>(pcs.size()) < count; ++i) {
        pcs.push_back(chord.tones[i]);
    }
    while (static_cast<int>(pcs.size()) < count) {
        // Chords with fewer tones than count are padded with the root an octave up.
        pcs.push_back(chord.tones[0] + 12); // double the root
    }
    std::vector<int> best;
    long best_cost = -1;
    for (size_t inv = 0; inv < pcs.size(); ++inv) {
        // Each rotation of the tones is tried with its bottom note at or above low, and again at
        // or above low + 12.
        for (int shift = 0; shift < 2; ++shift) {
            std::vector<int> v;
            int prev = -1000;
            for (size_t k = 0; k < pcs.size(); ++k) {
                int n = key.tonic + pcs[(inv + k) % pcs.size()];
                // Each following tone takes its lowest placement above the previous one, giving a
                // close voicing.
                while (n < (k == 0 ? low + shift * 12 : prev + 1)) {
                    n += 12;
                }
                while (n - 12 >= (k == 0 ? low + shift * 12 : prev + 1)) {
                    n -= 12;
                }
                v.push_back(n);
                prev = n;
            }
            long cost = 0;
            // The cost is the total semitone motion from the previous voicing; without one, it is
            // the bottom's distance from low plus the top's from low + 12. Example: C major on
            // tonic 60 with low 55 yields 60-64-67 (cost 5), 64-67-72 (14) and 55-60-64 (3), so
            // 55-60-64 wins.
            if (previous.size() == v.size()) {
                for (size_t k = 0; k < v.size(); ++k) {
                    cost += std::abs(v[k] - previous[k]);
                }
            } else {
                cost = std::abs(v.front() - low) + std::abs(v.back() - (low + 12));
            }
            if (v.back() > low + 19) {
                cost += 100; // keep the pad within its register
            }
            // A strict comparison means ties keep the earlier candidate.
            if (best_cost < 0 || cost < best_cost) {
                best_cost = cost;
                best = v;
            }
        }
    }
    return best;
}

void pad_chord(Score& s, const std::vector<int>& channels, int row, const std::vector<int>& notes,
               int instrument, int volume) {
    // Pairs channels with notes only up to the shorter of the two lists.
    for (size_t i = 0; i < channels.size() && i < notes.size(); ++i) {
        s.note(channels[i], row, notes[i], instrument, volume);
    }
}

void arp_bar(Score& s, int channel, int bar, const std::vector<int>& notes,
             const std::string& pattern, int instrument, int volume) {
    int row = bar * kRowsPerBar;
    for (size_t i = 0; i < pattern.size() && i < kRowsPerBar; ++i) {
        char c = pattern[i];
        if (c >= '0' && c <= '9') {
            size_t idx = static_cast<size_t>(c - '0');
            // Digits past the top wrap an octave up: with three notes, '4' plays notes[1] + 12.
            int n = notes[idx % notes.size()] + 12 * static_cast<int>(idx / notes.size());
            s.note(channel, row + static_cast<int>(i), n, instrument, volume);
        } else if (c == '-') {
            s.release(channel, row + static_cast<int>(i));
        }
    }
}

void echo(Score& s, int from, int to, int start_row, int end_row, int delay, int volume) {
    for (int r = start_row; r < end_row; ++r) {
        Cell c = s.at(from, r);
        if (c.note > 0) {
            // A cell without a volume counts as 64; a note at 48 echoed at volume 32 lands at 24.
            // Echoes past the score's end are dropped by at.
            int v = c.volume >= 0 ? c.volume : 64;
            s.note(to, r + delay, c.note, c.instrument, v * volume / 64);
        } else if (c.note == kNoteOff) {
            s.release(to, r + delay);
        }
    }
}

int melody(Score& s, int channel, int bar, const Key& key, const std::string& tokens,
           int instrument, int volume, int octave) {
    std::istringstream in(tokens);
    std::string t;
    int row = bar * kRowsPerBar;
    int start = row;
    while (in >> t) {
        size_t slash = t.find('/');
        // A token without "/len" lasts four rows; a bad length reads as 0 and is raised to one row
        // below.
        int len = slash == std::string::npos ? 4 : std::atoi(t.c_str() + slash + 1);
        std::string head = t.substr(0, slash);
        // "r" or an empty head (e.g. "/8") writes a release; other heads that are not degrees only
        // advance the row.
        if (head.empty() || head[0] == 'r') {
            s.release(channel, row);
        } else if (head[0] >= '1' && head[0] <= '7') {
            int n = key.pitch(head[0] - '1') + 12 * octave;
            int vol = volume;
            for (size_t i = 1; i < head.size(); ++i) {
                switch (head[i]) {
                case '\'':
                    n += 12;
                    break;
                case ',':
                    n -= 12;
                    break;
                case '#':
                    n += 1;
                    break;
                case 'b':
                    n -= 1;
                    break;
                case '!': // accent
                    // Of '!' and '_', the one that comes last decides the volume.
                    vol = std::min(64, volume + 8);
                    break;
                case '_': // soft
                    vol = volume * 3 / 4;
                    break;
                default:
                    break;
                }
            }
            s.note(channel, row, n, instrument, vol);
        }
        row += std::max(1, len);
    }
    // Example: in A minor, "1/4 3'/2 r/2" puts 57 at row 0 and 72 at row 4, releases at row 6, and
    // returns 8.
    return row - start;
}

} // namespace forge::music

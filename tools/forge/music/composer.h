// Tools for composing by code: keys and chords, a score of cells that grows bar by bar, and the
// part writers the songs use (drum grooves, bass lines, pads with voice leading, arpeggios and
// melodies written as scale degrees). A score is cut into 64-row patterns at the end, and
// identical patterns are shared through the order list, as a tracker musician would do.
#pragma once

#include "music/song.h"

#include <string>
#include <vector>

namespace forge::music {

constexpr int kRowsPerBar = 16; // sixteenth notes, four rows a beat
constexpr int kBarsPerPattern = 4;

struct Key {
    int tonic = 60;         // MIDI note of the tonic
    std::vector<int> scale; // seven semitone offsets

    static Key minor(int tonic);
    static Key major(int tonic);
    static Key dorian(int tonic);
    static Key phrygian(int tonic);
    static Key harmonic_minor(int tonic);

    // MIDI note of a scale degree (0-based, may run below 0 or past 6 into other octaves).
    int pitch(int degree) const;
};

// A chord as pitch offsets above the key's tonic (root first, then upwards).
struct Chord {
    std::vector<int> tones;
    int root() const { return tones.front(); }
};

// Parses a chord token: a scale degree 1..7 followed by any of 'M' (major third), 'm' (minor
// third), 's' (suspended fourth), '7' (diatonic seventh), '9' (added ninth), 'b' (root a
// semitone lower, as in bVI of a major key borrowed from its minor).
Chord chord_of(const Key& key, const std::string& token);
std::vector<Chord> progression(const Key& key, const std::string& tokens);

class Score {
  public:
    Score(int channels, int bars);

    int bars() const { return bars_; }
    int channels() const { return channels_; }

    void note(int channel, int row, int midi, int instrument, int volume = -1);
    void release(int channel, int row);
    void tempo(int channel, int row, int bpm);
    Cell& at(int channel, int row);

    // Cuts the score into patterns, sharing identical ones.
    void into(Song& song) const;

  private:
    int channels_;
    int bars_;
    std::vector<Cell> cells_;
};

// A one-bar rhythm: 16 characters, '.' rest (the note rings on), 'X' accent, 'x' normal, 'o'
// ghost, '-' release. The volumes are scaled by `volume` (0..64).
void hits(Score& s, int channel, int bar, const std::string& rhythm, int instrument, int volume,
          int midi = 60);

// A bass bar: characters per sixteenth, 'R' root, 'O' root an octave up, '5' fifth, '3' third,
// '7' the chord's seventh (or the flat seventh), 'L' the fifth below, '.' hold, '-' release.
// Upper case-like accents are not used; `volume` applies to every note.
void bass_bar(Score& s, int channel, int bar, const Key& key, const Chord& chord,
              const std::string& line, int instrument, int volume, int low);

// Chord voicing helper: the chord's tones placed within [low, low + 14], moving as little as
// possible from `previous` (empty for the first chord). Returns `count` notes.
std::vector<int> voice(const Key& key, const Chord& chord, int low, int count,
                       const std::vector<int>& previous);

// A pad chord over `channels` (one note each) at `row`, held until the next one.
void pad_chord(Score& s, const std::vector<int>& channels, int row, const std::vector<int>& notes,
               int instrument, int volume);

// Arpeggio over a bar: `pattern` characters '0'..'5' pick the voicing's notes from the bottom
// (indices past the top wrap an octave up), '.' hold, '-' release.
void arp_bar(Score& s, int channel, int bar, const std::vector<int>& notes,
             const std::string& pattern, int instrument, int volume);

// A tracker echo: the notes of `from` between `start_row` and `end_row` repeated on `to`,
// `delay` rows later, at `volume` (0..64) of their own volume.
void echo(Score& s, int from, int to, int start_row, int end_row, int delay, int volume);

// A melody in scale degrees: tokens "deg/len" with deg 1..7 plus ' (octave up), , (octave
// down), # or b; "r/len" is a rest; len in sixteenths. Starts at `bar`, at the key's octave
// shifted by `octave`. Returns the number of rows written.
int melody(Score& s, int channel, int bar, const Key& key, const std::string& tokens,
           int instrument, int volume, int octave = 0);

} // namespace forge::music

// Builds a song's instruments for its format: picks the sample rate each format wants (MOD
// samples must sit on ProTracker's period grid, XM and IT tune freely), synthesizes the sample
// and records the instrument. Returns 1-based instrument numbers for the score.
#pragma once

#include "music/songs.h"
#include "music/synth.h"

#include <string>
#include <vector>

namespace forge::music {

double midi_hz(int midi);

class Band {
  public:
    Band(Song& song, Format format) : song_(song), format_(format) {}

    // A pitched tone whose sample sounds `root` (MIDI); in MOD it should be a C, and the notes
    // played must lie within root - 24 .. root + 11 there.
    int tone(const std::string& name, const ToneParams& params, int root, const Envelope& env,
             int volume = 64, const Vibrato& vib = {}, bool overlap = false);
    int fm(const std::string& name, const FmParams& params, int root, const Envelope& env,
           int volume = 64, bool overlap = false, const std::vector<int>& chord = {0});
    // A drum; `bright` ones get the higher sample rate in MOD (hats and cymbals).
    int drum(const std::string& name, const DrumParams& params, int volume = 64,
             bool bright = false);

    // Places an instrument in the stereo field (0 left .. 255 right); XM keeps pan per sample.
    void pan(int instrument, int pan);

    // The note the instrument should be struck on (drums).
    int note(int instrument) const;

  private:
    int add(Instrument ins);
    double rate_for(int* root) const;

    Song& song_;
    Format format_;
};

} // namespace forge::music

// The three module writers and what they share. Each turns a Song into the bytes of one file
// format; none of them touches the disk.
#pragma once

#include "music/song.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace forge::music {

// FastTracker 2 extended module (16-bit delta samples, instruments with volume envelopes).
std::vector<uint8_t> write_xm(const Song& song);
// ProTracker 4-channel "M.K." module (8-bit samples, 31 sample slots, 64-row patterns).
std::vector<uint8_t> write_mod(const Song& song);
// Impulse Tracker module (instrument mode, 16-bit uncompressed samples).
std::vector<uint8_t> write_it(const Song& song);

// Shared helpers.
int16_t to_s16(float v, double gain = 1.0);
int8_t to_s8(float v, double gain = 1.0);
// The envelope as (tick, level) points and the index of the point held while the key is down.
std::vector<std::pair<int, int>> envelope_points(const Envelope& env, int* sustain_index);
// Semitones by which a sample must be pitched so that a note plays at its true pitch, given a
// format whose reference note (middle C on our side) plays the sample at `reference_rate`.
double tuning_semitones(const Sample& s, double reference_rate);

} // namespace forge::music

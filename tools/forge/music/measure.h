// Plays a module through libopenmpt, the player we hold our files to, and measures it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace forge::music {

struct Levels {
    bool loaded = false;
    std::string type;     // libopenmpt's name of the format: "xm", "mod", "it"
    double seconds = 0.0; // length of one pass, up to where the song loops
    double rms_db = -200.0;
    double peak_db = -200.0;
    std::string log; // what the loader had to say
};

constexpr int kMeasureRate = 32000; // the game mixes at this rate

// Renders one pass (stereo float, default gain) at kMeasureRate and measures it.
Levels measure(const std::vector<uint8_t>& bytes);

// Renders `seconds` from the start (looping if needed) as interleaved stereo floats.
std::vector<float> render(const std::vector<uint8_t>& bytes, double seconds);

} // namespace forge::music

// The six songs of the game, each composed by code for the format it ships in.
#pragma once

#include "music/song.h"

#include <cstdint>
#include <string>
#include <vector>

namespace forge::music {

enum class Format { Xm, Mod, It };

struct SongFile {
    std::string path; // below the data root, e.g. "data/music/Boss.xm"
    Format format = Format::Xm;
    Song song;
};

// Composes all six songs (without the loudness gain, which music.cpp sets).
std::vector<SongFile> compose_songs();

// The song's bytes in its format.
std::vector<uint8_t> encode(const SongFile& file);

} // namespace forge::music

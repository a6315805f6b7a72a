// The game's six songs: composed, written in their formats, levelled against each other and
// saved under data/music.
#include "common/files.h"
#include "forge.h"
#include "music/measure.h"
#include "music/songs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace forge {

namespace {
// The loudest a song may peak after levelling, leaving room for the sound effects.
constexpr double kPeakCeilingDb = -1.0;
} // namespace

bool write_music(const std::string& root) {
    using namespace music;
    std::vector<SongFile> songs = compose_songs();
    // Play each at full gain, then bring all down to the level of the quietest (or of the one
    // with the least headroom), so that switching songs never jumps in loudness.
    std::vector<Levels> levels;
    double target = 0.0;
    for (const SongFile& f : songs) {
        Levels lv = measure(encode(f));
        if (!lv.loaded || lv.rms_db < -100.0) {
            std::fprintf(stderr, "forge: %s does not play: %s\n", f.path.c_str(), lv.log.c_str());
            return false;
        }
        double reach = lv.rms_db + std::min(0.0, kPeakCeilingDb - lv.peak_db);
        target = levels.empty() ? reach : std::min(target, reach);
        levels.push_back(lv);
    }
    for (size_t i = 0; i < songs.size(); ++i) {
        songs[i].song.gain = std::min(1.0, std::pow(10.0, (target - levels[i].rms_db) / 20.0));
        std::vector<uint8_t> bytes = encode(songs[i]);
        if (!write_file(root + "/" + songs[i].path, bytes)) {
            return false;
        }
    }
    return true;
}

} // namespace forge

// Frame sets as the game loads them: a directory with an "info" list and one BMP per frame,
// transparent where the colour key (magenta) is.
#pragma once

#include "art/canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace forge::art {

constexpr uint8_t kKeyR = 255, kKeyG = 0, kKeyB = 255;

// One frame after keying: packed RGB, 3 bytes a pixel, rows from the top.
struct KeyedFrame {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> rgb;
    bool is_key(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        return p[0] == kKeyR && p[1] == kKeyG && p[2] == kKeyB;
    }
};

struct FrameSet {
    std::string dir;           // below the data root, e.g. "data/pics/player/str"
    std::vector<Image> frames; // drawn pictures, premultiplied
    std::vector<int> pauses;   // milliseconds, one per frame
    double threshold = 0.5;    // coverage from which a pixel is solid rather than key

    void add(Image img, int pause) {
        frames.push_back(std::move(img));
        pauses.push_back(pause);
    }
};

// A pixel whose coverage reaches `threshold` becomes solid, composited over black (the
// game's space); everything else becomes exactly the key. Solid pixels that land close to
// magenta are pulled away from it, so the key never shows as a fringe.
KeyedFrame key_frame(const Image& img, double threshold);
bool near_key(uint8_t r, uint8_t g, uint8_t b);

// 24-bit bottom-up Windows BMP.
std::vector<uint8_t> encode_bmp(const KeyedFrame& f);
std::string frame_file_name(size_t index);
std::string info_text(const FrameSet& set);
bool write_frame_set(const std::string& root, const FrameSet& set);

// The HUD's weapon labels, in weapon order (keys 1 to 4): the name, and what it does.
struct WeaponCaption {
    const char* name;
    const char* does;
};
const std::vector<WeaponCaption>& weapon_captions();

// The options screen's volume labels: the picture, the volume it names, and the keys that set
// that volume as the label shows them, the name of their block written over two key caps (the
// key that turns it up, then the one that turns it down). The options screen takes the keypad's
// + and - for the music, the plain + and - for the effects.
struct VolumeLabel {
    const char* dir;
    const char* name;
    const char* block;
    const char* up;
    const char* down;
};
const std::vector<VolumeLabel>& volume_labels();
// The picture of one volume label.
FrameSet volume_label(const VolumeLabel& label);

// Every picture of the game, in loading order.
std::vector<FrameSet> build_all_sets();

// Families of pictures (one source file each).
void add_ship_sets(std::vector<FrameSet>& out);
void add_shot_sets(std::vector<FrameSet>& out);
void add_hud_icon_sets(std::vector<FrameSet>& out);
void add_hud_frame_set(std::vector<FrameSet>& out);
void add_particle_sets(std::vector<FrameSet>& out);
void add_enemy_sets(std::vector<FrameSet>& out);
void add_menu_sets(std::vector<FrameSet>& out);

} // namespace forge::art

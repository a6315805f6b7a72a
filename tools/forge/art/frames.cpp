/*
 * Turns drawn pictures into the files the game loads, one directory per frame set. key_frame
 * reduces each premultiplied RGBA picture to RGB with the magenta key wherever coverage is too
 * low. encode_bmp then wraps the result in a 24-bit BMP. write_frame_set writes the directory,
 * then the "info" list of file names and pauses, then one BMP per frame.
 */
#include "art/frames.h"

#include "common/files.h"

#include <cstdio>

namespace forge::art {

bool near_key(uint8_t r, uint8_t g, uint8_t b) {
    return r > 180 && g < 80 && b > 180;
}

KeyedFrame key_frame(const Image& img, double threshold) {
    KeyedFrame f;
    f.w = img.w;
    f.h = img.h;
    f.rgb.resize(static_cast<size_t>(img.w) * img.h * 3);
    // The threshold is rounded to an alpha cut: 0.4 gives 102.5, which truncates to 102. The extra
    // test for alpha 0 keeps empty pixels keyed even at a threshold of 0.
    const int cut = static_cast<int>(threshold * 255.0 + 0.5);
    for (size_t i = 0, n = static_cast<size_t>(img.w) * img.h; i < n; ++i) {
        const uint8_t* p = &img.rgba[i * 4];
        uint8_t* o = &f.rgb[i * 3];
        if (p[3] < cut || p[3] == 0) {
            o[0] = kKeyR;
            o[1] = kKeyG;
            o[2] = kKeyB;
            continue;
        }
        o[0] = p[0];
        o[1] = p[1];
        o[2] = p[2];
        // Raising green to 80 puts the pixel outside near_key's range. It can then never equal the
        // key exactly and drop out as transparent.
        if (near_key(o[0], o[1], o[2])) {
            o[1] = 80;
        }
    }
    return f;
}

std::vector<uint8_t> encode_bmp(const KeyedFrame& f) {
    // Each BMP row is padded to a multiple of 4 bytes: a width of 77 gives 231 bytes, rounded up
    // to 232.
    const uint32_t row = (static_cast<uint32_t>(f.w) * 3 + 3) & ~3u;
    const uint32_t image_size = row * static_cast<uint32_t>(f.h);
    std::vector<uint8_t> out;
    out.reserve(54 + image_size);
    out.push_back('B');
    out.push_back('M');
    put_u32(out, 54 + image_size);
    put_u32(out, 0);
    put_u32(out, 54);
    put_u32(out, 40);
    put_u32(out, static_cast<uint32_t>(f.w));
    put_u32(out, static_cast<uint32_t>(f.h));
    put_u16(out, 1);
    put_u16(out, 24);
    put_u32(out, 0);
    put_u32(out, image_size);
    put_u32(out, 2835);
    put_u32(out, 2835);
    put_u32(out, 0);
    put_u32(out, 0);
    // A positive height in the header means bottom-up storage, so rows are written from the last
    // one. Pixels are written in BGR order.
    for (int y = f.h - 1; y >= 0; --y) {
        const uint8_t* src = &f.rgb[static_cast<size_t>(y) * f.w * 3];
        for (int x = 0; x < f.w; ++x) {
            out.push_back(src[x * 3 + 2]);
            out.push_back(src[x * 3 + 1]);
            out.push_back(src[x * 3 + 0]);
        }
        for (uint32_t pad = static_cast<uint32_t>(f.w) * 3; pad < row; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

std::string frame_file_name(size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%02zu.bmp", index);
    return name;
}

std::string info_text(const FrameSet& set) {
    std::string s = "FILES: " + std::to_string(set.frames.size()) + "\n";
    s += "#name pause r g b\n";
    for (size_t i = 0; i < set.frames.size(); ++i) {
        // pauses[i] is read for every frame, so pauses must be as long as frames, which
        // FrameSet::add keeps.
        s += frame_file_name(i) + " " + std::to_string(set.pauses[i]) + " " +
             std::to_string(kKeyR) + " " + std::to_string(kKeyG) + " " + std::to_string(kKeyB) +
             "\n";
    }
    return s;
}

bool write_frame_set(const std::string& root, const FrameSet& set) {
    const std::string dir = root + "/" + set.dir;
    if (!make_dirs(dir) || !write_text(dir + "/info", info_text(set))) {
        return false;
    }
    // The first failed write stops the loop, leaving the files written so far in place.
    for (size_t i = 0; i < set.frames.size(); ++i) {
        if (!write_file(dir + "/" + frame_file_name(i),
                        encode_bmp(key_frame(set.frames[i], set.threshold)))) {
            return false;
        }
    }
    return true;
}

} // namespace forge::art

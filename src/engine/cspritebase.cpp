#include "engine/cspritebase.h"

#include "engine/blit.h"
#include "engine/picture.h"
#include "platform/paths.h"

#include <cstdio>
#include <new>
#include <string>

namespace {

// One read of the "info" file takes at most this many characters of a line, plus the NUL.
constexpr int kLineSize = 255;

// Reads one line into `buf` (at most kLineSize - 1 characters, NUL-terminated, the line feed
// kept when it fits). A line ends at its line feed whatever bytes it holds, a NUL included: the
// text of the line stops at a NUL, but the line does not. Whatever of an over-long line does not
// fit is thrown away, so its tail is never mistaken for a line of its own. False at the end.
bool read_line(FILE* f, char (&buf)[kLineSize]) {
    int c = std::fgetc(f);
    if (c == EOF) {
        return false;
    }
    int n = 0;
    while (c != EOF) {
        if (n < kLineSize - 1) {
            buf[n++] = static_cast<char>(c);
        }
        if (c == '\n') {
            break;
        }
        c = std::fgetc(f);
    }
    buf[n] = '\0';
    return true;
}

// Comment lines ('#') and blank lines (nothing but blanks, tabs and the line end, LF or CR LF)
// are not frames.
bool is_skipped(const char* line) {
    if (line[0] == '#') {
        return true;
    }
    for (const char* p = line; *p; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
            return false;
        }
    }
    return true;
}

} // namespace

int CSpriteBase::init(const char* dir) {
    // The numbers carry over from one frame line to the next, so they live for the whole file.
    int pause = 0, r = 0, g = 0, b = 0;
    std::string base = dir ? dir : "";
    std::string info_path = base + "/info";

    FILE* f = open_file(info_path.c_str(), "r");
    if (!f) {
        std::printf("ERROR opening file %s\n\n", info_path.c_str());
        return -1;
    }

    char line[kLineSize];
    if (read_line(f, line)) {
        std::sscanf(line, "FILES: %d", &mNumframes);
    }
    // A negative count is an empty set, and a count beyond any real animation is cut down, so
    // that every slot below mNumframes exists and starts out without a picture.
    if (mNumframes < 0) {
        mNumframes = 0;
    }
    if (mNumframes > kMaxSpriteFrames) {
        mNumframes = kMaxSpriteFrames;
    }
    mAnim = new CSpriteFrame[mNumframes > 0 ? mNumframes : 1]();
    mBuilt = 1;

    int loaded = 0;
    while (loaded < mNumframes && read_line(f, line)) {
        if (is_skipped(line)) {
            continue;
        }
        char name[kLineSize] = ""; // a line that is not skipped always holds a word
        std::sscanf(line, "%254s %d %d %d %d", name, &pause, &r, &g, &b);

        // Only the low 8 bits of each number count; a negative red means no key at all.
        ColourKey key{static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b)};
        const std::string path = base + "/" + name;
        // A keyed picture of the common kind is kept as its stretches alone; any other, and
        // one that cannot be read that way, loads as a surface as it always has.
        KeyRuns* runs = r >= 0 ? load_keyed_runs(path.c_str(), key) : nullptr;
        for (int earlier = 0; runs && earlier < loaded; ++earlier) {
            const CSpriteFrame& seen = mAnim[earlier];
            if (!seen.image && seen.runs && seen.runs != runs && seen.runs->same_picture(*runs)) {
                delete runs;
                runs = seen.runs;
            }
        }
        SDL_Surface* image = nullptr;
        if (!runs) {
            image = load_display_picture(path.c_str(), r >= 0 ? &key : nullptr);
            if (!image) {
                std::fclose(f);
                return -1;
            }
            runs = KeyRuns::make(image);
        }
        mAnim[loaded].image = image;
        mAnim[loaded].runs = runs;
        mAnim[loaded].pause = pause;
        if (mW == 0) {
            mW = image ? image->w : runs->width();
        }
        if (mH == 0) {
            mH = image ? image->h : runs->height();
        }
        ++loaded;
    }
    std::fclose(f);
    return 0;
}

SDL_Surface* CSpriteBase::frame_image(int nr) const {
    if (!mBuilt || !mAnim || nr < 0 || nr >= mNumframes) {
        return nullptr;
    }
    const CSpriteFrame& frame = mAnim[nr];
    if (frame.image) {
        return frame.image;
    }
    return frame.runs ? frame.runs->picture() : nullptr;
}

const KeyRuns* CSpriteBase::frame_runs(int nr) const {
    if (!mBuilt || !mAnim || nr < 0 || nr >= mNumframes) {
        return nullptr;
    }
    return mAnim[nr].runs;
}

bool CSpriteBase::frame_size(int nr, int* w, int* h) const {
    *w = 0;
    *h = 0;
    if (!mBuilt || !mAnim || nr < 0 || nr >= mNumframes) {
        return false;
    }
    const CSpriteFrame& frame = mAnim[nr];
    if (frame.image) {
        *w = frame.image->w;
        *h = frame.image->h;
        return true;
    }
    if (frame.runs) {
        *w = frame.runs->width();
        *h = frame.runs->height();
        return true;
    }
    return false;
}

void CSpriteBase::draw_frame(int nr, SDL_Surface* dst, long long x, long long y) const {
    if (!dst || !mBuilt || !mAnim || nr < 0 || nr >= mNumframes) {
        return;
    }
    const CSpriteFrame& frame = mAnim[nr];
    if (frame.image) {
        blit_picture(frame.image, frame.runs, dst, x, y);
        return;
    }
    if (!frame.runs || frame.runs->draw_on(dst, x, y)) {
        return;
    }
    // A target the stretches cannot write: SDL draws the picture made whole.
    blit_at(frame.runs->picture(), nullptr, dst, x, y);
}

void CSpriteBase::release() {
    for (int i = 0; mAnim && i < mNumframes; ++i) {
        CSpriteFrame& frame = mAnim[i];
        if (frame.image) {
            SDL_FreeSurface(frame.image);
        }
        // Only frames held as stretches alone share theirs, and only with earlier frames: the
        // stretches go with the last frame that holds them.
        bool held_later = false;
        for (int j = i + 1; frame.runs && j < mNumframes && !held_later; ++j) {
            held_later = mAnim[j].runs == frame.runs;
        }
        if (!held_later) {
            delete frame.runs;
        }
        frame = CSpriteFrame{};
    }
    delete[] mAnim;
    mAnim = nullptr;
    mBuilt = 0;
    mNumframes = 0;
    mW = 0;
    mH = 0;
}

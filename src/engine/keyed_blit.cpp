#include "engine/keyed_blit.h"

#include "engine/blit.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The formats this path knows what SDL writes for: four bytes a pixel, the same colour masks
// on both sides and no alpha channel on either.
bool formats_match(const SDL_PixelFormat* src, const SDL_PixelFormat* dst) {
    return src->BytesPerPixel == 4 && dst->BytesPerPixel == 4 && src->Amask == 0 &&
           dst->Amask == 0 && src->Rmask == dst->Rmask && src->Gmask == dst->Gmask &&
           src->Bmask == dst->Bmask;
}

// Keyed, and nothing else that changes how SDL blends it.
bool keyed_only(const SDL_Surface* s) {
    return (s->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCEL)) == SDL_SRCCOLORKEY;
}

Uint32 colour_bits(const SDL_PixelFormat* f) {
    return f->Rmask | f->Gmask | f->Bmask;
}

// The first x from `x` on (or `w`) where whether the pixel is the key changes from `in_key`.
// Four pixels at a time where the machine can: the runs are long, and a full-screen picture
// has half a million pixels to look at while the game starts.
int run_end(const Uint32* row, int x, int w, Uint32 key, bool in_key) {
#ifdef __SSE2__
    const __m128i k = _mm_set1_epi32(static_cast<int>(key));
    const int same = in_key ? 0xFFFF : 0;
    while (x + 4 <= w) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, k)) != same) {
            break;
        }
        x += 4;
    }
#endif
    while (x < w && (row[x] == key) == in_key) {
        ++x;
    }
    return x;
}

// Copies `n` pixels. Most stretches are short (a smoke plume's rows hold ten pixels or so, a
// cockpit frame's sides a few dozen), where calling memcpy costs more than the copy itself:
// those go in 16-byte blocks, the last one laid over the one before it so that no pixel is
// copied one by one. Long ones go to memcpy.
inline void copy_pixels(Uint32* dst, const Uint32* src, size_t n) {
#ifdef __SSE2__
    if (n >= 4 && n <= 16) {
        // Two blocks from the front and two from the back, overlapping as they must.
        const size_t back = n > 8 ? n - 8 : 0;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + (n > 8 ? 4 : 0)));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + back));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + n - 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + (n > 8 ? 4 : 0)), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + back), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 4), d);
        return;
    }
    if (n > 16 && n <= 64) {
        const size_t last = n - 4;
        for (size_t i = 0; i < last; i += 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + last),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + last)));
        return;
    }
#endif
    if (n > 3) {
        std::memcpy(dst, src, n * 4);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        dst[i] = src[i];
    }
}

const Uint32* row_of(const SDL_Surface* s, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                           static_cast<size_t>(y) * s->pitch);
}

} // namespace

template <class RowFn>
KeyRuns* KeyRuns::build(int w, int h, const SDL_PixelFormat* format, Uint32 key, RowFn row) {
    if (w <= 0 || h <= 0 || w > 65535 || !format || !formats_match(format, format)) {
        return nullptr;
    }
    KeyRuns* runs = new KeyRuns();
    runs->w_ = w;
    runs->h_ = h;
    runs->key_ = key;
    runs->rmask_ = format->Rmask;
    runs->gmask_ = format->Gmask;
    runs->bmask_ = format->Bmask;
    runs->row_start_.reserve(static_cast<size_t>(h) + 1);
    uint32_t total = 0;
    for (int y = 0; y < h; ++y) {
        runs->row_start_.push_back(static_cast<uint32_t>(runs->runs_.size()));
        const Uint32* pixels = row(y);
        int x = 0;
        while (x < w) {
            const int start = run_end(pixels, x, w, key, true);
            x = run_end(pixels, start, w, key, false);
            if (x > start) {
                runs->runs_.push_back(
                    {total, static_cast<uint16_t>(start), static_cast<uint16_t>(x - start)});
                total += static_cast<uint32_t>(x - start);
            }
        }
    }
    runs->row_start_.push_back(static_cast<uint32_t>(runs->runs_.size()));
    runs->runs_.shrink_to_fit();
    // Then the drawn pixels, in one allocation of the size now known.
    const Uint32 mask = colour_bits(format);
    runs->drawn_.reserve(total);
    for (int y = 0; y < h; ++y) {
        const Uint32* pixels = row(y);
        for (uint32_t r = runs->row_start_[y]; r < runs->row_start_[y + 1]; ++r) {
            const Run& run = runs->runs_[r];
            for (int i = run.x; i < run.x + run.len; ++i) {
                runs->drawn_.push_back(pixels[i] & mask);
            }
        }
    }
    return runs;
}

KeyRuns* KeyRuns::make(SDL_Surface* picture) {
    if (!picture || !picture->pixels || SDL_MUSTLOCK(picture) || !keyed_only(picture)) {
        return nullptr;
    }
    KeyRuns* runs = build(picture->w, picture->h, picture->format, picture->format->colorkey,
                          [picture](int y) { return row_of(picture, y); });
    if (runs) {
        runs->pixels_ = picture->pixels;
    }
    return runs;
}

KeyRuns* KeyRuns::make_from_rows(int w, int h, const SDL_PixelFormat* format, Uint32 key,
                                 const RowSource& rows) {
    if (!rows) {
        return nullptr;
    }
    return build(w, h, format, key, rows);
}

bool KeyRuns::same_picture(const KeyRuns& other) const {
    if (w_ != other.w_ || h_ != other.h_ || key_ != other.key_ || rmask_ != other.rmask_ ||
        gmask_ != other.gmask_ || bmask_ != other.bmask_ || row_start_ != other.row_start_ ||
        runs_.size() != other.runs_.size() || drawn_ != other.drawn_) {
        return false;
    }
    for (size_t i = 0; i < runs_.size(); ++i) {
        const Run& a = runs_[i];
        const Run& b = other.runs_[i];
        if (a.at != b.at || a.x != b.x || a.len != b.len) {
            return false;
        }
    }
    return true;
}

KeyRuns::~KeyRuns() {
    if (picture_) {
        SDL_FreeSurface(picture_);
    }
}

SDL_Surface* KeyRuns::make_picture() const {
    SDL_Surface* out = SDL_CreateRGBSurface(SDL_SWSURFACE, w_, h_, 32, rmask_, gmask_, bmask_, 0);
    if (!out) {
        return nullptr;
    }
    if (SDL_MUSTLOCK(out)) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    for (int y = 0; y < h_; ++y) {
        Uint32* row = const_cast<Uint32*>(row_of(out, y));
        std::fill(row, row + w_, key_);
        for (uint32_t r = row_start_[y]; r < row_start_[y + 1]; ++r) {
            const Run& run = runs_[r];
            std::memcpy(row + run.x, drawn_.data() + run.at, static_cast<size_t>(run.len) * 4);
        }
    }
    SDL_SetColorKey(out, SDL_SRCCOLORKEY, key_);
    return out;
}

SDL_Surface* KeyRuns::picture() const {
    if (!picture_) {
        picture_ = make_picture();
    }
    return picture_;
}

bool KeyRuns::draw(SDL_Surface* picture, SDL_Surface* dst, long long x, long long y) const {
    if (!picture || SDL_MUSTLOCK(picture) || !keyed_only(picture) || !pixels_ ||
        picture->pixels != pixels_ || picture->w != w_ || picture->h != h_ ||
        picture->format->colorkey != key_ || !formats_match(picture->format, picture->format) ||
        picture->format->Rmask != rmask_ || picture->format->Gmask != gmask_ ||
        picture->format->Bmask != bmask_) {
        return false;
    }
    return draw_on(dst, x, y);
}

bool KeyRuns::draw_on(SDL_Surface* dst, long long x, long long y) const {
    if (!dst || !dst->pixels || SDL_MUSTLOCK(dst) || dst->format->BytesPerPixel != 4 ||
        dst->format->Amask != 0 || dst->format->Rmask != rmask_ || dst->format->Gmask != gmask_ ||
        dst->format->Bmask != bmask_) {
        return false;
    }
    // Placed as blit_at places it: wholly outside is nothing, the rest is pinned to SDL's 16-bit
    // positions before clipping.
    if (x >= dst->w || y >= dst->h || x + w_ <= 0 || y + h_ <= 0) {
        return true;
    }
    auto pin = [](long long v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; };
    const long long px = pin(x), py = pin(y);
    const SDL_Rect& clip = dst->clip_rect;
    const long long x0 = std::max<long long>(px, std::max<long long>(clip.x, 0));
    const long long x1 = std::min<long long>(px + w_, std::min<long long>(clip.x + clip.w, dst->w));
    const long long y0 = std::max<long long>(py, std::max<long long>(clip.y, 0));
    const long long y1 = std::min<long long>(py + h_, std::min<long long>(clip.y + clip.h, dst->h));
    if (x0 >= x1 || y0 >= y1) {
        return true;
    }
    const Uint32* drawn = drawn_.data();
    if (x0 == px && x1 == px + w_) {
        // Every column on the target: each stretch is copied whole, without a look at its ends.
        for (long long ty = y0; ty < y1; ++ty) {
            const int sy = static_cast<int>(ty - py);
            Uint32* dst_row = const_cast<Uint32*>(row_of(dst, static_cast<int>(ty))) + px;
            const Run* run = runs_.data() + row_start_[sy];
            const Run* end = runs_.data() + row_start_[sy + 1];
            for (; run != end; ++run) {
                copy_pixels(dst_row + run->x, drawn + run->at, run->len);
            }
        }
        return true;
    }
    // The visible columns in the picture's own coordinates.
    const long long from = x0 - px, to = x1 - px;
    for (long long ty = y0; ty < y1; ++ty) {
        const int sy = static_cast<int>(ty - py);
        Uint32* dst_row = const_cast<Uint32*>(row_of(dst, static_cast<int>(ty)));
        const Run* run = runs_.data() + row_start_[sy];
        const Run* end = runs_.data() + row_start_[sy + 1];
        for (; run != end; ++run) {
            const long long a = std::max<long long>(run->x, from);
            const long long b = std::min<long long>(run->x + run->len, to);
            if (a >= b) {
                continue;
            }
            // a + px >= x0 >= 0: the stretch lies on the target.
            copy_pixels(dst_row + (a + px), drawn + run->at + (a - run->x),
                        static_cast<size_t>(b - a));
        }
    }
    return true;
}

void blit_picture(SDL_Surface* src, const KeyRuns* runs, SDL_Surface* dst, long long x,
                  long long y) {
    if (runs && runs->draw(src, dst, x, y)) {
        return;
    }
    blit_at(src, nullptr, dst, x, y);
}

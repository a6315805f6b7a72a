#include "engine/font.h"

#include "engine/collide.h"
#include "platform/paths.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The glyph picture is square; anything wider than this is a damaged "font.ini", not a font.
constexpr int kMaxFontWidth = 4096;

// The formatted text of one call, NUL included: longer text is cut at 1023 characters.
constexpr int kTextSize = 1024;

// Formats the text of one call (printf-style, cut at 1023 characters) and walks its glyphs in
// order, calling `glyph(code, advance, pen)` for each, the pen starting at 0 and moving on by each
// advance. Returns the sum of the advances. A null font or format walks nothing.
template <typename Glyph>
long long lay_out(const SDLFont* font, const char* format, va_list args, Glyph glyph) {
    if (!font || !format) {
        return 0;
    }
    char text[kTextSize];
    if (std::vsnprintf(text, kTextSize, format, args) <= 0) {
        return 0;
    }
    long long pen = 0;
    for (const char* p = text; *p; ++p) {
        const int c = static_cast<unsigned char>(*p);
        const int w = font->widths[c];
        glyph(c, w, pen);
        pen += w;
    }
    return pen;
}

std::string font_file(const char* dir, const char* name) {
    return std::string(dir ? dir : "") + "/" + name;
}

// The whole-number part of v kept to 8 bits. Values beyond int are treated as 0 rather than
// left to an undefined conversion.
unsigned char low_byte(float v) {
    if (!(v > -2147483648.0f && v < 2147483648.0f)) {
        return 0;
    }
    return static_cast<unsigned char>(static_cast<int>(v));
}

// A byte of "font.raw"; past the end of the file it reads as 255 (the end-of-file marker kept to
// 8 bits), so a short picture file gives opaque pixels.

void release(SDLFont* f) {
    delete[] f->widths;
    if (f->font) {
        SDL_FreeSurface(f->font);
    }
    delete f;
}

} // namespace

SDLFont* initFont(const char* fontdir, float r, float g, float b, float a) {
    FILE* ini = open_file(font_file(fontdir, "font.ini").c_str(), "rb");
    if (!ini) {
        return nullptr;
    }
    int width = 0;
    int got = std::fscanf(ini, "%d", &width);
    std::fclose(ini);
    if (got != 1 || width <= 0 || width > kMaxFontWidth) {
        return nullptr;
    }

    SDLFont* f = new SDLFont();
    size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(width);
    f->width = width;
    f->charWidth = width / 16;

    FILE* raw = open_file(font_file(fontdir, "font.raw").c_str(), "rb");
    if (!raw) {
        release(f);
        return nullptr;
    }
    // One coverage byte a pixel, read at once; a file cut short reads as full coverage past its
    // end, as a byte read after the end (EOF, kept to 8 bits) always has.
    std::vector<unsigned char> coverage(pixels, 0xFF);
    std::fread(coverage.data(), 1, pixels, raw);
    std::fclose(raw);
    // The picture is built only to be converted: it is let go once the converted one stands.
    std::vector<unsigned char> data(pixels * 4);
    unsigned char red = static_cast<unsigned char>(low_byte(r) * 255);
    unsigned char green = static_cast<unsigned char>(low_byte(g) * 255);
    unsigned char blue = static_cast<unsigned char>(low_byte(b) * 255);
    for (size_t i = 0; i < pixels; ++i) {
        data[i * 4 + 0] = red;
        data[i * 4 + 1] = green;
        data[i * 4 + 2] = blue;
        data[i * 4 + 3] = low_byte(static_cast<float>(coverage[i]) * a);
    }

    // Bytes in memory order red, green, blue, alpha; converted once so drawing needs no conversion.
    SDL_Surface* picture = SDL_CreateRGBSurfaceFrom(data.data(), width, width, 32, width * 4,
                                                    0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (!picture) {
        release(f);
        return nullptr;
    }
    f->font = SDL_DisplayFormatAlpha(picture);
    SDL_FreeSurface(picture); // does not free data, which the surface only borrowed
    if (!f->font) {
        release(f);
        return nullptr;
    }

    // Without a widths file the font is set monospaced, one cell per character; so are the codes
    // that a short file does not reach (the end-of-file marker would make them 255 pixels wide).
    f->widths = new int[256];
    for (int c = 0; c < 256; ++c) {
        f->widths[c] = f->charWidth;
    }
    FILE* dat = open_file(font_file(fontdir, "font.dat").c_str(), "rb");
    if (dat) {
        int byte;
        for (int c = 0; c < 256 && (byte = std::fgetc(dat)) != EOF; ++c) {
            f->widths[c] = byte;
        }
        std::fclose(dat);
    }
    return f;
}

SDLFont* initFont(const char* fontdir) {
    return initFont(fontdir, 1.0f, 1.0f, 1.0f, 1.0f);
}

void drawString(SDL_Surface* screen, SDLFont* font, int x, int y, const char* str, ...) {
    if (!screen) {
        return;
    }
    va_list args;
    va_start(args, str);
    lay_out(font, str, args, [&](int c, int w, long long pen) {
        // Worked out in full width: far off to either side a glyph is simply not drawn.
        const long long left_edge = static_cast<long long>(x) + pen;
        if (left_edge >= screen->w || left_edge + w + 2 <= 0) {
            return;
        }
        const int cw = font->charWidth;
        // The glyph comes from the middle of its cell, two pixels wider than its advance, so
        // neighbouring glyphs overlap by those two pixels and anti-aliased edges are not lost.
        const int left = (c % 16) * cw + cw / 2 - w / 2;
        const int top = (c / 16) * cw;
        fontDrawIMG(screen, font->font, static_cast<int>(left_edge), y, w + 2, cw, left, top);
    });
    va_end(args);
}

int stringWidth(SDLFont* font, const char* str, ...) {
    va_list args;
    va_start(args, str);
    const long long total = lay_out(font, str, args, [](int, int, long long) {});
    va_end(args);
    return static_cast<int>(total); // at most 1023 glyphs of at most 255 pixels
}

void freeFont(SDLFont* font) {
    if (font) {
        release(font);
    }
}

void prepare_font_for(SDL_Surface* target, SDLFont* font) {
    if (!target || !font || !font->font) {
        return;
    }
    SDL_Rect one = {0, 0, 1, 1};
    SDL_Rect at = {0, 0, 0, 0};
    SDL_BlitSurface(font->font, &one, target, &at);
}

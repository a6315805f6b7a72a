#include "engine/font.h"

#include "engine/collide.h"
#include "platform/paths.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// The glyph picture is square; anything wider than this is a damaged "font.ini", not a font.
constexpr int kMaxFontWidth = 4096;

// The formatted text of one call, NUL included: longer text is cut at 1023 characters.
constexpr int kTextSize = 1024;

// Formats the text of one call into `text`, cut to fit. False when there is nothing to draw.
bool format_text(char (&text)[kTextSize], const char* format, va_list args) {
    return std::vsnprintf(text, kTextSize, format, args) > 0;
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

// A byte of a font file; past the end of the file it reads as 255 (the end-of-file marker kept
// to 8 bits), so a short "font.raw" gives opaque pixels and a short "font.dat" wide glyphs.
int read_byte(FILE* f) {
    return std::fgetc(f) & 0xFF;
}

void release(SDLFont* f) {
    delete[] f->widths;
    delete[] f->data;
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
    f->data = new unsigned char[pixels * 4];
    f->width = width;
    f->charWidth = width / 16;

    FILE* raw = open_file(font_file(fontdir, "font.raw").c_str(), "rb");
    if (!raw) {
        release(f);
        return nullptr;
    }
    unsigned char red = static_cast<unsigned char>(low_byte(r) * 255);
    unsigned char green = static_cast<unsigned char>(low_byte(g) * 255);
    unsigned char blue = static_cast<unsigned char>(low_byte(b) * 255);
    for (size_t i = 0; i < pixels; ++i) {
        int t = read_byte(raw);
        f->data[i * 4 + 0] = red;
        f->data[i * 4 + 1] = green;
        f->data[i * 4 + 2] = blue;
        f->data[i * 4 + 3] = low_byte(static_cast<float>(t) * a);
    }
    std::fclose(raw);

    // Bytes in memory order red, green, blue, alpha; converted once so drawing needs no conversion.
    SDL_Surface* picture = SDL_CreateRGBSurfaceFrom(f->data, width, width, 32, width * 4,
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

    f->widths = new int[256];
    FILE* dat = open_file(font_file(fontdir, "font.dat").c_str(), "rb");
    if (dat) {
        for (int c = 0; c < 256; ++c) {
            f->widths[c] = read_byte(dat);
        }
        std::fclose(dat);
    } else {
        // Without a widths file the font is set monospaced, one cell per character.
        for (int c = 0; c < 256; ++c) {
            f->widths[c] = f->charWidth;
        }
    }
    return f;
}

SDLFont* initFont(const char* fontdir) {
    return initFont(fontdir, 1.0f, 1.0f, 1.0f, 1.0f);
}

void drawString(SDL_Surface* screen, SDLFont* font, int x, int y, const char* str, ...) {
    if (!font || !str) {
        return;
    }
    char text[kTextSize];
    va_list args;
    va_start(args, str);
    bool any = format_text(text, str, args);
    va_end(args);
    if (!any) {
        return;
    }
    const int cw = font->charWidth;
    int pen = 0;
    for (const char* p = text; *p; ++p) {
        int c = static_cast<unsigned char>(*p);
        int w = font->widths[c];
        int column = c % 16;
        int row = c / 16;
        // The glyph comes from the middle of its cell, two pixels wider than its advance, so
        // neighbouring glyphs overlap by those two pixels and anti-aliased edges are not lost.
        int left = column * cw + cw / 2 - w / 2;
        int top = row * cw;
        fontDrawIMG(screen, font->font, x + pen, y, w + 2, cw, left, top);
        pen += w;
    }
}

int stringWidth(SDLFont* font, const char* str, ...) {
    if (!font || !str) {
        return 0;
    }
    char text[kTextSize];
    va_list args;
    va_start(args, str);
    bool any = format_text(text, str, args);
    va_end(args);
    if (!any) {
        return 0;
    }
    int total = 0;
    for (const char* p = text; *p; ++p) {
        total += font->widths[static_cast<unsigned char>(*p)];
    }
    return total;
}

void freeFont(SDLFont* font) {
    if (font) {
        release(font);
    }
}

// The bitmap font: 256 glyphs in a 16 x 16 grid, blended onto the target by their alpha.
#pragma once

#include <SDL.h>

struct SDLFont {
    SDL_Surface* font;
    int width;
    int charWidth;
    int* widths;
};

SDLFont* initFont(const char* fontdir, float r, float g, float b, float a);
SDLFont* initFont(const char* fontdir);
void drawString(SDL_Surface* screen, SDLFont* font, int x, int y, const char* str, ...)
    __attribute__((format(printf, 5, 6)));
int stringWidth(SDLFont* font, const char* str, ...) __attribute__((format(printf, 2, 3)));
void freeFont(SDLFont* font);

// SDL makes the mapping between two pictures the first time one is drawn onto the other, and that
// allocates. One pixel of the font put on `target` makes it now: the text of the first flight
// frame then allocates nothing. Meant for start-up, before the first frame clears `target`.
void prepare_font_for(SDL_Surface* target, SDLFont* font);

// The HUD font: a square coverage picture of 16 x 16 character cells plus one advance width per
// character code, rendered from DejaVu Sans through Cairo.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace forge {

// Side of the square atlas in pixels; each cell is a sixteenth of it.
constexpr int kFontAtlasWidth = 384;

struct FontAtlas {
    int width = 0;                     // side of the square picture
    std::vector<uint8_t> coverage;     // width * width bytes, rows from the top
    std::array<uint8_t, 256> widths{}; // advance of every character code
    int baseline = 0;                  // baseline row inside every cell
    double pixel_size = 0;             // the em size the glyphs were rendered at
};

// Renders the atlas. Every glyph lies inside the window the game cuts from its cell:
// columns [cell/2 - w/2, cell/2 - w/2 + w + 2) where w is the glyph's advance.
// Returns false and fills `error` when the font cannot be had.
bool render_font_atlas(FontAtlas& atlas, std::string& error);

// The character that code `c` shows: printable ASCII and Latin-1 map to themselves, everything
// else (control codes, DEL, the C1 block) is blank. Returns 0 for a blank code.
uint32_t font_code_point(int c);

} // namespace forge

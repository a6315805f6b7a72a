// Renders the HUD font into "data/font": "font.ini" (the atlas side as text), "font.raw" (one
// coverage byte a pixel) and "font.dat" (256 advance widths).
//
// The game draws a glyph by cutting a window of advance + 2 columns out of the middle of its
// cell, and lets neighbours overlap by those two columns. So every glyph is rendered with its
// pen origin one column into that window; ink is allowed one column either side of the advance,
// which is where DejaVu's slight overhangs ('j', 'f', italic-ish tails) land.
#include "font/font_atlas.h"

#include "common/files.h"
#include "forge.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace forge {

namespace {

constexpr const char* kFamily = "DejaVu Sans";
// 14 px DejaVu Sans Bold: caps are 10 px high, which reads at a glance on the 800 x 600
// cockpit panels and still leaves the widest Latin-1 letters room in a 24 px cell.
constexpr double kPixelSize = 14.0;
// Coverage is blended straight into the frame buffer without gamma correction, which makes
// light text on the dark panels look thinner than it is; a mild lift of the mid-tones restores
// the stems' weight without thickening the edges.
constexpr double kCoverageGamma = 1.25;

// Appends the UTF-8 form of `cp` to `out`.
void put_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The largest advance whose window [cell/2 - w/2, cell/2 - w/2 + w + 2) stays inside the cell.
int widest_advance(int cell) {
    int best = 0;
    for (int w = 0; w <= cell; ++w) {
        int left = cell / 2 - w / 2;
        if (left >= 0 && left + w + 2 <= cell) {
            best = w;
        }
    }
    return best;
}

// One glyph rendered alone into a scratch strip three cells wide, pen origin at column `cell`.
struct Scratch {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    int width = 0;
    int height = 0;
    int ink_left = 0;  // first column with ink, relative to the pen origin
    int ink_right = 0; // one past the last column with ink, relative to the pen origin
    bool has_ink = false;
    int advance = 0;
};

void set_face(cairo_t* cr, double x_scale) {
    cairo_select_font_face(cr, kFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, kPixelSize * x_scale, kPixelSize);
    cairo_set_font_matrix(cr, &m);
    cairo_font_options_t* opts = cairo_font_options_create();
    // Grey-level coverage, outlines snapped to the pixel grid, whole-pixel advances: the text is
    // drawn at exactly this size, so hinting buys crisp stems and nothing is lost.
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_subpixel_order(opts, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_set_font_options(cr, opts);
    cairo_font_options_destroy(opts);
}

void render_one(Scratch& s, const std::string& text, int baseline, int cell, double x_scale) {
    cairo_set_operator(s.cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(s.cr);
    cairo_set_operator(s.cr, CAIRO_OPERATOR_OVER);
    set_face(s.cr, x_scale);
    cairo_text_extents_t ext;
    cairo_text_extents(s.cr, text.c_str(), &ext);
    s.advance = static_cast<int>(std::lround(ext.x_advance));
    cairo_set_source_rgba(s.cr, 1, 1, 1, 1);
    cairo_move_to(s.cr, cell, baseline);
    cairo_show_text(s.cr, text.c_str());
    cairo_surface_flush(s.surface);

    const unsigned char* px = cairo_image_surface_get_data(s.surface);
    int stride = cairo_image_surface_get_stride(s.surface);
    s.has_ink = false;
    int lo = s.width, hi = -1;
    for (int yy = 0; yy < s.height; ++yy) {
        for (int xx = 0; xx < s.width; ++xx) {
            if (px[yy * stride + xx] != 0) {
                lo = std::min(lo, xx);
                hi = std::max(hi, xx);
            }
        }
    }
    if (hi >= 0) {
        s.has_ink = true;
        s.ink_left = lo - cell;
        s.ink_right = hi + 1 - cell;
    }
}

// Checks that fontconfig really gave us DejaVu: a silent substitute would change every width.
bool face_is_dejavu(cairo_t* cr, std::string& family) {
    cairo_scaled_font_t* sf = cairo_get_scaled_font(cr);
    if (cairo_scaled_font_status(sf) != CAIRO_STATUS_SUCCESS ||
        cairo_scaled_font_get_type(sf) != CAIRO_FONT_TYPE_FT) {
        family = "(not a FreeType face)";
        return false;
    }
    FT_Face face = cairo_ft_scaled_font_lock_face(sf);
    if (face == nullptr) {
        family = "(no face)";
        return false;
    }
    family = face->family_name ? face->family_name : "";
    cairo_ft_scaled_font_unlock_face(sf);
    return family == kFamily;
}

} // namespace

uint32_t font_code_point(int c) {
    if ((c >= 33 && c <= 126) || (c >= 161 && c <= 255)) {
        return static_cast<uint32_t>(c); // Latin-1 is the first 256 code points of Unicode
    }
    return 0;
}

bool render_font_atlas(FontAtlas& atlas, std::string& error) {
    const int width = kFontAtlasWidth;
    const int cell = width / 16;
    const int max_advance = widest_advance(cell);

    Scratch s;
    s.width = 3 * cell;
    s.height = cell;
    s.surface = cairo_image_surface_create(CAIRO_FORMAT_A8, s.width, s.height);
    s.cr = cairo_create(s.surface);
    set_face(s.cr, 1.0);
    std::string family;
    if (!face_is_dejavu(s.cr, family)) {
        error = "the font \"" + std::string(kFamily) + "\" is not installed (got \"" + family +
                "\"); install fonts-dejavu-core";
        cairo_destroy(s.cr);
        cairo_surface_destroy(s.surface);
        return false;
    }

    // One baseline for the whole atlas: the line box (ascent + descent) centred in the cell,
    // so accents above capitals and descenders below both stay inside the cell.
    cairo_font_extents_t fe;
    cairo_font_extents(s.cr, &fe);
    const int baseline =
        static_cast<int>(std::lround((cell - (fe.ascent + fe.descent)) / 2.0 + fe.ascent));

    render_one(s, " ", baseline, cell, 1.0);
    const int blank_advance = s.advance;

    atlas.width = width;
    atlas.baseline = baseline;
    atlas.pixel_size = kPixelSize;
    atlas.coverage.assign(static_cast<size_t>(width) * width, 0);

    uint8_t lift[256];
    for (int v = 0; v < 256; ++v) {
        lift[v] =
            static_cast<uint8_t>(std::lround(255.0 * std::pow(v / 255.0, 1.0 / kCoverageGamma)));
    }

    for (int c = 0; c < 256; ++c) {
        uint32_t cp = font_code_point(c);
        int advance = blank_advance;
        if (cp != 0) {
            std::string text;
            put_utf8(text, cp);
            // The very widest letters (Æ, W, M at this size) would spill out of their cell;
            // those alone are narrowed a little rather than shrinking the whole font.
            for (double x_scale = 1.0; x_scale > 0.5; x_scale -= 0.04) {
                render_one(s, text, baseline, cell, x_scale);
                advance = s.advance;
                int ink = s.has_ink ? s.ink_right - s.ink_left : 0;
                advance = std::max(advance, ink - 2);
                if (advance <= max_advance) {
                    break;
                }
            }
            advance = std::min(advance, max_advance);
            if (s.has_ink) {
                // Pen origin one column into the window, moved only as far as the ink needs.
                int origin = std::clamp(1, -s.ink_left, advance + 2 - s.ink_right);
                const int col = c % 16, row = c / 16;
                const int left = col * cell + cell / 2 - advance / 2;
                const unsigned char* px = cairo_image_surface_get_data(s.surface);
                const int stride = cairo_image_surface_get_stride(s.surface);
                for (int yy = 0; yy < cell; ++yy) {
                    for (int k = 0; k < advance + 2; ++k) {
                        int sx = cell - origin + k; // scratch column of window column k
                        if (sx < 0 || sx >= s.width) {
                            continue;
                        }
                        uint8_t v = px[yy * stride + sx];
                        atlas.coverage[static_cast<size_t>(row * cell + yy) * width + left + k] =
                            lift[v];
                    }
                }
            }
        }
        atlas.widths[static_cast<size_t>(c)] = static_cast<uint8_t>(advance);
    }
    cairo_destroy(s.cr);
    cairo_surface_destroy(s.surface);
    return true;
}

bool write_font(const std::string& root) {
    FontAtlas atlas;
    std::string error;
    if (!render_font_atlas(atlas, error)) {
        std::fprintf(stderr, "forge: font: %s\n", error.c_str());
        return false;
    }
    const std::string dir = root + "/data/font";
    std::vector<uint8_t> widths(atlas.widths.begin(), atlas.widths.end());
    return write_text(dir + "/font.ini", std::to_string(atlas.width) + "\n") &&
           write_file(dir + "/font.raw", atlas.coverage) && write_file(dir + "/font.dat", widths);
}

} // namespace forge

/*
 * Draws the desktop icon at each theme size and saves each as a PNG. `icon_image` works in a
 * 256-unit square scaled to the pixel size, painting in order the tile, the clipped stars and ship
 * glow, the interceptor and finally the rim on top. `write_png` packs the canvas's RGBA bytes into
 * a cairo ARGB32 surface, creates the parent directory and writes the file. `write_icons` calls
 * both for every size in `kIconSizes` and stops at the first failure.
 */
#include "art/icon.h"

#include "art/ship.h"
#include "common/files.h"
#include "forge.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>

namespace forge::art {

namespace {

// Everything is drawn in a 256-unit square; the canvas scales it to the size asked for.
constexpr double kUnit = 256.0;
// The inset of 10 units on each side plus 236 fills the 256-unit square.
constexpr double kTile = 10, kTileSize = 236, kCorner = 46;

void draw_tile(cairo_t* cr) {
    round_rect(cr, kTile, kTile, kTileSize, kTileSize, kCorner);
    radial2(cr, 128, 70, 8, 128, 128, 190,
            {{0, {0.10, 0.20, 0.38}, 1}, {0.55, {0.04, 0.07, 0.16}, 1}, {1, pal::space, 1}});
    cairo_fill(cr);
}

void draw_rim(cairo_t* cr, double width) {
    // The stroke is centred half its width inside the tile's edge, so all of it stays on the tile.
    // The corner radius shrinks by the same amount so the rim stays concentric.
    round_rect(cr, kTile + width / 2, kTile + width / 2, kTileSize - width, kTileSize - width,
               kCorner - width / 2);
    linear(cr, 0, kTile, 0, kTile + kTileSize,
           {{0, pal::steel_light, 1}, {0.5, pal::steel, 1}, {1, pal::steel_dark, 1}});
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void draw_stars(cairo_t* cr, int count) {
    // The fixed seed gives every size and every run the same stars.
    Rng rng(2026);
    for (int i = 0; i < count; ++i) {
        // All four values are drawn before the skip test, so a skipped star doesn't shift the ones
        // after it.
        const double x = rng.uniform(24, 232), y = rng.uniform(24, 232);
        const double r = rng.uniform(1.4, 3.2);
        const double a = rng.uniform(0.35, 0.9);
        // Keep the ship's outline clean: no star right behind the hull.
        if (std::fabs(x - 128) < 40 && y > 30 && y < 220) {
            continue;
        }
        glow(cr, x, y, r * 2.2, pal::steel_hi, a);
    }
}

} // namespace

Image icon_image(int size) {
    // Small icons get more samples per pixel: their edges carry most of the picture.
    Canvas c(size, size, size <= 32 ? 8 : 4);
    cairo_t* cr = c.cr();
    // This maps the 256 units onto `size` pixels; at 16 px one unit is 0.0625 px.
    cairo_scale(cr, size / kUnit, size / kUnit);

    draw_tile(cr);
    cairo_save(cr);
    round_rect(cr, kTile, kTile, kTileSize, kTileSize, kCorner);
    cairo_clip(cr);
    // Sizes 16, 22 and 24 get no stars.
    draw_stars(cr, size <= 24 ? 0 : 28);
    // The ship fills more of the tile at small sizes, where the starfield is left out anyway.
    const double k = size <= 32 ? 2.75 : 2.35;
    glow(cr, 128, 128 + 32 * k, 34 * k, pal::cyan_deep, 0.55);
    cairo_translate(cr, 128 - 38.5 * k, 128 - 40.5 * k);
    cairo_scale(cr, k, k);
    draw_interceptor(cr, 0, 0);
    // Ends both the clip and the ship's transform before the rim is drawn.
    cairo_restore(cr);
    // The rim is 12 units at 32 px and below (1.5 px at 32) and 7 units above that.
    draw_rim(cr, size <= 32 ? 12 : 7);
    return c.reduce();
}

bool write_png(const std::string& path, const Image& img) {
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.w, img.h);
    // cairo requires a flush before its pixel data is written directly, and `mark_dirty`
    // afterwards.
    cairo_surface_flush(surf);
    unsigned char* data = cairo_image_surface_get_data(surf);
    const int stride = cairo_image_surface_get_stride(surf);
    for (int y = 0; y < img.h; ++y) {
        // Rows start at `stride`, which cairo may pad beyond w * 4 bytes.
        uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < img.w; ++x) {
            const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.w + x) * 4];
            // The R, G, B, A bytes are packed as A<<24 | R<<16 | G<<8 | B in a native `uint32_t`,
            // which is the ARGB32 layout. Both sides are premultiplied, so the values are copied
            // unchanged.
            row[x] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    }
    cairo_surface_mark_dirty(surf);
    const size_t slash = path.rfind('/');
    // A path without a slash is written as is. If `make_dirs` fails, `ok` becomes false, the write
    // is skipped and no message is printed here.
    bool ok = slash == std::string::npos || make_dirs(path.substr(0, slash));
    if (ok && cairo_surface_write_to_png(surf, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "forge: cannot write %s\n", path.c_str());
        ok = false;
    }
    // Reached on every outcome, so the surface is always destroyed.
    cairo_surface_destroy(surf);
    return ok;
}

} // namespace forge::art

namespace forge {

bool write_icons(const std::string& dir) {
    for (int size : art::kIconSizes) {
        const std::string n = std::to_string(size);
        // For example, size 48 goes to dir/hicolor/48x48/apps/korvessa.png.
        if (!art::write_png(dir + "/hicolor/" + n + "x" + n + "/apps/korvessa.png",
                            art::icon_image(size))) {
            // Sizes already written stay on disk when a later one fails.
            return false;
        }
    }
    return true;
}

} // namespace forge

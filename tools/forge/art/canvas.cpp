/*
 * Canvas owns a Cairo ARGB32 surface drawn at `scale` times the output size. Its context is scaled
 * so callers work in output pixels, and reduce averages each scale x scale block into one output
 * pixel. linear, radial and radial2 set a gradient source, and glow fills a circle with one. poly,
 * round_rect and chamfer_rect only add closed sub-paths for the caller to fill or stroke.
 * text_path and text_width first select the display face with hinting turned off. A source set by
 * a helper stays on the context for later fills.
 */
#include "art/canvas.h"

#include <algorithm>
#include <cmath>

namespace forge::art {

Canvas::Canvas(int w, int h, int scale) : w_(w), h_(h), scale_(scale) {
    surf_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * scale, h * scale);
    cr_ = cairo_create(surf_);
    cairo_scale(cr_, scale, scale);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surf_);
}

// Each output channel is the rounded mean of its block. With scale 4, eight samples of 255 and
// eight of 0 give (2040 + 8) / 16 = 128. Cairo keeps ARGB32 as premultiplied native 32-bit words
// with alpha in the top byte, and they are split into bytes in R, G, B, A order. The flush makes
// pending drawing visible in the data first.
Image Canvas::reduce() const {
    cairo_surface_flush(surf_);
    const unsigned char* data = cairo_image_surface_get_data(surf_);
    int stride = cairo_image_surface_get_stride(surf_);
    Image img;
    img.w = w_;
    img.h = h_;
    img.rgba.resize(static_cast<size_t>(w_) * h_ * 4);
    const int n = scale_ * scale_;
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < scale_; ++sy) {
                const uint32_t* row =
                    reinterpret_cast<const uint32_t*>(data + (y * scale_ + sy) * stride);
                for (int sx = 0; sx < scale_; ++sx) {
                    uint32_t p = row[x * scale_ + sx];
                    sum[0] += (p >> 16) & 0xff;
                    sum[1] += (p >> 8) & 0xff;
                    sum[2] += p & 0xff;
                    sum[3] += p >> 24;
                }
            }
            uint8_t* o = &img.rgba[(static_cast<size_t>(y) * w_ + x) * 4];
            for (int c = 0; c < 4; ++c) {
                o[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
            }
        }
    }
    return img;
}

// A linear blend that is not clamped: t 0 gives a and t 1 gives b.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Only the top is clamped, so 0.6 scaled by 2 gives 1.0, while a k below 1 darkens freely.
Rgb scale_rgb(Rgb a, double k) {
    return {std::min(1.0, a.r * k), std::min(1.0, a.g * k), std::min(1.0, a.b * k)};
}

void set_rgb(cairo_t* cr, Rgb c, double a) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

static void add_stops(cairo_pattern_t* p, std::initializer_list<Stop> s) {
    for (const Stop& st : s) {
        cairo_pattern_add_color_stop_rgba(p, st.at, st.c.r, st.c.g, st.c.b, st.a);
    }
}

void linear(cairo_t* cr, double x0, double y0, double x1, double y1,
            std::initializer_list<Stop> s) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    add_stops(p, s);
    cairo_set_source(cr, p);
    // The context keeps its own reference to the pattern, so the pattern can be released here.
    cairo_pattern_destroy(p);
}

void radial(cairo_t* cr, double cx, double cy, double r0, double r1,
            std::initializer_list<Stop> s) {
    radial2(cr, cx, cy, r0, cx, cy, r1, s);
}

void radial2(cairo_t* cr, double fx, double fy, double r0, double cx, double cy, double r1,
             std::initializer_list<Stop> s) {
    cairo_pattern_t* p = cairo_pattern_create_radial(fx, fy, r0, cx, cy, r1);
    add_stops(p, s);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void poly(cairo_t* cr, std::initializer_list<double> xy) {
    poly(cr, std::vector<double>(xy));
}

// Values are read as x, y pairs, and an odd trailing value is ignored. Starting a new sub-path
// keeps the polygon from joining a path already on the context.
void poly(cairo_t* cr, const std::vector<double>& xy) {
    cairo_new_sub_path(cr);
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        if (i == 0) {
            cairo_move_to(cr, xy[i], xy[i + 1]);
        } else {
            cairo_line_to(cr, xy[i], xy[i + 1]);
        }
    }
    cairo_close_path(cr);
}

void round_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is capped at half the shorter side so opposite corners cannot overlap. For
    // example, w 10, h 6 and r 5 become r 3, which gives round ends.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// Eight corners, each corner of the rectangle cut back by c along both of its edges.
void chamfer_rect(cairo_t* cr, double x, double y, double w, double h, double c) {
    poly(cr, {x + c, y, x + w - c, y, x + w, y + c, x + w, y + h - c, x + w - c, y + h, x + c,
              y + h, x, y + h - c, x, y + c});
}

void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double a) {
    // Full opacity at the centre, 45% of it at 0.35 of the radius, and none at the edge.
    radial(cr, cx, cy, 0, r, {{0, c, a}, {0.35, c, a * 0.45}, {1, c, 0}});
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
}

static void select_face(cairo_t* cr, double size, double stretch, double slant, bool bold) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_font_options_t* fo = cairo_font_options_create();
    // Hinting and hinted metrics are turned off so glyph shapes and advances scale smoothly and do
    // not snap to the pixel grid.
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
    cairo_matrix_t m;
    // The matrix widens x by `stretch` and shears by -slant. Glyph y is negative above the
    // baseline, so a positive slant moves the tops to the right.
    cairo_matrix_init(&m, size * stretch, 0, -slant * size, size, 0, 0);
    cairo_set_font_matrix(cr, &m);
}

void text_path(cairo_t* cr, const std::string& s, double x, double y, double size, double stretch,
               double slant, bool bold) {
    select_face(cr, size, stretch, slant, bold);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, s.c_str());
}

double text_width(cairo_t* cr, const std::string& s, double size, double stretch, bool bold) {
    select_face(cr, size, stretch, 0.0, bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Slant is left at 0 because a shear does not change the advance. The face stays selected on
    // cr afterwards.
    return e.x_advance;
}

} // namespace forge::art

// Drawing surface for the game's pictures: Cairo draws at a multiple of the final size and the
// result is box-filtered down, which gives clean anti-aliased edges at sprite size.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace forge::art {

struct Rgb {
    double r, g, b;
};

// A colour stop of a gradient: offset 0..1, colour and opacity.
struct Stop {
    double at;
    Rgb c;
    double a;
};

// A picture at its final size, premultiplied RGBA, 8 bits a channel.
struct Image {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> rgba;
    uint8_t alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
};

class Canvas {
  public:
    // `w` x `h` output pixels, drawn at `scale` times that size. Cairo's user space is
    // scaled so that the drawing code works in output pixels.
    Canvas(int w, int h, int scale = 4);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int w() const { return w_; }
    int h() const { return h_; }
    // Box-filters the drawing down to the output size.
    Image reduce() const;

  private:
    int w_, h_, scale_;
    cairo_surface_t* surf_;
    cairo_t* cr_;
};

// Small drawing helpers; all take output-pixel coordinates.
Rgb mix(Rgb a, Rgb b, double t);
Rgb scale_rgb(Rgb a, double k);
void set_rgb(cairo_t* cr, Rgb c, double a = 1.0);
void linear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> s);
void radial(cairo_t* cr, double cx, double cy, double r0, double r1, std::initializer_list<Stop> s);
void radial2(cairo_t* cr, double fx, double fy, double r0, double cx, double cy, double r1,
             std::initializer_list<Stop> s);
void poly(cairo_t* cr, std::initializer_list<double> xy);
void poly(cairo_t* cr, const std::vector<double>& xy);
void round_rect(cairo_t* cr, double x, double y, double w, double h, double r);
void chamfer_rect(cairo_t* cr, double x, double y, double w, double h, double c);
// A soft round glow: colour `c` fading out from the centre.
void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double a);
// Text as a path, in the game's display face, left edge at x, baseline at y. `stretch` widens
// the letters, `slant` leans them.
void text_path(cairo_t* cr, const std::string& s, double x, double y, double size,
               double stretch = 1.0, double slant = 0.0, bool bold = true);
double text_width(cairo_t* cr, const std::string& s, double size, double stretch = 1.0,
                  bool bold = true);

// A small seeded generator, so every run draws the same debris and twinkles.
class Rng {
  public:
    explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 12345u) {}
    uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    double uniform(double lo = 0.0, double hi = 1.0) {
        return lo + (hi - lo) * (next() % 1000000u) / 1000000.0;
    }

  private:
    uint32_t s_;
};

// The game's palette.
namespace pal {
constexpr Rgb space{0.02, 0.03, 0.07};
constexpr Rgb steel_dark{0.13, 0.20, 0.30};
constexpr Rgb steel{0.30, 0.43, 0.58};
constexpr Rgb steel_light{0.62, 0.74, 0.86};
constexpr Rgb steel_hi{0.88, 0.94, 1.0};
constexpr Rgb cyan{0.15, 0.85, 1.0};
constexpr Rgb cyan_deep{0.0, 0.45, 0.75};
constexpr Rgb white{1.0, 1.0, 1.0};
constexpr Rgb crimson{0.70, 0.06, 0.14};
constexpr Rgb crimson_dark{0.30, 0.02, 0.06};
constexpr Rgb orange{1.0, 0.52, 0.08};
constexpr Rgb amber{1.0, 0.72, 0.18};
constexpr Rgb yellow{1.0, 0.93, 0.55};
constexpr Rgb gun_dark{0.11, 0.12, 0.14};
constexpr Rgb gun{0.26, 0.28, 0.31};
constexpr Rgb gun_light{0.50, 0.53, 0.57};
constexpr Rgb glass{0.02, 0.07, 0.10};
} // namespace pal

} // namespace forge::art

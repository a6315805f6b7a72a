// Small things that fall: the spent casing, the Hydra's smoke plume, the far and close stars.
#include "art/frames.h"

#include <cmath>

namespace forge::art {

namespace {

// A brass casing tumbling end over end; the light stays put while the casing turns.
Image casing_frame(int frame) {
    Canvas c(9, 9);
    cairo_t* cr = c.cr();
    const double ang = frame * M_PI / 4;
    cairo_translate(cr, 4.5, 4.5);
    cairo_rotate(cr, ang);
    round_rect(cr, -1.6, -3.6, 3.2, 7.2, 0.8);
    linear(cr, -1.6, 0, 1.6, 0,
           {{0, {0.55, 0.36, 0.10}, 1}, {0.35, {1.0, 0.88, 0.50}, 1}, {1, {0.45, 0.28, 0.06}, 1}});
    cairo_fill(cr);
    cairo_rectangle(cr, -1.8, 2.6, 3.6, 1.2);
    set_rgb(cr, {0.40, 0.26, 0.08}, 1);
    cairo_fill(cr);
    cairo_rectangle(cr, -1.2, -3.6, 2.4, 0.8);
    set_rgb(cr, {0.30, 0.20, 0.07}, 1);
    cairo_fill(cr);
    // A glint on the frames that face the light.
    const double glint = std::max(0.0, std::cos(ang * 2));
    if (glint > 0.5) {
        glow(cr, -0.3, -1.0, 1.6, pal::white, 0.7 * glint);
    }
    return c.reduce();
}

// Exhaust smoke. A launch releases every free puff at once from one point, each falling at its
// own whole speed of 1 to 5 pixels a frame, so after t frames the puffs stand in bands t pixels
// apart. Round puffs made a ladder of grey bands; each puff is instead a long soft plume, taller
// than the bands are apart while the missile is on the screen (at 8 pixels a frame it climbs out
// within 60 frames), so the bands run together into one trail. The pictures billow in turn.
constexpr int kPlumeW = 14, kPlumeH = 72;

Image smoke_frame(int frame) {
    Canvas c(kPlumeW, kPlumeH);
    cairo_t* cr = c.cr();
    const double phase = frame * M_PI / 4;
    const int blobs = 13;
    for (int k = 0; k < blobs; ++k) {
        const double u = k / (blobs - 1.0); // 0 at the top (nearest the missile), 1 at the tail
        const double by = 5.0 + u * (kPlumeH - 10.0);
        const double bx = kPlumeW / 2.0 + 1.4 * std::sin(phase + k * 1.3);
        const double br = 4.2 + 1.6 * (0.5 + 0.5 * std::sin(phase * 2 + k * 0.9)) + 0.8 * u;
        const double a = 0.85 - 0.35 * u;
        const Rgb tone = mix({0.90, 0.78, 0.58}, {0.55, 0.56, 0.60}, std::min(1.0, u * 3.0));
        radial2(cr, bx - br * 0.3, by - br * 0.3, 0, bx, by, br,
                {{0, mix(tone, pal::white, 0.2), a}, {0.6, tone, a * 0.85}, {1, tone, 0}});
        cairo_arc(cr, bx, by, br, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    return c.reduce();
}

Image star_frame(int size, double core, double flare, Rgb tint) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double m = size / 2.0;
    if (flare > 0) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int k = 0; k < 2; ++k) {
            const double dx = k == 0 ? flare : 0, dy = k == 0 ? 0 : flare;
            cairo_move_to(cr, m - dx, m - dy);
            cairo_line_to(cr, m + dx, m + dy);
        }
        set_rgb(cr, tint, 0.75);
        cairo_set_line_width(cr, 0.7);
        cairo_stroke(cr);
    }
    glow(cr, m, m, core * 2.2, tint, 0.8);
    cairo_arc(cr, m, m, core * 0.7, 0, 2 * M_PI);
    set_rgb(cr, mix(tint, pal::white, 0.7), 1);
    cairo_fill(cr);
    return c.reduce();
}

} // namespace

void add_particle_sets(std::vector<FrameSet>& out) {
    FrameSet brass;
    brass.dir = "data/pics/brass/cannon";
    brass.threshold = 0.4;
    for (int f = 0; f < 8; ++f) {
        brass.add(casing_frame(f), 45);
    }
    out.push_back(std::move(brass));

    FrameSet smoke;
    smoke.dir = "data/pics/brass/hydra";
    smoke.threshold = 0.14;
    for (int f = 0; f < 8; ++f) {
        smoke.add(smoke_frame(f), 110);
    }
    out.push_back(std::move(smoke));

    // Far stars: faint and blue, slowly breathing.
    FrameSet far;
    far.dir = "data/pics/stars/far";
    far.threshold = 0.2;
    const double far_core[6] = {1.0, 1.1, 1.25, 1.15, 0.95, 0.9};
    for (int f = 0; f < 6; ++f) {
        far.add(star_frame(5, far_core[f], 0, mix({0.55, 0.70, 1.0}, pal::white, 0.2)), 140);
    }
    out.push_back(std::move(far));

    // Close stars: brighter, with a short glint now and then.
    FrameSet close;
    close.dir = "data/pics/stars/close";
    close.threshold = 0.2;
    const double close_core[6] = {1.4, 1.55, 1.8, 1.6, 1.45, 1.35};
    const double close_flare[6] = {0, 2.5, 4.2, 2.5, 0, 0};
    for (int f = 0; f < 6; ++f) {
        close.add(star_frame(9, close_core[f], close_flare[f], {0.85, 0.95, 1.0}), 110);
    }
    out.push_back(std::move(close));
}

} // namespace forge::art

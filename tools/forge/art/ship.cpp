// The player's interceptor: straight, banking left and banking right, with flickering
// engines, and the damage overlay that is drawn over it when the hull is low.
//
// Fixed points of the hull (sprite 77 x 79, nose up): the cannon barrels stand under the
// shots' starting points, whose 7-pixel tracers start at x 23 and x 47 (barrel centres 26.5
// and 50.5), the Hydra leaves the nose tube on the centre line (x 29 + 19 / 2 = 38.5), and
// the Bushwhacker slug leaves the tail launcher below y 77.
#include "art/ship.h"

#include "art/cockpit.h"
#include "art/frames.h"

#include <cmath>

namespace forge::art {

namespace {

constexpr double kCx = 38.5;

// Banking as a roll about the ship's long axis seen from above: the wing that dips is
// foreshortened and darker, raised parts lean towards it, the other wing catches the light.
struct View {
    int bank; // -1 turning left, 0 straight, 1 turning right
    double px(double x, double z = 0) const {
        double dx = x - kCx;
        if (bank != 0) {
            const bool dipping = (dx < 0) == (bank < 0);
            dx *= dipping ? 0.80 : 0.97;
        }
        return kCx + dx + bank * z * 0.45;
    }
    // Light on a wing side: 1 plain, above 1 brighter.
    double light(bool right_side) const {
        if (bank == 0) {
            return right_side ? 0.92 : 1.0;
        }
        const bool dipping = right_side == (bank > 0);
        return dipping ? 0.70 : 1.18;
    }
};

// A mirrored polygon: points given for the right half (x >= centre), as x, y, z triples.
void half_poly(cairo_t* cr, const View& v, const std::vector<double>& xyz, bool right) {
    std::vector<double> pts;
    for (size_t i = 0; i + 2 < xyz.size(); i += 3) {
        const double x = right ? xyz[i] : 2 * kCx - xyz[i];
        pts.push_back(v.px(x, xyz[i + 2]));
        pts.push_back(xyz[i + 1]);
    }
    poly(cr, pts);
}

void draw_flames(cairo_t* cr, const View& v, int frame) {
    static const double len[4] = {10.5, 8.0, 11.5, 9.0};
    static const double wob[4] = {0.0, 0.4, -0.3, 0.2};
    for (int side = -1; side <= 1; side += 2) {
        const double ex = v.px(kCx + side * 7.0, 1);
        const double l = len[(frame + (side > 0 ? 1 : 0)) % 4];
        const double top = 68.5;
        const double tip = top + l;
        const double w = 2.6 + wob[frame % 4];
        linear(cr, 0, top, 0, tip,
               {{0, pal::white, 1},
                {0.3, {0.6, 0.95, 1.0}, 1},
                {0.6, pal::cyan, 0.95},
                {0.85, pal::cyan_deep, 0.7},
                {1, pal::cyan_deep, 0}});
        cairo_move_to(cr, ex - w, top);
        cairo_curve_to(cr, ex - w, top + l * 0.45, ex - 0.6, tip - 1.5, ex, tip);
        cairo_curve_to(cr, ex + 0.6, tip - 1.5, ex + w, top + l * 0.45, ex + w, top);
        cairo_close_path(cr);
        cairo_fill(cr);
        glow(cr, ex, top + 1.5, 5.5, pal::cyan, 0.55);
    }
}

void draw_ship(cairo_t* cr, const View& v, int frame) {
    draw_flames(cr, v, frame);

    for (int s = 0; s < 2; ++s) {
        const bool right = s == 1;
        const double k = v.light(right);
        const double sx = right ? 1 : -1;
        // Main wing, swept back; leading edge catches the light.
        half_poly(cr, v,
                  {43.5, 30, 0, 70.5, 53, 0, 75.5, 57.5, 0, 75, 62, 0, 66, 63, 0, 44.5, 61, 0},
                  right);
        linear(cr, v.px(kCx + sx * 44, 0), 34, v.px(kCx + sx * 60, 0), 64,
               {{0, scale_rgb(pal::steel_light, k), 1},
                {0.45, scale_rgb(pal::steel, k), 1},
                {1, scale_rgb(pal::steel_dark, k), 1}});
        cairo_fill_preserve(cr);
        set_rgb(cr, pal::steel_dark, 0.9);
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
        // Leading-edge highlight.
        cairo_move_to(cr, v.px(kCx + sx * 5.2, 0), 31.5);
        cairo_line_to(cr, v.px(kCx + sx * 32.5, 0), 54);
        set_rgb(cr, pal::steel_hi, 0.75 * std::min(1.0, k));
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
        // Cyan stripe across the wing.
        half_poly(cr, v, {52, 45, 0, 62, 53, 0, 62, 56.5, 0, 52, 49, 0}, right);
        set_rgb(cr, scale_rgb(pal::cyan_deep, k), 0.95);
        cairo_fill(cr);
        // Panel lines.
        cairo_move_to(cr, v.px(kCx + sx * 10, 0), 56);
        cairo_line_to(cr, v.px(kCx + sx * 30, 0), 58.5);
        set_rgb(cr, pal::steel_dark, 0.6);
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
        // Wing-tip light.
        glow(cr, v.px(kCx + sx * 36.3, 0), 58.5, 2.6, right ? pal::cyan : pal::amber, 0.9);

        // Tail planes.
        half_poly(cr, v, {42, 60, 0, 53, 68, 0, 53, 71.5, 0, 42, 69, 0}, right);
        linear(cr, 0, 60, 0, 72,
               {{0, scale_rgb(pal::steel, k), 1}, {1, scale_rgb(pal::steel_dark, k), 1}});
        cairo_fill(cr);

        // Engine nacelle.
        const double ex = v.px(kCx + sx * 7.0, 1);
        round_rect(cr, ex - 3.6, 52, 7.2, 17.5, 2.2);
        linear(cr, ex - 3.6, 0, ex + 3.6, 0,
               {{0, scale_rgb(pal::gun_light, k), 1}, {0.5, pal::gun, 1}, {1, pal::gun_dark, 1}});
        cairo_fill(cr);
        round_rect(cr, ex - 2.6, 66.5, 5.2, 2.6, 1);
        set_rgb(cr, pal::cyan, 0.9);
        cairo_fill(cr);

        // Gun pod with its barrel; the muzzle is where the tracer appears.
        const double gx = v.px(kCx + sx * 12.0, 2);
        round_rect(cr, gx - 3.0, 21, 6.0, 27, 2.5);
        linear(cr, gx - 3, 0, gx + 3, 0,
               {{0, scale_rgb(pal::steel_light, k), 1},
                {0.55, scale_rgb(pal::steel, k), 1},
                {1, pal::steel_dark, 1}});
        cairo_fill(cr);
        cairo_rectangle(cr, gx - 0.9, 13.5, 1.8, 9);
        linear(cr, gx - 0.9, 0, gx + 0.9, 0, {{0, pal::gun_light, 1}, {1, pal::gun_dark, 1}});
        cairo_fill(cr);
        cairo_rectangle(cr, gx - 1.3, 13.2, 2.6, 1.6);
        set_rgb(cr, pal::gun_dark, 1);
        cairo_fill(cr);
        cairo_rectangle(cr, gx - 1.6, 25, 3.2, 1.2);
        set_rgb(cr, pal::amber, 0.85);
        cairo_fill(cr);
    }

    // Fuselage.
    std::vector<double> body = {38.5, 2.5,  6,  41.0, 9,    6,  43.0, 19,   6,  44.3, 33,
                                6,    44.8, 50, 6,    43.8, 63, 6,    41.5, 71, 6};
    std::vector<double> pts;
    for (size_t i = 0; i + 2 < body.size(); i += 3) {
        pts.push_back(v.px(body[i], body[i + 2] * 0.5));
        pts.push_back(body[i + 1]);
    }
    for (size_t i = body.size(); i >= 3; i -= 3) {
        pts.push_back(v.px(2 * kCx - body[i - 3], body[i - 1] * 0.5));
        pts.push_back(body[i - 2]);
    }
    poly(cr, pts);
    const double lx = v.px(33.5, 3), rx = v.px(44, 3);
    linear(cr, lx, 0, rx, 0,
           {{0, pal::steel_hi, 1},
            {0.35, pal::steel_light, 1},
            {0.7, pal::steel, 1},
            {1, pal::steel_dark, 1}});
    cairo_fill_preserve(cr);
    set_rgb(cr, pal::steel_dark, 1);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    // Spine and panel seams.
    cairo_move_to(cr, v.px(kCx, 6), 36);
    cairo_line_to(cr, v.px(kCx, 6), 66);
    set_rgb(cr, pal::steel_dark, 0.7);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    for (double yy : {40.0, 48.0, 56.0}) {
        cairo_move_to(cr, v.px(34.5, 5), yy);
        cairo_line_to(cr, v.px(42.5, 5), yy);
        cairo_stroke(cr);
    }
    // Nose tube of the Hydra.
    round_rect(cr, v.px(kCx, 6) - 1.3, 3.5, 2.6, 7, 1.2);
    set_rgb(cr, pal::gun_dark, 1);
    cairo_fill(cr);

    // Canopy: dark glass with a cyan sheen and a sharp highlight.
    const double cx = v.px(kCx, 8);
    cairo_save(cr);
    cairo_translate(cr, cx, 25);
    cairo_scale(cr, 3.6, 8.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    radial2(cr, cx - 1.2, 21, 0.5, cx, 25, 9,
            {{0, pal::cyan, 1}, {0.45, pal::cyan_deep, 1}, {1, pal::glass, 1}});
    cairo_fill_preserve(cr);
    set_rgb(cr, pal::steel_dark, 1);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx - 1.2, 21.5);
    cairo_scale(cr, 0.9, 3.2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    set_rgb(cr, pal::white, 0.85);
    cairo_fill(cr);

    // Tail launcher of the Bushwhacker.
    round_rect(cr, v.px(kCx, 4) - 2.5, 66, 5, 6.5, 1.5);
    set_rgb(cr, pal::gun_dark, 1);
    cairo_fill(cr);
    glow(cr, v.px(kCx, 4), 71.5, 2.4, pal::amber, 0.8);
}

Image ship_frame(int bank, int frame) {
    Canvas c(kShipW, kShipH);
    View v{bank};
    draw_ship(c.cr(), v, frame);
    return c.reduce();
}

// Damage: torn, scorched plating, spots that burn and throw sparks, and smoke trailing
// behind. Drawn over whichever attitude the ship shows, so it keeps to the hull's middle.
Image damage_frame(int frame) {
    Canvas c(kShipW, kShipH);
    cairo_t* cr = c.cr();
    struct Spot {
        double x, y, r;
    };
    const Spot spots[] = {{24, 52, 3.2}, {55, 56, 2.8}, {40, 41, 2.4}};
    Rng scorch(77);
    for (const Spot& s : spots) {
        for (int k = 0; k < 4; ++k) {
            const double bx = s.x + scorch.uniform(-2.5, 2.5);
            const double by = s.y + scorch.uniform(-2, 2);
            const double br = s.r * scorch.uniform(0.5, 0.9);
            radial(cr, bx, by, 0, br,
                   {{0, {0.06, 0.05, 0.04}, 0.9},
                    {0.7, {0.16, 0.12, 0.09}, 0.6},
                    {1, {0.2, 0.15, 0.1}, 0}});
            cairo_arc(cr, bx, by, br, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        // A torn edge of bare metal.
        cairo_move_to(cr, s.x - s.r, s.y + s.r * 0.6);
        cairo_line_to(cr, s.x - s.r * 0.2, s.y + s.r * 0.1);
        cairo_line_to(cr, s.x + s.r * 0.9, s.y + s.r * 0.7);
        set_rgb(cr, pal::steel_hi, 0.8);
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
    }
    // Smoke drifting back from the burning spots.
    for (int i = 0; i < 3; ++i) {
        const Spot& s = spots[i];
        for (int p = 0; p < 3; ++p) {
            const double t = std::fmod((frame + p * 2 + i) / 6.0, 1.0);
            const double yy = s.y + 4 + t * 18;
            const double xx = s.x + std::sin((frame + p + i) * 1.7) * 1.5;
            const double r = 1.8 + t * 3.6;
            const double a = 0.95 * (1 - t * 0.8);
            radial(cr, xx, yy, 0, r,
                   {{0, {0.62, 0.60, 0.60}, a},
                    {0.7, {0.50, 0.49, 0.49}, a * 0.9},
                    {1, {0.45, 0.45, 0.45}, 0}});
            cairo_arc(cr, xx, yy, r, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
    // Flames and sparks; each spot flares on its own beat.
    Rng rng(9100 + frame);
    for (int i = 0; i < 3; ++i) {
        const Spot& s = spots[i];
        const double f = 0.8 + 0.2 * std::sin(frame * 1.9 + i * 2.1);
        const double fr = s.r * 1.25 * f + 0.8;
        radial(cr, s.x, s.y - 0.5, 0, fr,
               {{0, pal::white, 1},
                {0.3, pal::yellow, 1},
                {0.7, pal::orange, 1},
                {0.9, {0.85, 0.25, 0.05}, 1},
                {1, {0.85, 0.25, 0.05}, 0}});
        cairo_arc(cr, s.x, s.y - 0.5, fr, 0, 2 * M_PI);
        cairo_fill(cr);
        const int sparks = 2 + static_cast<int>(rng.next() % 3);
        for (int k = 0; k < sparks; ++k) {
            const double ang = rng.uniform(0, 2 * M_PI);
            const double d0 = rng.uniform(1.5, 3), d1 = d0 + rng.uniform(3, 7);
            cairo_move_to(cr, s.x + std::cos(ang) * d0, s.y + std::sin(ang) * d0);
            cairo_line_to(cr, s.x + std::cos(ang) * d1, s.y + std::sin(ang) * d1);
            set_rgb(cr, pal::yellow, 1);
            cairo_set_line_width(cr, 0.8);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }
    return c.reduce();
}

} // namespace

void draw_interceptor(cairo_t* cr, int bank, int frame) {
    draw_ship(cr, View{bank}, frame);
}

void add_ship_sets(std::vector<FrameSet>& out) {
    const char* dirs[3] = {"data/pics/player/str", "data/pics/player/tl", "data/pics/player/tr"};
    const int banks[3] = {0, -1, 1};
    for (int d = 0; d < 3; ++d) {
        FrameSet set;
        set.dir = dirs[d];
        set.threshold = 0.4;
        for (int f = 0; f < 4; ++f) {
            set.add(ship_frame(banks[d], f), 55);
        }
        out.push_back(std::move(set));
    }
    FrameSet dmg;
    dmg.dir = "data/pics/dmg";
    dmg.threshold = 0.55;
    for (int f = 0; f < 6; ++f) {
        dmg.add(damage_frame(f), 80);
    }
    out.push_back(std::move(dmg));
}

} // namespace forge::art

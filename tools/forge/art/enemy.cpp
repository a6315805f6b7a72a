// The Kam raider: a crimson and orange ram ship that climbs up the screen nose first, from
// behind the player's ship, its white hit flash and its explosion.
#include "art/frames.h"

#include <cmath>

namespace forge::art {

namespace {

constexpr int kSize = 64;
constexpr double kCx = 32;

void mirrored(cairo_t* cr, std::initializer_list<double> right_half) {
    std::vector<double> r(right_half);
    std::vector<double> pts;
    for (size_t i = 0; i + 1 < r.size(); i += 2) {
        pts.push_back(r[i]);
        pts.push_back(r[i + 1]);
    }
    for (size_t i = r.size(); i >= 2; i -= 2) {
        pts.push_back(2 * kCx - r[i - 2]);
        pts.push_back(r[i - 1]);
    }
    poly(cr, pts);
}

void draw_raider(cairo_t* cr, int frame) {
    // Drawn nose down; raider_frame turns it over. Thrusters at the rear.
    static const double len[4] = {12, 9, 13.5, 10.5};
    for (int s = -1; s <= 1; s += 2) {
        const double ex = kCx + s * 9;
        const double l = len[(frame + (s > 0)) % 4];
        const double base = 13;
        glow(cr, ex, base - 1, 6.5, pal::orange, 0.6);
        linear(cr, 0, base, 0, base - l,
               {{0, pal::white, 1},
                {0.25, pal::yellow, 1},
                {0.65, pal::orange, 0.85},
                {1, {0.8, 0.15, 0.02}, 0}});
        cairo_move_to(cr, ex - 3, base);
        cairo_curve_to(cr, ex - 3, base - l * 0.5, ex - 0.7, base - l + 1, ex, base - l);
        cairo_curve_to(cr, ex + 0.7, base - l + 1, ex + 3, base - l * 0.5, ex + 3, base);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // Forward-swept blades.
    for (int s = -1; s <= 1; s += 2) {
        const double k = s < 0 ? 1.0 : 0.8;
        std::vector<double> pts = {kCx + s * 8,  18, kCx + s * 30, 32, kCx + s * 29, 46,
                                   kCx + s * 24, 50, kCx + s * 9,  40};
        poly(cr, pts);
        linear(cr, kCx, 18, kCx + s * 30, 50,
               {{0, scale_rgb({0.85, 0.16, 0.20}, k), 1},
                {0.5, scale_rgb(pal::crimson, k), 1},
                {1, pal::crimson_dark, 1}});
        cairo_fill_preserve(cr);
        set_rgb(cr, {0.2, 0.02, 0.04}, 1);
        cairo_set_line_width(cr, 0.7);
        cairo_stroke(cr);
        // Orange warning band.
        poly(cr, {kCx + s * 19, 26, kCx + s * 23, 28.5, kCx + s * 23, 45.5, kCx + s * 19, 43});
        set_rgb(cr, scale_rgb(pal::orange, k), 1);
        cairo_fill(cr);
        // Blade-tip spike.
        poly(cr, {kCx + s * 29, 46, kCx + s * 27.5, 58, kCx + s * 24, 50});
        set_rgb(cr, pal::gun_light, 1);
        cairo_fill(cr);
        // Engine pod.
        round_rect(cr, kCx + s * 9 - 4, 11, 8, 17, 3);
        linear(cr, kCx + s * 9 - 4, 0, kCx + s * 9 + 4, 0,
               {{0, pal::gun_light, 1}, {0.5, pal::gun, 1}, {1, pal::gun_dark, 1}});
        cairo_fill(cr);
        round_rect(cr, kCx + s * 9 - 3, 11.5, 6, 2.5, 1);
        set_rgb(cr, pal::amber, 1);
        cairo_fill(cr);
    }
    // Hull: an arrowhead ending in a ram.
    mirrored(cr, {32, 15, 37, 17, 39.5, 30, 39, 44, 35.5, 56, 32, 62});
    linear(cr, 25, 0, 39.5, 0,
           {{0, {0.95, 0.35, 0.30}, 1}, {0.4, {0.78, 0.10, 0.14}, 1}, {1, pal::crimson_dark, 1}});
    cairo_fill_preserve(cr);
    set_rgb(cr, {0.2, 0.02, 0.04}, 1);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    // Armour ridge and plate seams.
    cairo_move_to(cr, kCx, 18);
    cairo_line_to(cr, kCx, 52);
    set_rgb(cr, {1.0, 0.55, 0.45}, 0.55);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    for (double y : {26.0, 34.0}) {
        cairo_move_to(cr, kCx - 6.5, y);
        cairo_line_to(cr, kCx + 6.5, y);
        set_rgb(cr, {0.25, 0.02, 0.05}, 0.8);
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
    }
    // Ram tip.
    mirrored(cr, {32, 50, 35.5, 56, 32, 62.5});
    linear(cr, 28, 0, 36, 0, {{0, pal::steel_hi, 1}, {1, pal::gun, 1}});
    cairo_fill(cr);
    // The sensor eye, glowing ahead of the ram.
    const double pulse = 0.8 + 0.2 * std::cos(frame * M_PI / 2);
    glow(cr, kCx, 44, 5.5, pal::orange, 0.9 * pulse);
    cairo_save(cr);
    cairo_translate(cr, kCx, 44);
    cairo_scale(cr, 3.2, 2.3);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    radial(cr, kCx, 44, 0, 3.2, {{0, pal::white, 1}, {0.4, pal::yellow, 1}, {1, pal::orange, 1}});
    cairo_fill(cr);
}

// The raider climbs, so its picture is the drawing above turned nose up.
Image raider_frame(int frame) {
    Canvas c(kSize, kSize);
    cairo_translate(c.cr(), 0, kSize);
    cairo_scale(c.cr(), 1, -1);
    draw_raider(c.cr(), frame);
    return c.reduce();
}

// The hit look: the raider's own shape, blown out to white for one frame.
Image flash_frame() {
    Image img = raider_frame(0);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        const int a = img.rgba[i + 3];
        for (int ch = 0; ch < 3; ++ch) {
            const int target = a;
            img.rgba[i + ch] =
                static_cast<uint8_t>(img.rgba[i + ch] + (target - img.rgba[i + ch]) * 93 / 100);
        }
    }
    return img;
}

// One tenth of the explosion loop: a flash, a fireball that swells and burns down to
// smoke, and debris flying out.
Image blast_frame(int frame) {
    Canvas c(kSize, kSize);
    cairo_t* cr = c.cr();
    const double t = frame / 10.0;
    const double cx = 32, cy = 34;
    Rng rng(4242);
    // Smoke that the fire leaves behind.
    if (t > 0.25) {
        const double st = (t - 0.25) / 0.75;
        for (int k = 0; k < 6; ++k) {
            const double a = k * M_PI / 3 + 0.4;
            const double d = 6 + 12 * st;
            const double r = 6 + 7 * st;
            const double al = 0.85 * (1 - st * st);
            const double bx = cx + std::cos(a) * d, by = cy + std::sin(a) * d;
            radial(cr, bx, by, 0, r, {{0, {0.30, 0.24, 0.22}, al}, {1, {0.15, 0.12, 0.12}, 0}});
            cairo_arc(cr, bx, by, r, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
    // Fireball.
    const double heat = t < 0.15 ? 1.0 : std::max(0.0, 1.0 - (t - 0.15) / 0.6);
    const double fr = 12 + 16 * std::sqrt(std::min(1.0, t / 0.45));

    if (heat > 0) {
        // Billows of uneven heat: dark red rims, orange bodies, yellow hearts.
        Rng turb(31 + frame);
        for (int k = 0; k < 12; ++k) {
            const double a = k * 2 * M_PI / 12 + rng.uniform(0, 0.5);
            const double d = fr * (k % 3 == 0 ? 0.2 : 0.5) * turb.uniform(0.8, 1.1);
            const double r = fr * rng.uniform(0.35, 0.55);
            const double hot = heat * turb.uniform(0.75, 1.0);
            const double bx = cx + std::cos(a) * d, by = cy + std::sin(a) * d;
            radial2(cr, bx - r * 0.2, by - r * 0.25, 0, bx, by, r,
                    {{0, mix(pal::orange, pal::yellow, hot), hot},
                     {0.5, pal::orange, hot * 0.95},
                     {0.85, {0.70, 0.14, 0.04}, hot * 0.85},
                     {1, {0.45, 0.06, 0.02}, 0}});
            cairo_arc(cr, bx, by, r, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        // The shock ring of the first moments.
        if (frame >= 1 && frame <= 3) {
            cairo_arc(cr, cx, cy, 10 + frame * 6.5, 0, 2 * M_PI);
            set_rgb(cr, mix(pal::yellow, pal::orange, (frame - 1) / 2.0), 1);
            cairo_set_line_width(cr, 1.5 - frame * 0.25);
            cairo_stroke(cr);
        }
        glow(cr, cx, cy, fr * 0.7, pal::white, std::min(1.0, heat * 1.2));
    }
    // The first frame is the blinding flash of the reactor letting go.
    if (frame == 0) {
        radial(cr, cx, cy, 0, 27,
               {{0, pal::white, 1},
                {0.35, pal::yellow, 1},
                {0.7, pal::orange, 0.95},
                {1, pal::orange, 0}});
        cairo_arc(cr, cx, cy, 27, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // Debris and sparks.
    for (int k = 0; k < 9; ++k) {
        const double a = rng.uniform(0, 2 * M_PI);
        const double v = rng.uniform(18, 30);
        const double d = 4 + v * t;
        const double px = cx + std::cos(a) * d, py = cy + std::sin(a) * d;
        if (k % 3 == 0) {
            cairo_save(cr);
            cairo_translate(cr, px, py);
            cairo_rotate(cr, a + t * 9);
            poly(cr, {-2.2, -1.2, 2.0, -1.6, 1.4, 1.5, -1.8, 1.0});
            cairo_restore(cr);
            set_rgb(cr, k % 2 ? pal::crimson : pal::gun_light, 1);
            cairo_fill(cr);
        } else if (t < 0.75) {
            cairo_move_to(cr, px, py);
            cairo_line_to(cr, px - std::cos(a) * 4, py - std::sin(a) * 4);
            set_rgb(cr, pal::yellow, 1 - t);
            cairo_set_line_width(cr, 1.0);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }
    return c.reduce();
}

} // namespace

void add_enemy_sets(std::vector<FrameSet>& out) {
    FrameSet norm;
    norm.dir = "data/enemy/kam/norm";
    norm.threshold = 0.4;
    for (int f = 0; f < 4; ++f) {
        norm.add(raider_frame(f), 60);
    }
    out.push_back(std::move(norm));

    FrameSet die;
    die.dir = "data/enemy/kam/die";
    die.threshold = 0.25;
    // A wreck comes back 45 flight frames after it starts to burn, at any frame rate: 375 ms at
    // 120 frames a second, 1.5 s at 30. The animation moves on by at most one picture a drawn
    // frame, so the whole fireball has to fit the fast end and the scraps have to outlast the
    // slow end, or the loop starts over with a second flash:
    // - the flash stays 45 ms, longer than one frame at 30 a second, so the first drawing of the
    //   wreck (one frame after the kill) always shows it;
    // - the fireball and smoke take 28 ms a picture: at 120 frames a second the flash and the
    //   eight of them take 37 of the 45 frames (about 300 ms at 60);
    // - the last picture, a few drifting scraps, stays 1.6 s, past the return at 30 a second.
    for (int f = 0; f < 10; ++f) {
        die.add(blast_frame(f), f == 0 ? 45 : (f == 9 ? 1600 : 28));
    }
    out.push_back(std::move(die));

    FrameSet hit;
    hit.dir = "data/enemy/kam/hit";
    hit.threshold = 0.4;
    hit.add(flash_frame(), 60);
    out.push_back(std::move(hit));
}

} // namespace forge::art

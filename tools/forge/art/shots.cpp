// The four weapons' shots, the Sonica shockwave and the weapon icons of the HUD.
#include "art/cockpit.h"
#include "art/frames.h"

#include <algorithm>
#include <algorithm>
#include <cmath>

namespace forge::art {

namespace {

// A hot tracer, 7 pixels wide so that it stands centred over a barrel.
Image cannon_frame(int frame) {
    // The 7-pixel width puts the centre column at x 3.5, so tracers started at x 23 and x 47 on
    // the ship land centred on the barrel centres 26.5 and 50.5.
    Canvas c(7, 18);
    cairo_t* cr = c.cr();
    // Only two frames are made, so the glow alternates between full strength on frame 0 and 85
    // percent on frame 1.
    const double flick = frame == 0 ? 1.0 : 0.85;
    // The scale is undone before the path is filled, so it only squashes the unit circle into an
    // ellipse; the gradient that follows is set in unscaled pixels.
    cairo_save(cr);
    cairo_translate(cr, 3.5, 8.5);
    // The glow ellipse spans x 0.1 to 6.9 and y -0.5 to 17.5, so it fills nearly the whole 7 x 18
    // canvas.
    cairo_scale(cr, 3.4, 9.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    radial2(cr, 3.5, 4.5, 0, 3.5, 8.5, 9.0,
            {{0, pal::orange, 0.9 * flick}, {0.7, {0.75, 0.22, 0.02}, 0.55}, {1, pal::orange, 0}});
    cairo_fill(cr);
    cairo_save(cr);
    // The core is a thinner ellipse, y 0.7 to 13.3, that sits above the glow's centre so the
    // bright head leads.
    cairo_translate(cr, 3.5, 7.0);
    cairo_scale(cr, 1.5, 6.3);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    // The gradient runs top to bottom, from white at the nose through yellow to amber at the tail,
    // because the shot flies up the screen.
    linear(cr, 0, 0, 0, 14, {{0, pal::white, 1}, {0.5, pal::yellow, 1}, {1, pal::amber, 0.9}});
    cairo_fill(cr);
    return c.reduce();
}

// The Hydra: a slim missile, 19 pixels wide to leave the nose tube on the centre line,
// with a flickering exhaust.
Image hydra_frame(int frame) {
    // With a 19-pixel width the centre column is at 9.5, which lines up with the ship's nose tube
    // at 29 + 9.5 = 38.5.
    Canvas c(19, 44);
    cairo_t* cr = c.cr();
    const double cx = 9.5;
    static const double len[4] = {13, 10, 15, 11.5};
    // The exhaust starts at the body's tail (y 28.5); the longest flame, 15, ends at 43.5, just
    // inside the 44-pixel height.
    const double top = 28.5, l = len[frame % 4];
    // The glow and the flame are drawn before the fins and body, so the missile covers the flame's
    // root.
    glow(cr, cx, top + 3, 7.5, pal::orange, 0.5);
    linear(cr, 0, top, 0, top + l,
           {{0, pal::white, 1},
            {0.25, pal::yellow, 1},
            {0.6, pal::orange, 0.9},
            {1, {0.8, 0.2, 0.05}, 0}});
    // The flame is 2.8 wide on even frames and 3.1 on odd ones, which adds a second beat to the
    // length cycle.
    const double w = 2.8 + 0.3 * (frame % 2);
    cairo_move_to(cr, cx - w, top);
    cairo_curve_to(cr, cx - w, top + l * 0.5, cx - 0.8, top + l - 1, cx, top + l);
    cairo_curve_to(cr, cx + 0.8, top + l - 1, cx + w, top + l * 0.5, cx + w, top);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Fins.
    poly(cr, {cx - 2.5, 19, cx - 7.5, 27.5, cx - 7.5, 30, cx - 2.5, 28});
    poly(cr, {cx + 2.5, 19, cx + 7.5, 27.5, cx + 7.5, 30, cx + 2.5, 28});
    linear(cr, 0, 19, 0, 30, {{0, pal::crimson, 1}, {1, pal::crimson_dark, 1}});
    cairo_fill(cr);
    // Body.
    cairo_move_to(cr, cx, 1);
    cairo_curve_to(cr, cx + 2.8, 3, cx + 3.0, 7, cx + 3.0, 9);
    cairo_line_to(cr, cx + 3.0, 28.5);
    cairo_line_to(cr, cx - 3.0, 28.5);
    cairo_line_to(cr, cx - 3.0, 9);
    cairo_curve_to(cr, cx - 3.0, 7, cx - 2.8, 3, cx, 1);
    cairo_close_path(cr);
    linear(cr, cx - 3, 0, cx + 3, 0,
           {{0, pal::steel_hi, 1}, {0.45, pal::steel_light, 1}, {1, pal::steel_dark, 1}});
    cairo_fill_preserve(cr);
    set_rgb(cr, pal::steel_dark, 1);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    // Warhead band and seeker.
    cairo_rectangle(cr, cx - 3.0, 8.5, 6.0, 2.2);
    set_rgb(cr, pal::crimson, 1);
    cairo_fill(cr);
    glow(cr, cx, 3.2, 1.8, pal::amber, 1);
    // A gun-coloured ring closes the tail where the exhaust leaves.
    cairo_rectangle(cr, cx - 3.0, 26.5, 6.0, 2.0);
    set_rgb(cr, pal::gun, 1);
    cairo_fill(cr);
    return c.reduce();
}

// The Bushwhacker's slug: a heavy molten round whose core pulses.
Image bushwhacker_frame(int frame) {
    Canvas c(19, 19);
    cairo_t* cr = c.cr();
    // p follows a six-frame cosine that matches the six frames made in add_shot_sets: 1 on frame
    // 0, 0.25 on frames 2 and 4, 0 on frame 3, so the pulse loops without a jump.
    const double p = 0.5 + 0.5 * std::cos(frame * 2 * M_PI / 6);
    const double cx = 9.5, cy = 9.5;
    const double core = 4.6 + 1.6 * p;
    // The widest glow, 7.0 + 2.4 = 9.4, stays inside the 9.5 half-width of the canvas.
    glow(cr, cx, cy, 7.0 + 2.4 * p, pal::orange, 0.6 + 0.4 * p);
    cairo_arc(cr, cx, cy, core, 0, 2 * M_PI);
    radial2(cr, cx - 1.6, cy - 1.8, 0.3, cx, cy, core,
            {{0, pal::white, 1},
             {0.3, pal::yellow, 1},
             {0.75, pal::orange, 1},
             {1, {0.55, 0.12, 0.03}, 1}});
    cairo_fill(cr);
    // A dark shell ring that the glow breaks through.
    cairo_arc(cr, cx, cy, core, 0, 2 * M_PI);
    // The ring is most opaque (0.9) when the core is smallest and fades to 0.4 at the peak, so the
    // bright phases seem to break the shell.
    set_rgb(cr, {0.35, 0.08, 0.03}, 0.9 - 0.5 * p);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    // A small white centre, 2.5 to 4 pixels across, keeps the middle hottest at every phase.
    glow(cr, cx, cy, 2.5 + 1.5 * p, pal::white, 0.9);
    return c.reduce();
}

// The Sonica: a shockwave rolling up the whole screen. A use shows four frames starting
// with the second, so the stages are stored rotated by one.
Image sonica_frame(int stage) {
    Canvas c(kScreenW, kScreenH, 2);
    cairo_t* cr = c.cr();
    const double cx = 400, cy = 780;
    // The front moves out 170 pixels per stage, and fade drops by 0.12 per stage, so the last
    // stage is drawn at 0.64 strength.
    const double radii[4] = {230, 400, 570, 740};
    const double r = radii[stage];
    const double fade = 1.0 - 0.12 * stage;
    // Trailing ripples.
    for (int k = 3; k >= 1; --k) {
        const double rr = r - k * 55;
        // With the radii shown the smallest ripple is 230 − 165 = 65, so this only drops rings
        // that would collapse near the centre.
        if (rr <= 20) {
            continue;
        }
        cairo_arc(cr, cx, cy, rr, 0, 2 * M_PI);
        set_rgb(cr, mix(pal::cyan_deep, pal::cyan, 0.3), fade * (0.9 - 0.2 * k));
        cairo_set_line_width(cr, 5.0 - k);
        cairo_stroke(cr);
    }
    // The front: a broad band that is brightest at its leading edge.
    const double band = 70;
    // The outer arc runs forward and the inner arc runs backward, so under cairo's default winding
    // rule the inside of the inner circle is left out and only a ring 76 pixels wide is filled.
    cairo_arc(cr, cx, cy, r + 6, 0, 2 * M_PI);
    cairo_arc_negative(cr, cx, cy, r - band, 2 * M_PI, 0);
    // The stops are fractions of the span from r − 70 to r + 6. The white stop at 0.9 falls at r −
    // 1.6, so the brightest line sits on the front and fades to nothing 6 pixels ahead of it.
    radial(cr, cx, cy, r - band, r + 6,
           {{0, pal::cyan_deep, 0},
            {0.55, pal::cyan_deep, 0.45 * fade},
            {0.82, pal::cyan, 0.9 * fade},
            {0.9, pal::white, fade},
            {1, pal::cyan, 0}});
    cairo_fill(cr);
    // Interference streaks along the front.
    Rng rng(700 + stage);
    for (int i = 0; i < 40; ++i) {
        // In cairo's y-down space, angles from π to 2π are the half of the circle above the
        // centre, the half that rolls up the screen.
        const double a = rng.uniform(M_PI, 2 * M_PI);
        const double len = rng.uniform(0.02, 0.07);
        cairo_arc(cr, cx, cy, r - rng.uniform(4, 30), a, a + len);
        set_rgb(cr, pal::white, 0.8 * fade);
        cairo_set_line_width(cr, rng.uniform(1.0, 2.5));
        cairo_stroke(cr);
    }
    return c.reduce();
}

} // namespace

void add_shot_sets(std::vector<FrameSet>& out) {
    FrameSet cannon;
    cannon.dir = "data/pics/bullets/cannon";
    cannon.threshold = 0.3;
    for (int f = 0; f < 2; ++f) {
        cannon.add(cannon_frame(f), 40);
    }
    out.push_back(std::move(cannon));

    FrameSet hydra;
    hydra.dir = "data/pics/bullets/hydra";
    hydra.threshold = 0.3;
    for (int f = 0; f < 4; ++f) {
        hydra.add(hydra_frame(f), 40);
    }
    out.push_back(std::move(hydra));

    FrameSet bush;
    bush.dir = "data/pics/bullets/bushwhacker";
    bush.threshold = 0.3;
    for (int f = 0; f < 6; ++f) {
        bush.add(bushwhacker_frame(f), 50);
    }
    out.push_back(std::move(bush));

    FrameSet sonica;
    sonica.dir = "data/pics/bullets/sonica";
    sonica.threshold = 0.12;
    for (int f = 0; f < 4; ++f) {
        // The stored order is stage 3, 0, 1, 2. A use that starts at the second stored frame shows
        // stages 0, 1, 2 and then wraps to stage 3.
        sonica.add(sonica_frame((f + 3) % 4), 10);
    }
    out.push_back(std::move(sonica));
}

namespace {

// The badge fills the left 40 × 40 of the icon; caption text starts at x 44, to its right.
void badge(cairo_t* cr) {
    cairo_arc(cr, 20, 20, 18.5, 0, 2 * M_PI);
    radial2(cr, 15, 13, 1, 20, 20, 19, {{0, {0.10, 0.22, 0.30}, 1}, {1, {0.02, 0.06, 0.09}, 1}});
    cairo_fill_preserve(cr);
    set_rgb(cr, pal::cyan, 0.9);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_arc(cr, 20, 20, 16, 0, 2 * M_PI);
    set_rgb(cr, pal::cyan_deep, 0.6);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
}

void caption(cairo_t* cr, const std::string& name, const std::string& sub) {
    // room is the width from x 44 to 2 pixels short of the icon's right edge.
    const double room = kIconW - 46;
    // The name is measured at stretch 0.95 and scaled down in proportion if it is too wide, never
    // above 0.95. A name measuring 1.5 × room gets 0.95 / 1.5 ≈ 0.63.
    const double stretch = std::min(0.95, 0.95 * room / text_width(cr, name, 12.5, 0.95));
    text_path(cr, name, 44, 18, 12.5, stretch);
    set_rgb(cr, pal::amber, 1);
    cairo_fill(cr);
    // The subtitle follows the same rule but may reach full width, 1.0.
    const double sub_stretch = std::min(1.0, room / text_width(cr, sub, 9, 1.0, false));
    text_path(cr, sub, 44, 32, 9, sub_stretch, 0.0, false);
    set_rgb(cr, pal::cyan, 0.95);
    cairo_fill(cr);
}

Image icon(int weapon) {
    Canvas c(kIconW, kIconH);
    cairo_t* cr = c.cr();
    badge(cr);
    // This is set once, before the switch, so every stroke in every case has round ends.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The cases follow the order of weapon_captions. Any value other than 0 to 2 takes the
    // shockwave art with caption 3.
    switch (weapon) {
    case 0: // twin barrels with tracers
        for (double x : {15.0, 25.0}) {
            cairo_rectangle(cr, x - 2, 17, 4, 14);
            linear(cr, x - 2, 0, x + 2, 0, {{0, pal::steel_hi, 1}, {1, pal::steel, 1}});
            cairo_fill(cr);
            cairo_move_to(cr, x, 6);
            cairo_line_to(cr, x, 13);
            set_rgb(cr, pal::yellow, 1);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        caption(cr, weapon_captions()[0].name, weapon_captions()[0].does);
        break;
    case 1: // missile
        cairo_move_to(cr, 20, 5);
        cairo_curve_to(cr, 23, 7, 23.5, 10, 23.5, 12);
        cairo_line_to(cr, 23.5, 27);
        cairo_line_to(cr, 16.5, 27);
        cairo_line_to(cr, 16.5, 12);
        cairo_curve_to(cr, 16.5, 10, 17, 7, 20, 5);
        linear(cr, 16, 0, 24, 0, {{0, pal::steel_hi, 1}, {1, pal::steel, 1}});
        cairo_fill(cr);
        poly(cr, {16.5, 20, 12, 28, 16.5, 27});
        poly(cr, {23.5, 20, 28, 28, 23.5, 27});
        set_rgb(cr, pal::crimson, 1);
        cairo_fill(cr);
        glow(cr, 20, 31, 5, pal::orange, 0.9);
        caption(cr, weapon_captions()[1].name, weapon_captions()[1].does);
        break;
    case 2: // heavy slug leaving backwards
        glow(cr, 20, 25, 9, pal::orange, 0.8);
        cairo_arc(cr, 20, 25, 5, 0, 2 * M_PI);
        radial2(cr, 18.5, 23.5, 0.3, 20, 25, 5,
                {{0, pal::white, 1}, {0.4, pal::yellow, 1}, {1, pal::orange, 1}});
        cairo_fill(cr);
        for (double x : {14.0, 20.0, 26.0}) {
            cairo_move_to(cr, x, 8);
            cairo_line_to(cr, x, 15);
            set_rgb(cr, pal::amber, 0.8);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
        caption(cr, weapon_captions()[2].name, weapon_captions()[2].does);
        break;
    default: // shockwave rings
        for (int k = 0; k < 3; ++k) {
            // Arcs from 1.15π to 1.85π are upper arcs around (20, 28) with radii 5, 10 and 15.
            // They get fainter and thinner outward.
            cairo_arc(cr, 20, 28, 5 + k * 5, M_PI * 1.15, M_PI * 1.85);
            set_rgb(cr, k == 0 ? pal::white : pal::cyan, 1.0 - 0.2 * k);
            cairo_set_line_width(cr, 2.2 - 0.4 * k);
            cairo_stroke(cr);
        }
        glow(cr, 20, 28, 4, pal::white, 1);
        caption(cr, weapon_captions()[3].name, weapon_captions()[3].does);
        break;
    }
    return c.reduce();
}

} // namespace

// The table is built on first call and returned by reference. Its order must match icon's case
// numbers and the directory order in add_hud_icon_sets.
const std::vector<WeaponCaption>& weapon_captions() {
    // What each one does in the game: the cannon's rounds and the missile fly straight up the
    // screen, the Bushwhacker fires backwards, and the Sonica's blast is for show (it hurts
    // nothing).
    static const std::vector<WeaponCaption> captions = {{"AUTOCANNON", "TWIN GUNS AHEAD"},
                                                        {"HYDRA", "STRAIGHT MISSILE"},
                                                        {"BUSHWHACKER", "REAR GUN"},
                                                        {"SONICA", "HARMLESS BLAST"}};
    return captions;
}

void add_hud_icon_sets(std::vector<FrameSet>& out) {
    const char* dirs[4] = {"data/pics/hud/weaps/autocannon", "data/pics/hud/weaps/hydra",
                           "data/pics/hud/weaps/Bushwhacker", "data/pics/hud/weaps/Sonica"};
    // The loop index chooses both the directory and icon's case, so entry w of dirs gets weapon
    // w's badge.
    for (int w = 0; w < 4; ++w) {
        FrameSet set;
        set.dir = dirs[w];
        set.threshold = 0.35;
        set.add(icon(w), 100);
        out.push_back(std::move(set));
    }
}

} // namespace forge::art

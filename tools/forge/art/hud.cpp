// The cockpit frame drawn over the flight: gunmetal rails and a console with two instrument
// pods and a lower centre section. The open part and the places of the HUD's text come
// from cockpit.h, which also makes "Framework.ini" and "Hud Collision.ini" from them.
#include "art/cockpit.h"
#include "art/frames.h"
#include "art/hints.h"

#include <cmath>

namespace forge::art {

namespace {

// Draws a bolt head lit from the upper left: the radial gradient's bright centre sits 0.4 r up and
// left of the head's centre. A dark horizontal slot 1.2 r long is then stroked across it.
void bolt(cairo_t* cr, double x, double y, double r = 2.2) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    radial2(cr, x - r * 0.4, y - r * 0.4, 0, x, y, r,
            {{0, pal::gun_light, 1}, {0.6, pal::gun, 1}, {1, pal::gun_dark, 1}});
    cairo_fill(cr);
    cairo_move_to(cr, x - r * 0.6, y);
    cairo_line_to(cr, x + r * 0.6, y);
    set_rgb(cr, pal::gun_dark, 0.9);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
}

// The dark socket of radius 2.6 is drawn in both states. When on, a glow of radius 5.5 and a lens
// that turns white at its centre are added. When off, the lens is `c` scaled to 30 percent. The
// fill at the end closes both branches, since each leaves only the lens path set.
void lamp(cairo_t* cr, double x, double y, Rgb c, bool on) {
    cairo_arc(cr, x, y, 2.6, 0, 2 * M_PI);
    set_rgb(cr, pal::gun_dark, 1);
    cairo_fill(cr);
    if (on) {
        glow(cr, x, y, 5.5, c, 0.55);
        cairo_arc(cr, x, y, 1.9, 0, 2 * M_PI);
        radial(cr, x - 0.5, y - 0.5, 0, 2, {{0, pal::white, 1}, {0.5, c, 1}, {1, c, 1}});
    } else {
        cairo_arc(cr, x, y, 1.9, 0, 2 * M_PI);
        set_rgb(cr, scale_rgb(c, 0.3), 1);
    }
    cairo_fill(cr);
}

// A recessed glass readout: dark, faintly gridded, with a bevelled rim and cyan corners.
void screen(cairo_t* cr, double x, double y, double w, double h) {
    // The bezel is 3 px larger on every side and shades from dark at the top to light at the
    // bottom, so the glass inside reads as sunk.
    round_rect(cr, x - 3, y - 3, w + 6, h + 6, 5);
    linear(cr, 0, y - 3, 0, y + h + 3, {{0, pal::gun_dark, 1}, {1, pal::gun_light, 1}});
    cairo_fill(cr);
    round_rect(cr, x, y, w, h, 3);
    linear(cr, 0, y, 0, y + h,
           {{0, {0.03, 0.08, 0.11}, 1}, {0.5, pal::glass, 1}, {1, {0.01, 0.04, 0.06}, 1}});
    cairo_fill(cr);
    // The clip keeps the grid and the reflection inside the rounded glass; the restore before the
    // corner marks removes it again.
    cairo_save(cr);
    round_rect(cr, x, y, w, h, 3);
    cairo_clip(cr);
    set_rgb(cr, pal::cyan_deep, 0.10);
    cairo_set_line_width(cr, 0.5);
    // Grid lines fall every 12 px, starting 12 px in. For the pods' 208 x 100 glass that makes 17
    // vertical and 8 horizontal lines, all stroked by the one stroke below.
    for (double gx = x + 12; gx < x + w; gx += 12) {
        cairo_move_to(cr, gx, y);
        cairo_line_to(cr, gx, y + h);
    }
    for (double gy = y + 12; gy < y + h; gy += 12) {
        cairo_move_to(cr, x, gy);
        cairo_line_to(cr, x + w, gy);
    }
    cairo_stroke(cr);
    // A soft reflection across the top of the glass.
    linear(cr, 0, y, 0, y + h * 0.4, {{0, pal::steel_light, 0.10}, {1, pal::steel_light, 0}});
    cairo_rectangle(cr, x, y, w, h * 0.4);
    cairo_fill(cr);
    cairo_restore(cr);
    set_rgb(cr, pal::cyan, 0.85);
    cairo_set_line_width(cr, 1.2);
    const double c = 7;
    // `k % 2` picks the right side and `k / 2` the bottom, so k = 3 is the bottom-right mark. Its
    // corner sits at (x + w - 1.5, y + h - 1.5), with 7 px arms running left and up.
    for (int k = 0; k < 4; ++k) {
        const double cx = k % 2 ? x + w - 1.5 : x + 1.5;
        const double cy = k / 2 ? y + h - 1.5 : y + 1.5;
        const double dx = k % 2 ? -c : c, dy = k / 2 ? -c : c;
        cairo_move_to(cr, cx + dx, cy);
        cairo_line_to(cr, cx, cy);
        cairo_line_to(cr, cx, cy + dy);
    }
    cairo_stroke(cr);
}

void amber_label(cairo_t* cr, const std::string& s, double x, double y, double size = 9) {
    text_path(cr, s, x, y, size, 1.05);
    set_rgb(cr, pal::amber, 0.95);
    cairo_fill(cr);
}

// Body of the console: both pods and the centre section as one piece.
void console_path(cairo_t* cr) {
    // `l` and `r` are the pods' inner edges, `t` is the pods' top and `c` is the centre section's
    // top. The path drops from `t` down to `c`, so the centre section sits lower than the pods.
    // After tracing the top edge, it closes along the screen's bottom.
    const double l = kPodW, r = kScreenW - kPodW, t = kPodTop, c = kConsoleTop;
    const double f = 8; // fillet in the inner corners
    cairo_new_path(cr);
    cairo_move_to(cr, 0, t);
    cairo_line_to(cr, l - 6, t);
    // The rounded shoulder of radius 6 starts at (l - 6, t) and ends at (l, t + 6), where the drop
    // begins.
    cairo_arc(cr, l - 6, t + 6, 6, -M_PI / 2, 0);
    cairo_line_to(cr, l, c - f);
    // This counter-clockwise arc bends from (l, c - f) to (l + f, c), giving a concave fillet into
    // the centre section's top.
    cairo_arc_negative(cr, l + f, c - f, f, M_PI, M_PI / 2);
    cairo_line_to(cr, r - f, c);
    cairo_arc_negative(cr, r - f, c - f, f, M_PI / 2, 0);
    cairo_line_to(cr, r, t + 6);
    // The mirror shoulder runs from (r, t + 6) up to (r + 6, t), then the top edge carries on to
    // the screen's right side.
    cairo_arc(cr, r + 6, t + 6, 6, M_PI, 1.5 * M_PI);
    cairo_line_to(cr, kScreenW, t);
    cairo_line_to(cr, kScreenW, kScreenH);
    cairo_line_to(cr, 0, kScreenH);
    cairo_close_path(cr);
}

// The two frames differ only in which pod lamp is lit, which side of the scope the amber blip is
// on, and the lamp rows' pattern. Parts are painted in order, later ones over earlier ones, so the
// console covers the rails' lower ends.
Image frame_picture(int frame) {
    Canvas c(kScreenW, kScreenH, 2);
    cairo_t* cr = c.cr();

    // Side rails.
    for (int side = 0; side < 2; ++side) {
        const double x0 = side == 0 ? 0 : kScreenW - kRailW;
        cairo_rectangle(cr, x0, 0, kRailW, kScreenH);
        // The gradients mirror each other, so each rail's bright band lies toward the screen's
        // middle.
        linear(cr, x0, 0, x0 + kRailW, 0,
               side == 0 ? std::initializer_list<Stop>{{0, pal::gun_dark, 1},
                                                       {0.55, pal::gun, 1},
                                                       {0.85, pal::gun_light, 1},
                                                       {1, pal::gun_dark, 1}}
                         : std::initializer_list<Stop>{{0, pal::gun_dark, 1},
                                                       {0.15, pal::gun_light, 1},
                                                       {0.45, pal::gun, 1},
                                                       {1, pal::gun_dark, 1}});
        cairo_fill(cr);
        // A cyan strip runs 4 px inside each rail's inner edge, from y 30 to 20 px above the pods.
        const double lx = side == 0 ? kRailW - 4 : kScreenW - kRailW + 4;
        cairo_move_to(cr, lx, 30);
        cairo_line_to(cr, lx, kPodTop - 20);
        set_rgb(cr, pal::cyan_deep, 0.9);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // Bolts are placed every 72 px from y 40, and each is shifted 2 px from the rail's centre
        // away from the cyan strip.
        for (double y = 40; y < kPodTop - 10; y += 72) {
            bolt(cr, x0 + kRailW / 2.0 - (side == 0 ? 2 : -2), y, 2.0);
        }
    }
    // Top lip and corner braces, small enough to clear the ship's nose corners.
    cairo_rectangle(cr, 0, 0, kScreenW, 3);
    linear(cr, 0, 0, 0, 3, {{0, pal::gun_light, 1}, {1, pal::gun_dark, 1}});
    cairo_fill(cr);
    for (int side = 0; side < 2; ++side) {
        // `s` mirrors the brace for the right rail. Each brace runs 30 px along the top edge, then
        // back to a point 18 px down at the rail's edge.
        const double s = side == 0 ? 1 : -1, x0 = side == 0 ? kRailW : kScreenW - kRailW;
        poly(cr, {x0, 0, x0 + s * 30, 0, x0 + s * 30, 3, x0, 18});
        linear(cr, x0, 0, x0 + s * 20, 14, {{0, pal::gun_light, 1}, {1, pal::gun, 1}});
        cairo_fill(cr);
    }

    // The console body.
    console_path(cr);
    linear(cr, 0, kPodTop, 0, kScreenH,
           {{0, {0.36, 0.38, 0.42}, 1},
            {0.08, pal::gun, 1},
            {0.6, {0.18, 0.19, 0.22}, 1},
            {1, pal::gun_dark, 1}});
    cairo_fill(cr);
    // Bright top edge and a cyan light strip along it.
    console_path(cr);
    set_rgb(cr, {0.62, 0.66, 0.72}, 1);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    // The rails' shadow where they meet the console.
    for (double x : {kRailW - 0.5, kScreenW - kRailW + 0.5}) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, kPodTop);
        set_rgb(cr, {0.05, 0.05, 0.06}, 1);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    }
    // Panel seams and vents.
    set_rgb(cr, {0.08, 0.08, 0.09}, 0.9);
    cairo_set_line_width(cr, 1.0);
    for (double x : {250.0, 550.0}) {
        cairo_move_to(cr, x, kConsoleTop + 6);
        cairo_line_to(cr, x, kScreenH);
    }
    cairo_stroke(cr);
    // Either side of the scope, the flight's keys: fire and boost on the left, the menu and
    // quitting on the right, one to a row (the weapon keys are in the weapon pod).
    {
        const double size = 7.5, row = 17, top = 557;
        const std::vector<KeyHint> keys = console_hints();
        for (int r = 0; r < 2; ++r) {
            // `keys` needs at least four entries. Entries 0 and 1 go on the left and entries 2 and
            // 3 on the right. Each is drawn as its own one-element list so that each key gets its
            // own row, 17 px apart.
            const std::vector<KeyHint> left = {keys[r]}, right = {keys[2 + r]};
            draw_hints(cr, 255, top + r * row, left, size);
            // Right-aligned so the right column ends at x 545.
            draw_hints(cr, 545 - hints_width(cr, right, size), top + r * row, right, size);
        }
    }
    // These eight bolts sit just outside the pods' screens (18 to 226 and 574 to 782), above and
    // below them.
    for (double x : {8.0, 232.0, 568.0, 792.0}) {
        bolt(cr, x, 488);
        bolt(cr, x, 592);
    }

    // The layout's y positions (`w3sy`, `ss1y`, `ss2y`) place the rules and emblems against the
    // game's text, so moving that text in cockpit.h moves them too.
    const HudLayout l = hud_layout();
    // Weapon pod.
    screen(cr, 18, 490, 208, 100);
    amber_label(cr, "WEAPON", 172, 504, 8.5);
    // The weapon lamp is lit in frame 0 and the defence lamp in frame 1, so the two lamps
    // alternate.
    lamp(cr, 163, 500.5, pal::amber, frame == 0);
    // The weapon keys under the label, in the order of the weapons.
    {
        const std::vector<KeyHint> weapons = weapon_hints();
        // The weapon keys are right-aligned to end at x 220, 6 px inside the screen's right edge.
        draw_hints(cr, 220 - hints_width(cr, weapons, 8.5), 511, weapons, 8.5);
    }
    set_rgb(cr, pal::cyan_deep, 0.7);
    cairo_set_line_width(cr, 0.8);
    // The rule lies 4 px above `w3sy` and is inset 6 px from each side of the glass.
    cairo_move_to(cr, 24, l.w3sy - 4);
    cairo_line_to(cr, 220, l.w3sy - 4);
    cairo_stroke(cr);
    // Defence pod: a shield emblem and a hull emblem beside the two lines.
    screen(cr, 574, 490, 208, 100);
    {
        // The shield is 18 px wide and 21 px tall, centred at x 596 and 8 px below `ss1y`.
        // `fill_preserve` keeps the outline for the white stroke.
        const double ex = 596, ey = l.ss1y + 8;
        cairo_move_to(cr, ex, ey - 10);
        cairo_curve_to(cr, ex + 6, ey - 7, ex + 9, ey - 8, ex + 9, ey - 8);
        cairo_curve_to(cr, ex + 9, ey + 2, ex + 6, ey + 7, ex, ey + 11);
        cairo_curve_to(cr, ex - 6, ey + 7, ex - 9, ey + 2, ex - 9, ey - 8);
        cairo_curve_to(cr, ex - 9, ey - 8, ex - 6, ey - 7, ex, ey - 10);
        cairo_close_path(cr);
        linear(cr, 0, ey - 10, 0, ey + 11, {{0, pal::cyan, 1}, {1, pal::cyan_deep, 1}});
        cairo_fill_preserve(cr);
        set_rgb(cr, pal::white, 0.6);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
    {
        const double ex = 596, ey = l.ss2y + 8;
        poly(cr, {ex,      ey - 10, ex + 3,  ey - 3, ex + 10, ey + 3, ex + 10, ey + 6,
                  ex + 3,  ey + 4,  ex + 2,  ey + 9, ex - 2,  ey + 9, ex - 3,  ey + 4,
                  ex - 10, ey + 6,  ex - 10, ey + 3, ex - 3,  ey - 3});
        linear(cr, 0, ey - 10, 0, ey + 9, {{0, pal::amber, 1}, {1, pal::orange, 1}});
        cairo_fill(cr);
    }
    set_rgb(cr, pal::cyan_deep, 0.7);
    cairo_set_line_width(cr, 0.8);
    // The divider at y 540 splits the defence glass (490 to 590) in half.
    cairo_move_to(cr, 580, 540);
    cairo_line_to(cr, 776, 540);
    cairo_stroke(cr);
    amber_label(cr, "DEFENCE", 724, 504, 8.5);
    lamp(cr, 715, 500.5, pal::cyan, frame == 1);

    // Centre section: an attitude scope between two rows of lamps.
    {
        // The ellipses are made by scaling a unit circle between `save` and `restore`. The path
        // keeps its shape after the restore, while the gradients and line widths stay in screen
        // pixels. The bezel's radii are 76 x 26 and the glass's are 72 x 22.
        const double cx = 400, cy = 569, rw = 72, rh = 22;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rw + 4, rh + 4);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        linear(cr, 0, cy - rh, 0, cy + rh, {{0, pal::gun_dark, 1}, {1, pal::gun_light, 1}});
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rw, rh);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        radial(cr, cx, cy, 0, rw, {{0, {0.03, 0.12, 0.16}, 1}, {1, pal::glass, 1}});
        // `fill_preserve` leaves the glass ellipse as the path, so the clip below limits the
        // ticks, horizon and blip to the glass.
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip(cr);
        set_rgb(cr, pal::cyan, 0.35);
        cairo_set_line_width(cr, 0.6);
        // There are seven ticks 20 px apart, from x 340 to 460.
        for (int k = -3; k <= 3; ++k) {
            cairo_move_to(cr, cx + k * 20, cy - rh);
            cairo_line_to(cr, cx + k * 20, cy + rh);
        }
        cairo_stroke(cr);
        set_rgb(cr, pal::cyan, 0.95);
        cairo_set_line_width(cr, 1.4);
        // The horizon sits 2 px below the centre, with a double notch reaching down to cy + 7
        // between x ± 14. The clip trims its ends to the ellipse.
        cairo_move_to(cr, cx - rw, cy + 2);
        cairo_line_to(cr, cx - 14, cy + 2);
        cairo_line_to(cr, cx - 6, cy + 7);
        cairo_line_to(cr, cx, cy + 2);
        cairo_line_to(cr, cx + 6, cy + 7);
        cairo_line_to(cr, cx + 14, cy + 2);
        cairo_line_to(cr, cx + rw, cy + 2);
        cairo_stroke(cr);
        // The amber blip sits 30 px left of centre in frame 0 and 30 px right in frame 1, 8 px
        // above.
        const double sweep = frame == 0 ? -30 : 30;
        glow(cr, cx + sweep, cy - 8, 4, pal::amber, 1);
        cairo_restore(cr);
        for (int i = 0; i < 4; ++i) {
            // In frame 0, amber lamps 0 and 2 and cyan lamps 1 and 3 are lit. Frame 1 inverts
            // this, so every lamp blinks between the frames.
            const bool on_a = ((i + frame) % 2) == 0;
            lamp(cr, 292 + i * 11, 548, i == 3 ? pal::orange : pal::amber, on_a);
            lamp(cr, 508 - i * 11, 548, pal::cyan, !on_a);
        }
        amber_label(cr, "KORVESSA  FLIGHT  SYSTEMS", 330, 598, 6.5);
    }
    return c.reduce();
}

} // namespace

// Both frames are added with 520, and the result is appended to `out` as a single set.
void add_hud_frame_set(std::vector<FrameSet>& out) {
    FrameSet set;
    set.dir = "data/pics/hud/framework";
    set.threshold = 0.5;
    set.add(frame_picture(0), 520);
    set.add(frame_picture(1), 520);
    out.push_back(std::move(set));
}

} // namespace forge::art

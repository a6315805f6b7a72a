// The title menu and the options screen: the title and its header twin, the four items in a
// plain and a highlighted (pulsing) look, and the options screen's labels.
//
// The title stands at (123, 23) and is 554 wide, so it is centred on the 800-pixel screen;
// the menu draws the two ship pictures over it at (130, 40) and (563, 40), so its top row
// leaves them room on either side of the crest. Items are 352 x 50 at x 224, 55 rows apart.
#include "art/cockpit.h"
#include "art/frames.h"
#include "art/hints.h"

#include <cmath>

namespace forge::art {

namespace {

constexpr int kTitleW = 554, kTitleH = 212;
constexpr int kItemW = 352, kItemH = 50;

// Display lettering: metal face with a cyan rim and a hard highlight over the top half.
void metal_word(cairo_t* cr, const std::string& s, double cx, double base, double size,
                double stretch, double slant) {
    const double w = text_width(cr, s, size, stretch);
    const double x = cx - w / 2;
    const double cap = size * 0.73;
    // Glow behind the letters.
    for (int k = 3; k >= 1; --k) {
        text_path(cr, s, x, base, size, stretch, slant);
        set_rgb(cr, pal::cyan_deep, 0.18);
        cairo_set_line_width(cr, k * 3.0);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    text_path(cr, s, x, base, size, stretch, slant);
    set_rgb(cr, {0.02, 0.05, 0.09}, 1);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke_preserve(cr);
    linear(cr, 0, base - cap, 0, base,
           {{0, pal::steel_hi, 1},
            {0.46, pal::steel_light, 1},
            {0.5, pal::steel_dark, 1},
            {0.8, pal::steel, 1},
            {1, pal::steel_light, 1}});
    cairo_fill(cr);
    text_path(cr, s, x, base, size, stretch, slant);
    set_rgb(cr, pal::cyan, 0.85);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

// The crest between the two menu ships: a chevron with swept wings and an amber core.
void crest(cairo_t* cr, double cx, double cy) {
    for (int s = -1; s <= 1; s += 2) {
        poly(cr, {cx + s * 14, cy - 14, cx + s * 138, cy - 4, cx + s * 148, cy + 4, cx + s * 110,
                  cy + 6, cx + s * 30, cy + 22, cx + s * 10, cy + 12});
        linear(cr, cx, cy - 14, cx + s * 150, cy + 20,
               {{0, pal::steel_light, 1}, {0.6, pal::steel, 1}, {1, pal::steel_dark, 1}});
        cairo_fill_preserve(cr);
        set_rgb(cr, {0.02, 0.05, 0.09}, 1);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_move_to(cr, cx + s * 24, cy - 8);
        cairo_line_to(cr, cx + s * 136, cy - 1);
        set_rgb(cr, pal::cyan, 0.9);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    poly(cr, {cx, cy - 34, cx + 22, cy - 6, cx + 14, cy + 28, cx, cy + 40, cx - 14, cy + 28,
              cx - 22, cy - 6});
    linear(cr, cx - 22, cy - 34, cx + 22, cy + 40,
           {{0, pal::steel_hi, 1}, {0.5, pal::steel, 1}, {1, pal::steel_dark, 1}});
    cairo_fill_preserve(cr);
    set_rgb(cr, {0.02, 0.05, 0.09}, 1);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    poly(cr, {cx, cy - 20, cx + 11, cy - 2, cx, cy + 24, cx - 11, cy - 2});
    radial(cr, cx, cy, 0, 20, {{0, pal::yellow, 1}, {0.5, pal::amber, 1}, {1, pal::orange, 1}});
    cairo_fill(cr);
    glow(cr, cx, cy, 9, pal::white, 0.7);
}

Image title_picture(const std::string& word, const std::string& sub) {
    Canvas c(kTitleW, kTitleH);
    cairo_t* cr = c.cr();
    const double cx = kTitleW / 2.0;
    crest(cr, cx, 58);
    metal_word(cr, word, cx, 170, 74, 1.12, 0.14);
    // Subtitle between two cyan rules.
    const double sw = text_width(cr, sub, 13, 1.35, false);
    text_path(cr, sub, cx - sw / 2, 200, 13, 1.35, 0.0, false);
    set_rgb(cr, pal::cyan, 1);
    cairo_fill(cr);
    for (int s = -1; s <= 1; s += 2) {
        const double x0 = cx + s * (sw / 2 + 10), x1 = cx + s * (sw / 2 + 90);
        linear(cr, x0, 0, x1, 0, {{0, pal::cyan, 1}, {1, pal::cyan, 0}});
        cairo_rectangle(cr, std::min(x0, x1), 194.5, std::fabs(x1 - x0), 1.5);
        cairo_fill(cr);
    }
    return c.reduce();
}

// A menu plate. `glowing` is the highlight's strength (0 for the plain look).
void draw_plate(cairo_t* cr, const std::string& label, double glowing, int w, int h, double top,
                double size) {
    const double x = 6, y = top, pw = w - 12, ph = h - top - 4;
    const bool hi = glowing > 0;
    if (hi) {
        chamfer_rect(cr, x - 3, y - 3, pw + 6, ph + 6, 12);
        set_rgb(cr, pal::cyan, 0.25 + 0.35 * glowing);
        cairo_fill(cr);
    }
    chamfer_rect(cr, x, y, pw, ph, 10);
    if (hi) {
        linear(
            cr, 0, y, 0, y + ph,
            {{0, {0.16, 0.36, 0.48}, 1}, {0.5, {0.07, 0.20, 0.30}, 1}, {1, {0.03, 0.10, 0.16}, 1}});
    } else {
        linear(
            cr, 0, y, 0, y + ph,
            {{0, {0.24, 0.27, 0.31}, 1}, {0.5, {0.13, 0.15, 0.18}, 1}, {1, {0.08, 0.09, 0.11}, 1}});
    }
    cairo_fill_preserve(cr);
    set_rgb(cr, hi ? pal::cyan : pal::gun_light, hi ? 0.9 : 0.8);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    // Highlight along the top edge.
    cairo_move_to(cr, x + 11, y + 1.5);
    cairo_line_to(cr, x + pw - 11, y + 1.5);
    set_rgb(cr, pal::white, hi ? 0.55 : 0.25);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    const double tw = text_width(cr, label, size, 1.25);
    const double tx = w / 2.0 - tw / 2, base = y + ph / 2 + size * 0.36;
    if (hi) {
        text_path(cr, label, tx, base, size, 1.25);
        set_rgb(cr, pal::cyan, 0.25 + 0.3 * glowing);
        cairo_set_line_width(cr, 4.0);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    text_path(cr, label, tx, base, size, 1.25);
    if (hi) {
        linear(cr, 0, base - 15, 0, base, {{0, pal::white, 1}, {1, {0.75, 0.95, 1.0}, 1}});
    } else {
        linear(cr, 0, base - 15, 0, base, {{0, pal::steel_light, 1}, {1, pal::steel, 1}});
    }
    cairo_fill(cr);
    if (hi) {
        // Amber chevrons point at the chosen item.
        const double my = y + ph / 2;
        for (int s = -1; s <= 1; s += 2) {
            const double ax = s < 0 ? x + 18 : x + pw - 18;
            poly(cr, {ax + s * 6, my - 8, ax - s * 4, my, ax + s * 6, my + 8, ax + s * 3, my});
            set_rgb(cr, pal::amber, 0.7 + 0.3 * glowing);
            cairo_fill(cr);
        }
    }
}

// The strip of key hints under the last item of a screen: a small dark panel with the keys'
// caps and what they do, the same in the plain and the lit picture, so it stays still when the
// cursor moves.
constexpr double kHintSize = 11;
constexpr int kHintGap = 8;
constexpr int kHintStripH = 28;

void hint_strip(cairo_t* cr, double top, const std::vector<KeyHint>& hints) {
    const double w = hints_width(cr, hints, kHintSize) + 22;
    const double x = kItemW / 2.0 - w / 2;
    round_rect(cr, x, top, w, kHintStripH, 6);
    linear(cr, 0, top, 0, top + kHintStripH,
           {{0, {0.05, 0.11, 0.15}, 1}, {1, {0.02, 0.05, 0.08}, 1}});
    cairo_fill_preserve(cr);
    set_rgb(cr, pal::cyan_deep, 0.9);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    draw_hints(cr, x + 11, top + (kHintStripH - hint_cap_height(kHintSize)) / 2, hints, kHintSize);
}

// An item's plate; with hints, the strip of them below it.
Image plate(const std::string& label, double glowing, const std::vector<KeyHint>& hints = {}) {
    const int h = hints.empty() ? kItemH : kItemH + kHintGap + kHintStripH;
    Canvas c(kItemW, h);
    draw_plate(c.cr(), label, glowing, kItemW, kItemH, 4, 20);
    if (!hints.empty()) {
        hint_strip(c.cr(), kItemH + kHintGap, hints);
    }
    return c.reduce();
}

FrameSet plain_item(const std::string& dir, const std::string& label,
                    const std::vector<KeyHint>& hints) {
    FrameSet set;
    set.dir = dir;
    set.threshold = 0.5;
    set.add(plate(label, 0, hints), 100);
    return set;
}

FrameSet lit_item(const std::string& dir, const std::string& label,
                  const std::vector<KeyHint>& hints) {
    FrameSet set;
    set.dir = dir;
    set.threshold = 0.5;
    for (int f = 0; f < 6; ++f) {
        set.add(plate(label, 0.55 + 0.45 * std::cos(f * 2 * M_PI / 6), hints), 90);
    }
    return set;
}

// One key cap, its legend centred.
void key_cap(cairo_t* cr, double x, double y, double w, double h, const std::string& legend) {
    round_rect(cr, x, y, w, h, 4);
    linear(cr, 0, y, 0, y + h,
           {{0, {0.30, 0.34, 0.39}, 1}, {0.55, {0.16, 0.18, 0.22}, 1}, {1, {0.09, 0.10, 0.12}, 1}});
    cairo_fill_preserve(cr);
    set_rgb(cr, pal::amber, 0.9);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    const double size = 20;
    const double tw = text_width(cr, legend, size, 1.0);
    text_path(cr, legend, x + w / 2 - tw / 2, y + h / 2 + size * 0.36, size, 1.0);
    set_rgb(cr, pal::white, 1);
    cairo_fill(cr);
}

constexpr int kVolumePlateW = 280, kVolumeLabelW = 364;

} // namespace

// The volumes' labels, as the options screen takes their keys: the keypad's + and - for the
// music, the plain + and - for the effects. The minus is a minus sign, as wide as the plus.
const std::vector<VolumeLabel>& volume_labels() {
    static const std::vector<VolumeLabel> labels = {
        {"data/menu/option screen/mvol", "MUSIC VOLUME", "KEYPAD", "+", "\u2212"},
        {"data/menu/option screen/svol", "EFFECTS VOLUME", "KEYS", "+", "\u2212"},
    };
    return labels;
}

// A volume's label: its plate, then the two keys that turn it up and down under the name of
// the keys' block ("KEYPAD" or "KEYS").
FrameSet volume_label(const VolumeLabel& label) {
    Canvas c(kVolumeLabelW, kItemH);
    cairo_t* cr = c.cr();
    draw_plate(cr, label.name, 0, kVolumePlateW, kItemH, 14, 17);
    const double cap = 30, gap = 8, x0 = kVolumePlateW + 12, top = 15;
    key_cap(cr, x0, top, cap, cap, label.up);
    key_cap(cr, x0 + cap + gap, top, cap, cap, label.down);
    const std::string block = label.block;
    const double bw = text_width(cr, block, 10, 1.15);
    text_path(cr, block, x0 + cap + gap / 2 - bw / 2, 11.5, 10, 1.15);
    set_rgb(cr, pal::amber, 1);
    cairo_fill(cr);
    FrameSet set;
    set.dir = label.dir;
    set.threshold = 0.5;
    set.add(c.reduce(), 100);
    return set;
}

void add_menu_sets(std::vector<FrameSet>& out) {
    FrameSet title;
    title.dir = "data/menu/title";
    title.threshold = 0.5;
    title.add(title_picture("KORVESSA", "DEEP  SPACE  INTERCEPTOR"), 100);
    out.push_back(std::move(title));

    const char* names[4][3] = {{"new", "snew", "NEW GAME"},
                               {"load", "sload", "LOAD GAME"},
                               {"option", "soption", "OPTIONS"},
                               {"quit", "squit", "QUIT"}};
    // Under the last item, the keys of the title menu: the arrows move, Enter takes, Escape
    // quits.
    const std::vector<KeyHint> title_keys = title_menu_hints();
    for (const auto& n : names) {
        const bool last = std::string(n[0]) == "quit";
        const std::vector<KeyHint> hints = last ? title_keys : std::vector<KeyHint>{};
        out.push_back(plain_item(std::string("data/menu/") + n[0], n[2], hints));
        out.push_back(lit_item(std::string("data/menu/") + n[1], n[2], hints));
    }

    FrameSet header;
    header.dir = "data/menu/option screen/header";
    header.threshold = 0.5;
    header.add(title_picture("OPTIONS", "SOUND  AND  MUSIC"), 100);
    out.push_back(std::move(header));

    // The volume labels: the game writes the number just right of the picture, its top at
    // half the picture's height, so the plate sits low enough for the digits to line up. Right
    // of the plate, before the number, the keys that set the volume.
    for (const VolumeLabel& label : volume_labels()) {
        out.push_back(volume_label(label));
    }
    FrameSet back;
    back.dir = "data/menu/option screen/back";
    back.threshold = 0.5;
    // Back stands where Quit does, with the way back under it.
    back.add(plate("BACK", 0.6, options_hints()), 100);
    out.push_back(std::move(back));
}

} // namespace forge::art

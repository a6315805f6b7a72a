/*
 * Measures and draws rows of key caps, each group followed by its amber caption. hints_width and
 * draw_hints walk the hints with the same gap and cap-width helpers, so the measured width equals
 * the width drawn. Callers can therefore centre or right-align a row before drawing it. The
 * per-screen hint lists are the data these two work on.
 */
#include "art/hints.h"

namespace forge::art {

namespace {

// Condensed lettering, so a cap stays small.
constexpr double kStretch = 0.92;

// The cap is the legend's width plus 0.9 of the size as padding, but never narrower than it is
// tall. At size 10 the height is 16, so a narrow legend such as an arrow gives a square 16 x 16
// cap.
double cap_width(cairo_t* cr, const std::string& legend, double size) {
    const double w = text_width(cr, legend, size, kStretch) + size * 0.9;
    return w < hint_cap_height(size) ? hint_cap_height(size) : w;
}

double cap_gap(double size) {
    return size * 0.3;
}

double word_gap(double size) {
    return size * 0.45;
}

double hint_gap(double size) {
    return size * 1.3;
}

void cap(cairo_t* cr, double x, double y, double w, double h, const std::string& legend,
         double size) {
    // The rectangle is inset by half a pixel so the 1-pixel outline falls on whole pixels inside
    // the box of w x h.
    round_rect(cr, x + 0.5, y + 0.5, w - 1, h - 1, size * 0.3);
    linear(cr, 0, y, 0, y + h,
           {{0, {0.34, 0.38, 0.43}, 1}, {0.55, {0.17, 0.19, 0.23}, 1}, {1, {0.09, 0.10, 0.12}, 1}});
    cairo_fill_preserve(cr);
    set_rgb(cr, pal::amber, 0.9);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    const double tw = text_width(cr, legend, size, kStretch);
    // The baseline sits 0.36 of the size below the cap's middle, which roughly centres capital
    // letters vertically.
    text_path(cr, legend, x + w / 2 - tw / 2, y + h / 2 + size * 0.36, size, kStretch);
    set_rgb(cr, pal::white, 1);
    cairo_fill(cr);
}

} // namespace

std::vector<KeyHint> title_menu_hints() {
    return {{{"\u2191", "\u2193"}, "CHOOSE"}, {{"ENTER"}, "TAKE"}, {{"ESC"}, "QUIT"}};
}

std::vector<KeyHint> options_hints() {
    return {{{"ENTER"}, "BACK TO THE TITLE"}, {{"ESC"}, "QUIT"}};
}

std::vector<KeyHint> weapon_hints() {
    return {{{"1", "2", "3", "4"}, ""}};
}

std::vector<KeyHint> console_hints() {
    return {{{"SPACE"}, "FIRE"}, {{"SHIFT"}, "BOOST"}, {{"F2"}, "MENU"}, {{"ESC"}, "QUIT"}};
}

double hint_cap_height(double size) {
    return size * 1.6;
}

double hints_width(cairo_t* cr, const std::vector<KeyHint>& hints, double size) {
    double w = 0;
    for (size_t i = 0; i < hints.size(); ++i) {
        if (i > 0) {
            w += hint_gap(size);
        }
        // Cap gaps separate caps within one group and hint gaps separate groups. This function and
        // draw_hints must add them in the same places.
        for (size_t k = 0; k < hints[i].caps.size(); ++k) {
            w += cap_width(cr, hints[i].caps[k], size) + (k > 0 ? cap_gap(size) : 0);
        }
        if (!hints[i].does.empty()) {
            w += word_gap(size) + text_width(cr, hints[i].does, size, kStretch);
        }
    }
    return w;
}

double draw_hints(cairo_t* cr, double x, double top, const std::vector<KeyHint>& hints,
                  double size) {
    const double x0 = x, h = hint_cap_height(size);
    for (size_t i = 0; i < hints.size(); ++i) {
        if (i > 0) {
            x += hint_gap(size);
        }
        for (size_t k = 0; k < hints[i].caps.size(); ++k) {
            if (k > 0) {
                x += cap_gap(size);
            }
            const double w = cap_width(cr, hints[i].caps[k], size);
            cap(cr, x, top, w, h, hints[i].caps[k], size);
            x += w;
        }
        // A hint with no caption, as in weapon_hints, gets neither the word gap nor text, so the
        // row ends at its last cap.
        if (hints[i].does.empty()) {
            continue;
        }
        x += word_gap(size);
        text_path(cr, hints[i].does, x, top + h / 2 + size * 0.36, size, kStretch);
        set_rgb(cr, pal::amber, 1);
        cairo_fill(cr);
        x += text_width(cr, hints[i].does, size, kStretch);
    }
    // Returning the distance travelled makes this match hints_width for the same hints and size.
    return x - x0;
}

} // namespace forge::art

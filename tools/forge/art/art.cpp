// Writes every picture of the game, the two layout files that belong to the cockpit frame,
// and a contact sheet of all frames for reviewing the art.
#include "forge.h"

#include "art/cockpit.h"
#include "art/frames.h"
#include "common/files.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>

namespace forge {

namespace art {

// Collects every frame set in one fixed order. write_art and the contact sheet each rebuild the
// sets, and the sheet shows them in this order.
std::vector<FrameSet> build_all_sets() {
    std::vector<FrameSet> sets;
    add_ship_sets(sets);
    add_shot_sets(sets);
    add_hud_icon_sets(sets);
    add_hud_frame_set(sets);
    add_particle_sets(sets);
    add_enemy_sets(sets);
    add_menu_sets(sets);
    return sets;
}

} // namespace art

// Writes each set in turn and stops at the first one that fails; sets written before it stay
// written. The hud collision rules come from the steps read under `root` and from limits measured
// on the built sets. Because of &&, Hud Collision.ini is skipped when Framework.ini cannot be
// written.
bool write_art(const std::string& root) {
    using namespace art;
    const std::vector<FrameSet> sets = build_all_sets();
    for (const FrameSet& set : sets) {
        if (!write_frame_set(root, set)) {
            return false;
        }
    }
    const Steps steps = read_steps(root);
    return write_text(root + "/Framework.ini", framework_ini()) &&
           write_text(root + "/Hud Collision.ini",
                      hud_collision_ini(hud_rules(steps, cockpit_limits(sets))));
}

namespace {

// `frame` points into one of write_contact_sheet's keyed vectors. Each vector is complete before
// flow takes addresses from it, and none is grown afterwards.
struct Placed {
    const art::KeyedFrame* frame;
    int x, y;
    int index;
};

// kPad is the margin around each column and between sets. kLabelH is the band above a set for its
// title. kIndexH is the space under each row for the frame numbers.
constexpr int kPad = 16;
constexpr int kColumn = 800;
constexpr int kGap = 10;
constexpr int kLabelH = 30;
constexpr int kIndexH = 14;

// Lays out the frames of one set in a column of kColumn pixels; returns the block's height.
int flow(const std::vector<art::KeyedFrame>& frames, int top, std::vector<Placed>& out) {
    // Fills rows from left to right and wraps when the next frame would go past kColumn. A frame
    // wider than the column still gets its own row at x 0. Example: widths 300, 300, 300 with
    // heights 50, 60, 40 put two frames on the first row. The third wraps to top + 84, and the
    // block is 84 + 40 + 14 = 138 high.
    int x = 0, y = top, row_h = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const art::KeyedFrame& f = frames[i];
        if (x > 0 && x + f.w > kColumn) {
            x = 0;
            y += row_h + kIndexH + kGap;
            row_h = 0;
        }
        out.push_back({&f, x, y, static_cast<int>(i)});
        x += f.w + kGap;
        row_h = std::max(row_h, f.h);
    }
    return y + row_h + kIndexH - top;
}

void label(cairo_t* cr, const std::string& s, double x, double y, double size, double grey) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s.c_str());
}

} // namespace

// Lays out every set twice, side by side: the left copy on black and the right copy on mid grey,
// so edges and keyed-out pixels show against both. Labels are drawn with Cairo first, then the
// frame pixels are written straight into the surface memory.
bool write_contact_sheet(const std::string& root, const std::string& png_path) {
    (void)root;
    using namespace art;
    const std::vector<FrameSet> sets = build_all_sets();
    // keyed is sized up front so the pointers kept in `placed` stay valid.
    std::vector<std::vector<KeyedFrame>> keyed(sets.size());
    std::vector<Placed> placed;
    std::vector<int> label_y;
    int y = kPad;
    for (size_t s = 0; s < sets.size(); ++s) {
        for (const Image& img : sets[s].frames) {
            keyed[s].push_back(key_frame(img, sets[s].threshold));
        }
        label_y.push_back(y);
        y += kLabelH;
        y += flow(keyed[s], y, placed) + kPad;
    }
    // Two columns, each kColumn wide plus padding on both sides: 2 x (800 + 32) = 1664 pixels.
    const int width = 2 * (kColumn + 2 * kPad);
    const int height = y;
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surf);
    cairo_set_source_rgb(cr, 0.10, 0.10, 0.11);
    cairo_paint(cr);
    const double backs[2] = {0.0, 0.5};
    for (int side = 0; side < 2; ++side) {
        cairo_set_source_rgb(cr, backs[side], backs[side], backs[side]);
        cairo_rectangle(cr, side * (kColumn + 2 * kPad), 0, kColumn + 2 * kPad, height);
        cairo_fill(cr);
    }
    for (size_t s = 0; s < sets.size(); ++s) {
        char info[128];
        std::snprintf(info, sizeof info, "   %zu frame%s, %d x %d", sets[s].frames.size(),
                      sets[s].frames.size() == 1 ? "" : "s", keyed[s][0].w, keyed[s][0].h);
        for (int side = 0; side < 2; ++side) {
            label(cr, sets[s].dir + info, side * (kColumn + 2 * kPad) + kPad, label_y[s] + 20, 14,
                  side == 0 ? 0.85 : 0.05);
        }
    }
    for (const Placed& p : placed) {
        for (int side = 0; side < 2; ++side) {
            label(cr, std::to_string(p.index), side * (kColumn + 2 * kPad) + kPad + p.x,
                  p.y + p.frame->h + 11, 10, side == 0 ? 0.6 : 0.15);
        }
    }
    // The surface is flushed before its memory is touched directly, then marked dirty afterwards
    // so Cairo rereads it when writing the PNG.
    cairo_surface_flush(surf);
    unsigned char* data = cairo_image_surface_get_data(surf);
    const int stride = cairo_image_surface_get_stride(surf);
    for (const Placed& p : placed) {
        for (int side = 0; side < 2; ++side) {
            const int ox = side * (kColumn + 2 * kPad) + kPad + p.x;
            for (int fy = 0; fy < p.frame->h; ++fy) {
                uint32_t* row = reinterpret_cast<uint32_t*>(data + (p.y + fy) * stride);
                for (int fx = 0; fx < p.frame->w; ++fx) {
                    // Key pixels are skipped so the background of that side shows through.
                    if (p.frame->is_key(fx, fy)) {
                        continue;
                    }
                    const uint8_t* c =
                        &p.frame->rgb[(static_cast<size_t>(fy) * p.frame->w + fx) * 3];
                    // RGB24 keeps one native-endian 32-bit word per pixel, with red in bits 16 to
                    // 23, green in 8 to 15 and blue in 0 to 7. The frame's rgb holds three bytes
                    // per pixel.
                    row[ox + fx] =
                        0xff000000u | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
                }
            }
        }
    }
    cairo_surface_mark_dirty(surf);
    const bool ok = cairo_surface_write_to_png(surf, png_path.c_str()) == CAIRO_STATUS_SUCCESS;
    if (!ok) {
        std::fprintf(stderr, "forge: cannot write %s\n", png_path.c_str());
    }
    // Both Cairo objects are freed whether or not the PNG was written.
    cairo_destroy(cr);
    cairo_surface_destroy(surf);
    return ok;
}

} // namespace forge

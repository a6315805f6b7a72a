// The player's interceptor as a drawing, for pictures other than its frame sets (the icon).
#pragma once

#include <cairo.h>

namespace forge::art {

// Draws the ship in its own 77 x 79 sprite space (nose up), `bank` -1 left, 0 straight, 1 right,
// with the engine flames of animation frame `frame`.
void draw_interceptor(cairo_t* cr, int bank, int frame);

} // namespace forge::art

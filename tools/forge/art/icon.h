// The game's icon for the desktop: the interceptor climbing through a starfield on a dark
// rounded tile. Each size is drawn at that size, not scaled from the largest, so the small ones
// stay sharp in menus and task bars.
#pragma once

#include "art/canvas.h"

#include <string>

namespace forge::art {

// The sizes a desktop's icon theme looks for; each goes to hicolor/NxN/apps.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

Image icon_image(int size);

// Writes `img` (premultiplied, as the canvas makes it) as a PNG with its transparency.
bool write_png(const std::string& path, const Image& img);

} // namespace forge::art

// The forge's parts. Each writes its share of the data tree below `root`, the directory the
// game runs in, and returns false (after saying why on stderr) when it could not.
#pragma once

#include <string>

namespace forge {

bool write_art(const std::string& root);
bool write_contact_sheet(const std::string& root, const std::string& png_path);
bool write_font(const std::string& root);
bool write_sounds(const std::string& root);
bool write_music(const std::string& root);
bool write_settings(const std::string& root);

// The desktop icon at every size, as `dir`/hicolor/NxN/apps/korvessa.png (an icon theme's
// layout, installed as it stands). Not part of the data tree: the game never opens it.
bool write_icons(const std::string& dir);

} // namespace forge

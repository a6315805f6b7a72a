#include "forge.h"

namespace forge {

bool write_music(const std::string&) { return true; }

} // namespace forge

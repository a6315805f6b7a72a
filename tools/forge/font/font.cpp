#include "forge.h"

namespace forge {

bool write_font(const std::string&) { return true; }

} // namespace forge

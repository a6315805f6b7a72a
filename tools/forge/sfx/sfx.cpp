#include "forge.h"

namespace forge {

bool write_sounds(const std::string&) { return true; }

} // namespace forge

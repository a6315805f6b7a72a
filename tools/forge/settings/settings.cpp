#include "forge.h"

namespace forge {

bool write_settings(const std::string&) { return true; }

} // namespace forge

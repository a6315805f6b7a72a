#include "forge.h"

namespace forge {

bool write_art(const std::string&) { return true; }
bool write_contact_sheet(const std::string&, const std::string&) { return true; }

} // namespace forge

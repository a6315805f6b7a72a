/*
 * Placeholder that adds no menu frame sets to the output list.
 */
#include "art/frames.h"
namespace forge::art {
void add_menu_sets(std::vector<FrameSet>&) {}
}

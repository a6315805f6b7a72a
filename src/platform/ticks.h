// A millisecond tick count: the time since an arbitrary fixed point, wrapping at 2^32.
#pragma once

#include <cstdint>

uint32_t GetTickCount();

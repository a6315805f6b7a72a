// Every heap allocation of a benchmark program (ours, the C++ library's, SDL's, libopenmpt's)
// goes through the malloc family of alloc_hook.cpp, linked into each program, which calls the
// installed hook first. So an "allocations" figure is counted, not assumed. The sanitizer
// builds own the malloc family: there nothing is counted and KORVESSA_COUNT_ALLOCS is not set.
#pragma once

#if !defined(__SANITIZE_ADDRESS__)
#define KORVESSA_COUNT_ALLOCS 1
#endif

// Called on every malloc, calloc, realloc and aligned allocation, on whatever thread made it;
// null (the start) calls nothing.
using AllocHook = void (*)();
void set_alloc_hook(AllocHook hook);

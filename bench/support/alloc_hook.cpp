/*
 * Replaces the malloc family, when KORVESSA_COUNT_ALLOCS is set, with wrappers that call the
 * installed hook once and then pass the request on to glibc's own __libc_ functions.
 * set_alloc_hook can change the hook at any time.
 */
#include "alloc_hook.h"

#include <atomic>
#include <cstddef>

namespace {
// Atomic because any thread may allocate; relaxed order is enough, since only the pointer itself
// is read.
std::atomic<AllocHook> hook{nullptr};
} // namespace

void set_alloc_hook(AllocHook h) {
    hook.store(h, std::memory_order_relaxed);
}

#ifdef KORVESSA_COUNT_ALLOCS

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
inline void call_hook() {
    if (AllocHook h = hook.load(std::memory_order_relaxed)) {
        h();
    }
}
} // namespace

extern "C" {
void* malloc(size_t n) {
    call_hook();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    call_hook();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    call_hook();
    return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) {
    call_hook();
    return __libc_memalign(align, n);
}
// Goes through memalign, so the hook runs once and not twice; posix_memalign below does the same.
void* aligned_alloc(size_t align, size_t n) {
    return memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
    void* p = memalign(align, n);
    if (!p) {
        return 12; // ENOMEM
    }
    *out = p;
    return 0;
}
// Frees are not counted; the hook sees only allocations.
void free(void* p) {
    __libc_free(p);
}
}

#endif

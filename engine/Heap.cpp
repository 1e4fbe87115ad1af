#include "engine/Heap.h"

// Any C library header says which library it is; without one __GLIBC__ is
// not yet defined, and the tuning below would silently do nothing.
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace eng {

void Heap::keepLargeBlocksOut() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void Heap::shareOneHeap() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}

void Heap::giveBack() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace eng

#include "engine/Heap.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace eng {

void Heap::keepLargeBlocksOut() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void Heap::giveBack() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace eng

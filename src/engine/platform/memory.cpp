#include "engine/platform/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

void keepHeapLean() {
#if defined(__GLIBC__)
  // A fixed threshold: glibc would raise it to the size of each large block freed, after which
  // blocks that size stay in the heap for good.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void releaseFreeHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace eng

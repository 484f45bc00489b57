/*
 * Trims glibc's heap, keeping no spare room at its top; with other C libraries it does nothing.
 */
#include "engine/platform/Heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void GiveBackFreedHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace engine

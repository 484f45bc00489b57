#pragma once
// The process heap, where the allocator lets the game ask about it (glibc; a
// no-op elsewhere).

namespace engine {

/// Returns the heap's freed pages to the system. A load (a level's parse, a
/// shader's compile) frees megabytes the allocator would otherwise keep resident.
/// Takes a millisecond or two: call it after a load, never every frame.
void GiveBackFreedHeap();

}  // namespace engine

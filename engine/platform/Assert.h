#pragma once
// FLUME_ASSERT(cond, msg): a programmer error (a second live engine, a component
// used after its scene died, a render proxy listed twice) stops a debug or
// sanitizer build at once, with the message and the place. Release builds
// compile it out. Content errors never assert: they log and fall back.

namespace engine {

[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace engine

#ifdef NDEBUG
#define FLUME_ASSERT(cond, msg) static_cast<void>(0)
#else
#define FLUME_ASSERT(cond, msg) \
  ((cond) ? static_cast<void>(0) : ::engine::AssertFailed(#cond, (msg), __FILE__, __LINE__))
#endif

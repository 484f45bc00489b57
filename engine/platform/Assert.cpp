/*
 * Logs the place, message and condition of a failed assertion, then aborts, so control never
 * returns to the caller.
 */
#include "engine/platform/Assert.h"

#include <cstdlib>
#include <string>

#include "engine/platform/Log.h"

namespace engine {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
  Log::Error(std::string(file) + ":" + std::to_string(line) + ": " + message + " (" + condition + ")");
  std::abort();
}

}  // namespace engine

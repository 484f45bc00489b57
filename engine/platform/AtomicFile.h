#pragma once
// Whole-file replacement that survives a crash at any moment: the bytes go to
// a temporary file beside the target, are flushed to disk, and the temporary
// is renamed over the target (then the folder is flushed). A reader sees the
// old file or the new one, never a mix.

#include <cstddef>
#include <functional>
#include <string>

namespace engine {

class AtomicFile {
 public:
  enum class Stage { Open, Write, Sync, Rename };
  /// For tests: return false to "crash" at `stage` after `bytesWritten` bytes.
  using FaultHook = std::function<bool(Stage stage, size_t bytesWritten)>;

  /// Replaces `path` with `bytes`. False (with `error` set) when it failed;
  /// the old file is then untouched.
  static bool Write(const std::string& path, const std::string& bytes, std::string& error,
                    const FaultHook& fault = {});
  static std::string TempPathFor(const std::string& path) { return path + ".tmp"; }
};

}  // namespace engine

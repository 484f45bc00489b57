#pragma once
// Whole-file replacement that survives a crash at any moment: the bytes go to
// a temporary file beside the target, are flushed to disk, and the temporary
// is renamed over the target (then the folder is flushed). A reader sees the
// old file or the new one, never a mix. Every write has a temporary of its own,
// so two processes saving the same file never spoil each other: the last
// complete write wins.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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
  /// A temporary name beside `path` that no other write (in this or another process) uses.
  static std::string TempPathFor(const std::string& path);
  /// Removes temporaries beside `path` left by processes that died mid-write.
  static void RemoveStaleTemps(const std::string& path);

  /// Renames `path` to a name beside it that carries `label` and exists nowhere
  /// yet (two moves in the same second keep both files). True with `aside` set
  /// when the file was moved; false with `error` set when it stays where it is.
  static bool MoveAside(const std::string& path, std::string_view label, std::string& aside, std::string& error);
  /// Writes `bytes` to a new file beside `path` under the same kind of unique
  /// name, never replacing anything. True with `aside` set when it is on disk.
  static bool WriteAside(const std::string& path, std::string_view label, const std::string& bytes,
                         std::string& aside, std::string& error);
};

}  // namespace engine

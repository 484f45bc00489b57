#pragma once
// The preferences store: ints, floats and texts by key, kept in one JSON file
// in the user data folder. Setters change memory; Flush() writes the whole
// store atomically (see AtomicFile). Every value reads back as it was set: a
// float that is infinite or NaN, a text that is not UTF-8. A file that cannot
// be read is moved aside with one error line and the store starts empty; an
// entry that cannot be read is copied aside with one error line and the rest
// is kept. When the bad file cannot be kept aside, the store saves nothing
// this run rather than overwrite it. Main thread only.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/platform/AtomicFile.h"

namespace engine {

class PrefsStore {
 public:
  /// Opens (and reads) `folder`/prefs.json; an empty folder keeps it in memory only.
  explicit PrefsStore(std::string folder = {});

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  /// Gives `to` the value (and type) of `from`. False when `from` is absent.
  bool CopyKey(std::string_view from, std::string_view to);
  /// Writes the store to disk now if it changed. False when writing failed
  /// (the file on disk then still holds the previous flush). Never throws.
  bool Flush();
  /// False when the file on disk must not be replaced (see above).
  bool CanSave() const { return blocked_.empty(); }

  const std::string& FilePath() const { return file_; }
  /// For tests: strike a simulated crash inside the next flushes.
  void SetFaultHook(AtomicFile::FaultHook hook) { fault_ = std::move(hook); }

 private:
  using Value = std::variant<int, float, std::string>;
  void Read();
  void KeepUnreadableFile(const std::string& why);
  std::string Serialise() const;

  std::string file_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  std::string blocked_;  // why saving is refused this run, or empty
  bool blockedReported_ = false;
  AtomicFile::FaultHook fault_;
};

/// The running engine's store.
class Prefs {
 public:
  static PrefsStore& Store();
  /// A store of the caller's own in place of the engine's (tools that run without one); nullptr undoes it.
  static void SetStore(PrefsStore* store);

  static void SetInt(std::string_view k, int v) { Store().SetInt(k, v); }
  static void SetFloat(std::string_view k, float v) { Store().SetFloat(k, v); }
  static void SetString(std::string_view k, std::string_view v) { Store().SetString(k, v); }
  static int GetInt(std::string_view k, int fallback = 0) { return Store().GetInt(k, fallback); }
  static float GetFloat(std::string_view k, float fallback = 0) { return Store().GetFloat(k, fallback); }
  static std::string GetString(std::string_view k, std::string_view fallback = {}) {
    return Store().GetString(k, fallback);
  }
  static bool HasKey(std::string_view k) { return Store().HasKey(k); }
  static void DeleteKey(std::string_view k) { Store().DeleteKey(k); }
  static bool CopyKey(std::string_view from, std::string_view to) { return Store().CopyKey(from, to); }
  static bool Flush() { return Store().Flush(); }
};

}  // namespace engine

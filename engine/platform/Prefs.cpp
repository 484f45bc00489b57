/*
 * Keeps typed values in a sorted map and mirrors them to a JSON file, where each value is wrapped
 * in an object that names its type. The constructor loads the file once: a bounded read, a depth
 * check, a parse, then a decode of each entry. Setters and deletes touch only the map and a dirty
 * flag; a flush turns the whole map back into text and replaces the file. Loading may also record
 * a reason to refuse saving, which holds for the life of the store.
 */
#include "engine/platform/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/platform/EngineLocal.h"
#include "engine/platform/Json.h"
#include "engine/platform/JsonLimits.h"
#include "engine/platform/Log.h"
#include "engine/platform/WebSaveSync.h"

namespace engine {

namespace {
struct StoreInUse {
  PrefsStore* chosen = nullptr;  // set by a tool that brings its own store
  PrefsStore memoryOnly;         // before the engine opens the real one
};
}  // namespace

PrefsStore& Prefs::Store() {
  StoreInUse& use = EngineLocal<StoreInUse>();
  // The choice is made anew on each call, so a reference kept from an earlier call may name a
  // store no longer in use.
  if (use.chosen) return *use.chosen;
  if (const EngineParts* e = CurrentEngineParts(); e && e->prefs) return *e->prefs;
  return use.memoryOnly;
}

// Only the pointer is kept, so the caller must keep the store alive until another one or nullptr
// replaces it.
void Prefs::SetStore(PrefsStore* store) { EngineLocal<StoreInUse>().chosen = store; }

PrefsStore::PrefsStore(std::string folder) {
  // With file_ left empty, Flush() reports success without writing.
  if (folder.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  file_ = folder + "/prefs.json";
  AtomicFile::RemoveStaleTemps(file_);
  Read();
}

namespace {

// Far above what the game stores (a record of a few hundred bytes), far below
// what would stall the start.
constexpr size_t kMostFileBytes = 16u << 20;
constexpr size_t kMostDepth = 64;

// The whole file when it is a regular file within the size cap; otherwise
// false with `why` set. Never blocks on a pipe or reads an endless device.
bool ReadBounded(const std::string& path, std::string& bytes, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::string("it cannot be opened: ") + std::strerror(errno);
    return false;
  }
  // Examines the open descriptor rather than the path, so the file checked is the one read even if
  // the path is replaced meanwhile.
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) why = std::string("it cannot be examined: ") + std::strerror(errno);
  else if (!S_ISREG(st.st_mode)) ok = false, why = "it is not a regular file";
  else if (static_cast<unsigned long long>(st.st_size) > kMostFileBytes) ok = false;
  char chunk[1 << 16];
  while (ok) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false, why = std::string("it cannot be read: ") + std::strerror(errno);
    if (n <= 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
    if (bytes.size() > kMostFileBytes) ok = false;  // it grew while being read
  }
  if (!ok && why.empty()) why = "it is larger than " + std::to_string(kMostFileBytes >> 20) + " MB";
  ::close(fd);
  return ok;
}

constexpr char kHex[] = "0123456789abcdef";

std::string ToHex(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  // High digit first: 0xa7 gives 10 and 7, so "a7". The unsigned char keeps bytes from 0x80 up
  // from becoming negative indexes.
  for (unsigned char c : bytes) out += kHex[c >> 4], out += kHex[c & 15];
  return out;
}

std::optional<std::string> FromHex(const std::string& hex) {
  if (hex.size() % 2) return std::nullopt;
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

bool IsUtf8(const std::string& s) {
  // The JSON library's strict dump throws on invalid UTF-8, so the attempt itself is the test.
  try {
    (void)Json(s).dump();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// One stored entry: {"int": 3}, {"float": 0.5}, {"float": "inf"}, {"string": "x"},
// or {"bytes": "ff00"} for a text that is not UTF-8.
std::optional<std::variant<int, float, std::string>> Decode(const SortedJson& v) {
  if (!v.is_object() || v.size() != 1) return std::nullopt;
  const auto only = v.begin();
  const std::string& type = only.key();
  const SortedJson& x = only.value();
  if (type == "int" && x.is_number_integer()) {
    const long long i = x.get<long long>();
    // An unsigned number past the long long range would wrap: 18446744073709551615 becomes -1 in
    // `i` and would pass the next check.
    if (x.is_number_unsigned() && x.get<unsigned long long>() > std::numeric_limits<int>::max()) return std::nullopt;
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
  }
  if (type == "float" && x.is_number()) {
    const double d = x.get<double>();
    // Refuses a number such as 1e39, which is beyond a float's largest value of about 3.4e38.
    // Written as a negation so that a NaN fails too.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
  }
  if (type == "float" && x.is_string()) {
    const std::string& name = x.get_ref<const std::string&>();
    if (name == "inf") return std::numeric_limits<float>::infinity();
    if (name == "-inf") return -std::numeric_limits<float>::infinity();
    if (name == "nan") return std::numeric_limits<float>::quiet_NaN();
    return std::nullopt;
  }
  if (type == "string" && x.is_string()) return x.get<std::string>();
  if (type == "bytes" && x.is_string()) {
    if (auto bytes = FromHex(x.get<std::string>())) return *bytes;
  }
  return std::nullopt;
}

}  // namespace

void PrefsStore::Read() {
  std::error_code ec;
  // symlink_status does not follow a link, so a link to nothing counts as present, fails to open
  // and is treated as unreadable, while a missing file is a plain first start.
  if (std::filesystem::symlink_status(file_, ec).type() == std::filesystem::file_type::not_found) return;
  std::string text, why;
  if (!ReadBounded(file_, text, why)) return KeepUnreadableFile(why);
  if (!JsonNestsWithin(text, kMostDepth)) return KeepUnreadableFile("it nests deeper than " + std::to_string(kMostDepth));
  std::vector<std::string> duplicates;
  const SortedJson j = ParseNotingDuplicates(text, duplicates);
  if (!j.is_object()) return KeepUnreadableFile("it is not a JSON object");
  for (const auto& key : duplicates)
    Log::Warning("Preferences file " + file_ + " holds the key \"" + key + "\" more than once; the last one is kept");
  SortedJson bad = SortedJson::object();
  std::string badKeys;
  for (const auto& [key, v] : j.items()) {
    if (auto value = Decode(v)) {
      values_.emplace_hint(values_.end(), key, std::move(*value));
    } else {
      bad[key] = v;
      badKeys += (badKeys.empty() ? "\"" : ", \"") + key + "\"";
    }
  }
  if (bad.empty()) return;
  std::string aside, error;
  if (AtomicFile::WriteAside(file_, "bad-entries", bad.dump(-1, ' ', false, SortedJson::error_handler_t::replace) + "\n",
                             aside, error)) {
    Log::Error("Preferences file " + file_ + ": cannot read the entries " + badKeys + "; kept them in " + aside +
               " and read the rest");
    dirty_ = true;  // drop them from the file now, so the next start does not keep them aside again
    // Runs only once the bad entries are on disk elsewhere, since this rewrite leaves them out of
    // the main file.
    Flush();
    return;
  }
  // Starts with a verb because both this log line and the one in Flush() put it after the file's
  // path. The decoded entries stay usable in memory.
  blocked_ = "holds the unreadable entries " + badKeys + ", which could not be kept aside (" + error + ")";
  Log::Error("Preferences file " + file_ + " " + blocked_ + "; read the rest and will not overwrite the file");
}

// Read() calls this before any entry is stored, so the map is empty on return. After a successful
// move blocked_ stays empty, and the next flush with changes writes a fresh file under the old
// name.
void PrefsStore::KeepUnreadableFile(const std::string& why) {
  std::string aside, error;
  if (AtomicFile::MoveAside(file_, "unreadable", aside, error)) {
    Log::Error("Preferences file " + file_ + " is unreadable; moved it to " + aside + " and started empty (" + why +
               ")");
    return;
  }
  blocked_ = "is unreadable (" + why + ") and could not be moved aside (" + error + ")";
  Log::Error("Preferences file " + file_ + " " + blocked_ + "; started empty and will not overwrite it");
}

std::string PrefsStore::Serialise() const {
  SortedJson j = SortedJson::object();
  for (const auto& [k, v] : values_) {
    if (auto* i = std::get_if<int>(&v)) {
      j[k] = {{"int", *i}};
    } else if (auto* f = std::get_if<float>(&v)) {
      // JSON has no number for infinity or NaN, so those are stored as names that Decode() turns
      // back.
      if (std::isfinite(*f)) j[k] = {{"float", *f}};
      else j[k] = {{"float", std::isnan(*f) ? "nan" : *f > 0 ? "inf" : "-inf"}};
    } else {
      const std::string& s = std::get<std::string>(v);
      if (IsUtf8(s)) j[k] = {{"string", s}};
      else j[k] = {{"bytes", ToHex(s)}};
    }
  }
  // Text values are valid UTF-8 or hex by now, so the replacement can only touch keys; without it
  // one bad key would make dump throw and stop the save.
  return j.dump(1, ' ', false, SortedJson::error_handler_t::replace) + "\n";
}

void PrefsStore::SetInt(std::string_view key, int value) {
  // Replaces a value of any type already under the key, and marks the store changed even when the
  // value is the same.
  values_[std::string(key)] = value;
  dirty_ = true;
}

void PrefsStore::SetFloat(std::string_view key, float value) {
  values_[std::string(key)] = value;
  dirty_ = true;
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
  dirty_ = true;
}

int PrefsStore::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // No conversion between types: a key set as a float gives the fallback here, as if it were
  // absent.
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

float PrefsStore::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return fallback;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(fallback);
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::DeleteKey(std::string_view key) {
  // An absent key leaves dirty_ alone, so deleting nothing causes no write.
  if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    dirty_ = true;
  }
}

void PrefsStore::DeleteAll() {
  values_.clear();
  dirty_ = true;
}

bool PrefsStore::CopyKey(std::string_view from, std::string_view to) {
  auto it = values_.find(from);
  if (it == values_.end()) return false;
  Value copy = it->second;
  values_[std::string(to)] = std::move(copy);
  dirty_ = true;
  return true;
}

bool PrefsStore::Flush() {
  // Comes before the blocked test, so an unchanged store reports success even when saving is
  // refused.
  if (!dirty_ || file_.empty()) return true;
  if (!blocked_.empty()) {
    if (!blockedReported_) Log::Error("Preferences not saved this run: the file " + file_ + " " + blocked_);
    blockedReported_ = true;
    return false;
  }
  std::string error, bytes;
  try {
    bytes = Serialise();
  } catch (const std::exception& e) {  // nothing that reaches the store may stop a save
    Log::Error(std::string("Cannot save preferences: ") + e.what());
    return false;
  }
  if (!AtomicFile::Write(file_, bytes, error, fault_)) {
    if (!error.empty()) Log::Error("Cannot save preferences: " + error);
    return false;
  }
  // Cleared only after the write succeeded, so a failed save is tried again on the next flush.
  dirty_ = false;
  PersistUserData();
  return true;
}

}  // namespace engine

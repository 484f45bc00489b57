/*
 * Replaces, moves and creates files so that a half-written one is not left under the target's
 * name. Write fills a temporary, flushes it and renames it over the target, while RemoveStaleTemps
 * clears temporaries whose process has gone. MoveAside and WriteAside share one naming scheme and
 * retry with a new name when theirs is taken. Names are built from the process id and one shared
 * counter, so threads and live processes do not collide.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {
bool Proceed(const AtomicFile::FaultHook& fault, AtomicFile::Stage stage, size_t written) {
  return !fault || fault(stage, written);
}

std::atomic<unsigned> g_counter{0};

// TempPathFor puts the process id right after this mark and RemoveStaleTemps reads it back from
// there, so the two must change together.
constexpr std::string_view kTempMark = ".tmp-";

// "<path>.<label>-<seconds>-<pid>-<n>": readable by date, unique by process and count.
std::string CandidateAside(const std::string& path, std::string_view label) {
  const auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
  return path + "." + std::string(label) + "-" + std::to_string(stamp) + "-" + std::to_string(::getpid()) + "-" +
         std::to_string(g_counter.fetch_add(1));
}

// rename() that refuses to replace an existing file.
int RenameNoReplace(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  // These two errors mean the kernel or file system lacks the flag, so the next method is tried.
  // Others are real answers, among them EEXIST, which makes MoveAside pick another name.
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // link() also fails when the name is taken, so it claims the name without replacing anything;
  // unlink() then drops the old one.
  if (::link(from, to) == 0) return ::unlink(from) == 0 ? 0 : -1;
  if (errno == EEXIST) return -1;
  // A file system without hard links: the name was free a moment ago.
  std::error_code ec;
  if (std::filesystem::exists(to, ec)) {
    // Set by hand so that MoveAside sees the same error as from the calls above and retries.
    errno = EEXIST;
    return -1;
  }
  return ::rename(from, to);
}

constexpr int kNameAttempts = 64;
}  // namespace

std::string AtomicFile::TempPathFor(const std::string& path) {
  return path + std::string(kTempMark) + std::to_string(::getpid()) + "-" + std::to_string(g_counter.fetch_add(1));
}

void AtomicFile::RemoveStaleTemps(const std::string& path) {
  const std::filesystem::path target(path);
  const std::string prefix = target.filename().string() + std::string(kTempMark);
  std::error_code ec;
  // A bare file name has an empty parent, which would not open as a folder.
  const auto dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    // Signal 0 sends nothing and only asks whether the process exists. "save.json.tmp-42-7" yields
    // 42; only ESRCH proves that it is gone, since a live process of another user gives EPERM. Our
    // own id is skipped because another thread may be in the middle of a write.
    const bool ownerGone = pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    if (ownerGone) std::filesystem::remove(it->path(), ec);
  }
}

bool AtomicFile::Write(const std::string& path, const std::string& bytes, std::string& error,
                       const FaultHook& fault) {
  const std::string temp = TempPathFor(path);
  // A stop by the hook leaves things as a crash would: the temporary stays where it is and `error`
  // is not set.
  if (!Proceed(fault, Stage::Open, 0)) return false;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  size_t written = 0;
  constexpr size_t kChunk = 4096;  // small chunks give the fault hook places to strike
  while (written < bytes.size()) {
    if (!Proceed(fault, Stage::Write, written)) {
      ::close(fd);
      return false;
    }
    const size_t n = std::min(kChunk, bytes.size() - written);
    const ssize_t r = ::write(fd, bytes.data() + written, n);
    if (r < 0) {
      if (errno == EINTR) continue;
      error = "cannot write " + temp + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    // write() may take fewer bytes than asked, so progress follows its result. With full writes,
    // 10000 bytes go out as 4096, 4096 and 1808.
    written += static_cast<size_t>(r);
  }
  if (!Proceed(fault, Stage::Sync, written)) {
    ::close(fd);
    return false;
  }
  // The data must reach the disk before the rename, or a crash could leave the target's name on a
  // file with missing contents.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    error = "cannot flush " + temp + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  if (!Proceed(fault, Stage::Rename, written)) return false;
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself lives in the folder, so that is flushed too. If the folder cannot be opened
  // the write still counts as done, as the new file is already in place.
  const std::string dir = std::filesystem::path(path).parent_path().string();
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool AtomicFile::MoveAside(const std::string& path, std::string_view label, std::string& aside, std::string& error) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = CandidateAside(path, label);
    // No check for a free name comes first: the rename itself finds out, and each new attempt
    // draws another counter value.
    if (RenameNoReplace(path.c_str(), candidate.c_str()) == 0) {
      aside = candidate;
      return true;
    }
    if (errno != EEXIST) {
      error = "cannot move " + path + " to " + candidate + ": " + std::strerror(errno);
      return false;
    }
  }
  error = "cannot find a free name beside " + path;
  return false;
}

bool AtomicFile::WriteAside(const std::string& path, std::string_view label, const std::string& bytes,
                            std::string& aside, std::string& error) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = CandidateAside(path, label);
    // O_EXCL makes creating the file and claiming its name one step, so an existing file is never
    // opened.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = "cannot create " + candidate + ": " + std::strerror(errno);
      return false;
    }
    size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t r = ::write(fd, bytes.data() + written, bytes.size() - written);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) break;
      written += static_cast<size_t>(r);
    }
    const bool ok = written == bytes.size() && ::fsync(fd) == 0;
    // close() stands first in the condition so that it also runs after a failed write or flush.
    if (::close(fd) != 0 || !ok) {
      error = "cannot write " + candidate + ": " + std::strerror(errno);
      ::unlink(candidate.c_str());
      return false;
    }
    aside = candidate;
    return true;
  }
  error = "cannot find a free name beside " + path;
  return false;
}

}  // namespace engine

#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {
bool Proceed(const AtomicFile::FaultHook& fault, AtomicFile::Stage stage, size_t written) {
  return !fault || fault(stage, written);
}
}  // namespace

bool AtomicFile::Write(const std::string& path, const std::string& bytes, std::string& error,
                       const FaultHook& fault) {
  const std::string temp = TempPathFor(path);
  if (!Proceed(fault, Stage::Open, 0)) return false;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
    written += static_cast<size_t>(r);
  }
  if (!Proceed(fault, Stage::Sync, written)) {
    ::close(fd);
    return false;
  }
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
  const std::string dir = std::filesystem::path(path).parent_path().string();
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace engine

#include "engine/platform/SaveFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/platform/AtomicFile.h"

namespace engine {

std::string SaveFolderProblem(const std::string& folder) {
  // Named like a save's own temporary, so a crash mid-probe is swept up with those.
  const std::string probe = AtomicFile::TempPathFor(folder + "/prefs.json");
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot create a file in " + folder + " (" + std::strerror(errno) + ")";
  // About one save's worth: a full disk often still takes an empty file.
  const std::vector<char> bytes(4096, ' ');
  std::string problem;
  size_t done = 0;
  while (done < bytes.size() && problem.empty()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR) problem = std::string("cannot write in ") + folder + " (" + std::strerror(errno) + ")";
  }
  if (problem.empty() && ::fsync(fd) != 0 && errno != EINVAL)
    problem = std::string("cannot flush a file in ") + folder + " (" + std::strerror(errno) + ")";
  if (::close(fd) != 0 && problem.empty())
    problem = std::string("cannot close a file in ") + folder + " (" + std::strerror(errno) + ")";
  ::unlink(probe.c_str());
  return problem;
}

std::string SaveFolderProblem() {
  const Engine* engine = Engine::Current();
  return engine ? SaveFolderProblem(engine->DataDir()) : std::string();
}

}  // namespace engine

#include "engine/platform/SaveFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"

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

std::string UserDataFolder(const std::string& product) {
  std::string name = product;
  if (name.empty()) {
    Log::Warning("No product name names the data folder; using \"Game\"");
    name = "Game";
  }
  if (char* path = SDL_GetPrefPath(name.c_str(), name.c_str())) {
    std::string dir = path;
    SDL_free(path);
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir;
  }
  std::string local = "." + name;
  for (char& c : local) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return local;
}

}  // namespace engine

#include "engine/platform/SaveFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

// The desktop works its folder out by the XDG rules itself; elsewhere SDL knows the platform's.
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#define FLUME_XDG_DATA_FOLDER 1
#else
#define FLUME_XDG_DATA_FOLDER 0
#include <SDL2/SDL.h>
#endif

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

namespace {
#if FLUME_XDG_DATA_FOLDER
// $XDG_DATA_HOME/<name>/<name>, else ~/.local/share/<name>/<name>, made private to
// the user as SDL makes it. Not asked of SDL here: a program that keeps a save but
// never opens a window (a benchmark, a generator) then does not load SDL at start.
std::optional<std::string> PlatformDataFolder(const std::string& name) {
  std::string dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) dir = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) dir = std::string(home) + "/.local/share";
  else return std::nullopt;
  dir += "/" + name + "/" + name;
  // Every missing folder on the way, as on a first run in a fresh home.
  for (size_t slash = dir.find('/', 1); ; slash = dir.find('/', slash + 1)) {
    const std::string part = dir.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    if (slash == std::string::npos) break;
  }
  return dir;
}
#else
std::optional<std::string> PlatformDataFolder(const std::string& name) {
  char* path = SDL_GetPrefPath(name.c_str(), name.c_str());
  if (!path) return std::nullopt;
  std::string dir = path;
  SDL_free(path);
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  return dir;
}
#endif
}  // namespace

std::string UserDataFolder(const std::string& product) {
  std::string name = product;
  if (name.empty()) {
    Log::Warning("No product name names the data folder; using \"Game\"");
    name = "Game";
  }
  if (std::optional<std::string> dir = PlatformDataFolder(name)) return *dir;
  std::string local = "." + name;
  for (char& c : local) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return local;
}

}  // namespace engine

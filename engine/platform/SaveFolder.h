#pragma once
// Whether the user data folder can take a save at all: a small file is written
// there, flushed to disk and removed. A folder that is a file, one that is
// read-only or one on a full disk fails here, before a race's progress is lost to it.
// The folder itself is the platform's, named after the product the game gives.

#include <string>

namespace engine {

/// Empty when a file can be written and flushed in `folder`; else what went wrong.
std::string SaveFolderProblem(const std::string& folder);
/// The platform's user data folder for `product` (its name on disk, no spaces
/// needed), without the trailing slash; "./.<product>" where the platform has none.
std::string UserDataFolder(const std::string& product);

}  // namespace engine

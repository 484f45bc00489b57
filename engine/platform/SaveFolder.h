#pragma once
// Whether the user data folder can take a save at all: a small file is written
// there, flushed to disk and removed. A folder that is a file, one that is
// read-only or one on a full disk fails here, before a race's progress is lost to it.

#include <string>

namespace engine {

/// Empty when a file can be written and flushed in `folder`; else what went wrong.
std::string SaveFolderProblem(const std::string& folder);
/// The same for the running engine's data folder (empty with no engine).
std::string SaveFolderProblem();

}  // namespace engine

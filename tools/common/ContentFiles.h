#pragma once
// The command line every content generator shares:
//   <tool> [--out DIR] [--check]
// writes each generated file under DIR (the resource store by default), or with
// --check compares them with what is there and fails on any difference, so CI
// proves the committed content is what the generator writes.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace content {

inline int WriteOrCheck(const char* tool, int argc, char** argv, const std::map<std::string, std::string>& files) {
  namespace fs = std::filesystem;
  std::string out = "resources";
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--check") {
      check = true;
    } else {
      std::fprintf(stderr, "usage: %s [--out DIR] [--check]\n", tool);
      return 2;
    }
  }
  int differences = 0;
  for (const auto& [path, text] : files) {
    const fs::path file = fs::path(out) / path;
    if (check) {
      std::ifstream in(file, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      if (!in || ss.str() != text) {
        std::fprintf(stderr, "%s: %s differs from what the generator writes\n", tool, file.string().c_str());
        ++differences;
      }
      continue;
    }
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  if (check) {
    if (differences)
      std::fprintf(stderr, "%s: %d file(s) differ; run build/release/%s to regenerate\n", tool, differences, tool);
    else
      std::printf("%s: %zu files match\n", tool, files.size());
    return differences ? 1 : 0;
  }
  std::printf("%s: wrote %zu files under %s\n", tool, files.size(), out.c_str());
  return 0;
}

}  // namespace content

#pragma once
// The command line: the engine's flags plus the ones an application adds.
// Bad flags give a message and the usage text; the caller exits with status 2.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/loop/EngineConfig.h"

namespace engine {

struct FlagSpec {
  std::string name;   // "--races"
  std::string value;  // value placeholder ("N"); empty for a switch
  std::string help;
};

struct CommandLine {
  enum class Outcome { Run, Help, Version, Error };
  Outcome outcome = Outcome::Run;
  std::string error;
  EngineConfig config;
  std::map<std::string, std::string> extra;  // application flags: name -> value ("" for switches)

  bool Has(const std::string& flag) const { return extra.count(flag) != 0; }
  std::string Value(const std::string& flag, const std::string& fallback = {}) const;

  static CommandLine Parse(const std::vector<std::string>& args, const std::vector<FlagSpec>& appFlags);
  static std::string Usage(const std::string& program, const std::vector<FlagSpec>& appFlags);
};

}  // namespace engine

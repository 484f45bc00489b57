#pragma once
// How generated content is written: pretty JSON, but with short arrays and
// small objects on one line, for readable diffs and small files.

#include <string>

#include "engine/platform/Json.h"

namespace content {

inline void WriteJson(const engine::Json& j, int indent, std::string& out) {
  const bool small = j.dump().size() <= 100;
  if (small || (!j.is_object() && !j.is_array())) {
    std::string one = j.dump();
    // nlohmann writes compact JSON without spaces; add them after separators for readability.
    std::string spaced;
    bool inString = false;
    for (size_t i = 0; i < one.size(); ++i) {
      const char c = one[i];
      spaced += c;
      if (c == '"' && (i == 0 || one[i - 1] != '\\')) inString = !inString;
      if (!inString && (c == ',' || c == ':')) spaced += ' ';
    }
    out += spaced;
    return;
  }
  const std::string pad(static_cast<size_t>(indent + 1), ' ');
  const bool object = j.is_object();
  out += object ? "{\n" : "[\n";
  size_t i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i) {
    out += pad;
    if (object) out += engine::Json(it.key()).dump() + ": ";
    WriteJson(it.value(), indent + 1, out);
    out += i + 1 < j.size() ? ",\n" : "\n";
  }
  out += std::string(static_cast<size_t>(indent), ' ') + (object ? "}" : "]");
}

/// The whole file's text, with a final newline.
inline std::string JsonText(const engine::Json& j) {
  std::string out;
  WriteJson(j, 0, out);
  return out + "\n";
}

}  // namespace content

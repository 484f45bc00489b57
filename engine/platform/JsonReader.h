#pragma once
// A fast reader for JSON texts, for the level templates: a level is a few
// hundred kilobytes that must parse inside a frame. It accepts exactly the
// texts the JSON library's own parser accepts and builds the same value (the
// same member order, number kinds and last-wins duplicate keys), several times
// faster: it reads straight from the text, without a character-by-character
// token buffer. Safe for any input: nesting is walked without recursion.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/JsonFwd.h"

namespace engine {

/// Parses `text` into `out`. False (and `out` unspecified) when it is not JSON.
bool ReadJson(std::string_view text, Json& out);

/// A reader's place in a JSON text, for readers that decode a document's outer
/// structure as they go (member by member) and read the values inside whole, by
/// ReadJson's rules. Each call skips white space first; every call after one
/// that failed may fail too. A broken byte-order mark fails them all.
class JsonCursor {
 public:
  explicit JsonCursor(std::string_view text);
  ~JsonCursor();
  JsonCursor(const JsonCursor&) = delete;
  JsonCursor& operator=(const JsonCursor&) = delete;

  /// Consumes `c` (a bracket, brace, comma or colon) when it comes next.
  bool Take(char c);
  /// A string, unescaped into `out` (appended to it).
  bool String(std::string& out);
  /// Any value, whole; `depth` is how deep its arrays and objects nest (0 for a scalar).
  bool Value(Json& out, size_t& depth);
  /// Nothing but white space is left (or a NUL byte, where ReadJson stops too).
  bool AtEnd();
  /// The names that references ({"ref": name}: an object whose one member is
  /// "ref", a string) inside the values read so far give, in text order, so that
  /// a template need not walk its values again to check them. The caller may take them.
  std::vector<std::string>& Refs();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool fine_ = true;
};

}  // namespace engine

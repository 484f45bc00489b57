/*
 * Checks and parses JSON texts. The depth check is one scan that builds nothing, and the parse
 * does not call it, so a caller that wants the limit runs it first. The parse sends the library's
 * SAX events through a wrapper that notes repeated keys and passes each event on to the library's
 * own builder, which fills the root.
 */
#include "engine/platform/JsonLimits.h"

#include <unordered_set>

#include "engine/platform/Json.h"

namespace engine {

bool JsonNestsWithin(std::string_view text, size_t limit) {
  size_t depth = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (inString) {
      // The character after a backslash is skipped whatever it is, so an escaped quote does not
      // end the string and a bracket after it still counts as text.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A closing bracket with nothing open is ignored, since the unsigned depth would wrap below
      // zero. Kinds are not matched: "[}" comes back to depth 0.
      --depth;
    }
  }
  return true;
}

namespace {

// The library's own tree builder, with the keys of each open object noted on
// the way. Its callback-taking parser would do, but rescans a parent object at
// every child's end: quadratic in the number of members.
class DuplicateNoter {
 public:
  using Builder = nlohmann::detail::json_sax_dom_parser<SortedJson>;
  // The false stops the builder from throwing: an error makes its handler return false, which ends
  // the parse.
  DuplicateNoter(SortedJson& root, std::vector<std::string>& duplicates) : build_(root, false), duplicates_(duplicates) {}

  bool null() { return build_.null(); }
  bool boolean(bool v) { return build_.boolean(v); }
  bool number_integer(SortedJson::number_integer_t v) { return build_.number_integer(v); }
  bool number_unsigned(SortedJson::number_unsigned_t v) { return build_.number_unsigned(v); }
  bool number_float(SortedJson::number_float_t v, const std::string& s) { return build_.number_float(v, s); }
  bool string(std::string& v) { return build_.string(v); }
  bool binary(SortedJson::binary_t& v) { return build_.binary(v); }
  bool start_object(std::size_t n) {
    open_.emplace_back();
    return build_.start_object(n);
  }
  bool key(std::string& k) {
    // Each open object has its own set, so {"a": {"a": 1}} notes nothing. A key held three times
    // is noted twice.
    if (!open_.empty() && !open_.back().insert(k).second) duplicates_.push_back(k);
    return build_.key(k);
  }
  bool end_object() {
    if (!open_.empty()) open_.pop_back();
    return build_.end_object();
  }
  bool start_array(std::size_t n) { return build_.start_array(n); }
  bool end_array() { return build_.end_array(); }
  template <class Exception>
  bool parse_error(std::size_t at, const std::string& token, const Exception& e) {
    return build_.parse_error(at, token, e);
  }

 private:
  Builder build_;
  std::vector<std::string>& duplicates_;
  std::vector<std::unordered_set<std::string>> open_;  // the keys seen in each object being read
};

}  // namespace

SortedJson ParseNotingDuplicates(std::string_view text, std::vector<std::string>& duplicates) {
  SortedJson root;
  DuplicateNoter noter(root, duplicates);
  // The last argument makes text after the value an error. A failed parse can leave a half-built
  // root, so a fresh discarded value is returned instead; duplicates noted up to then stay in the
  // caller's list.
  if (!SortedJson::sax_parse(text.begin(), text.end(), &noter, SortedJson::input_format_t::json, true) ||
      root.is_discarded())
    return SortedJson(SortedJson::value_t::discarded);
  return root;
}

}  // namespace engine

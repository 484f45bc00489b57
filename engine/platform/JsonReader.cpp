#include "engine/platform/JsonReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace engine {

namespace {

// Bytes a string holds as they are: printable ASCII but the quote and the backslash.
constexpr auto kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool Read(Json& out) {
    size_t depth = 0;
    if (!SkipMark() || !Value(out, depth)) return false;
    SkipSpace();
    return AtEnd();
  }

  // A byte-order mark may open the text.
  bool SkipMark() {
    if (p_ != end_ && Byte() == 0xEF) {
      if (end_ - p_ < 3 || static_cast<unsigned char>(p_[1]) != 0xBB || static_cast<unsigned char>(p_[2]) != 0xBF)
        return false;
      p_ += 3;
    }
    return true;
  }

  // One whole value after white space; `depth` is how deep its containers nest (0 for a scalar).
  bool Value(Json& out, size_t& depth) {
    // Without recursion: `open` holds the containers being read, innermost last;
    // their items wait in `items_` (and members' names in `keys_`) until the
    // container closes and is built at its final size in one go. All three are
    // the reader's, kept from value to value: a template reads thousands.
    std::vector<Open>& open = open_;
    open.clear();
    Json value;
    depth = 0;
    for (;;) {
      SkipSpace();
      if (p_ == end_) return false;
      if (*p_ == '{' || *p_ == '[') {
        const bool object = *p_++ == '{';
        SkipSpace();
        if (p_ != end_ && *p_ == (object ? '}' : ']')) {
          ++p_;
          value = Json(object ? Json::value_t::object : Json::value_t::array);
          depth = std::max(depth, open.size() + 1);
        } else {
          open.push_back({object, items_.size(), keys_.size()});
          depth = std::max(depth, open.size());
          if (object && !Key()) return false;
          continue;  // on to its first item
        }
      } else if (!Scalar(value)) {
        return false;
      }
      // `value` is whole: it joins its container, and the containers it closes join theirs.
      for (;;) {
        if (open.empty()) {
          out = std::move(value);
          return true;
        }
        items_.push_back(std::move(value));
        SkipSpace();
        if (AtEnd()) return false;
        const char c = *p_++;
        const Open& innermost = open.back();
        if (c == ',') {
          if (innermost.object && !Key()) return false;
          break;
        }
        if (c != (innermost.object ? '}' : ']')) return false;
        value = Close(innermost);
        open.pop_back();
      }
    }
  }

  // After white space: consumes `c` when it comes next.
  bool Take(char c) {
    SkipSpace();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  // After white space: a string, unescaped into `out`.
  bool StringAfterSpace(std::string& out) {
    SkipSpace();
    return p_ != end_ && *p_ == '"' && String(out);
  }

  // After white space: the end of the text, or a NUL byte (where the library's parser stops).
  bool EndAfterSpace() {
    SkipSpace();
    return AtEnd();
  }

 private:
  struct Open {
    bool object;
    size_t firstItem, firstKey;
  };

  // The container whose items are the last ones read, built at its size.
  Json Close(const Open& c) {
    const auto first = items_.begin() + static_cast<std::ptrdiff_t>(c.firstItem);
    if (!c.object) {
      Json array(Json::value_t::array);
      array.get_ptr<Json::array_t*>()->assign(std::make_move_iterator(first), std::make_move_iterator(items_.end()));
      items_.erase(first, items_.end());
      return array;
    }
    Json object(Json::value_t::object);
    auto& members = *object.get_ptr<Json::object_t*>();
    members.reserve(items_.size() - c.firstItem);
    for (size_t i = c.firstItem, k = c.firstKey; i < items_.size(); ++i, ++k) {
      auto same = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == keys_[k]; });
      if (same != members.end()) {
        same->second = std::move(items_[i]);  // a repeated name keeps its first place and takes the last value
      } else {
        members.emplace_back(std::move(keys_[k]), std::move(items_[i]));
      }
    }
    items_.erase(first, items_.end());
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(c.firstKey), keys_.end());
    if (refs_ && members.size() == 1 && members.front().first == "ref" && members.front().second.is_string())
      refs_->push_back(members.front().second.get_ref<const std::string&>());
    return object;
  }

  // A member's name and its colon.
  bool Key() {
    SkipSpace();
    if (p_ == end_ || *p_ != '"') return false;
    keys_.emplace_back();
    if (!String(keys_.back())) return false;
    SkipSpace();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    return true;
  }

  unsigned char Byte() const { return static_cast<unsigned char>(*p_); }
  // The library's parser stops at a NUL byte as at the end of the text.
  bool AtEnd() const { return p_ == end_ || *p_ == '\0'; }

  void SkipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  // A string, number, true, false or null.
  bool Scalar(Json& out) {
    switch (*p_) {
      case '"': {
        std::string s;
        if (!String(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't': return Word("true", Json(true), out);
      case 'f': return Word("false", Json(false), out);
      case 'n': return Word("null", Json(nullptr), out);
      default: return Number(out);
    }
  }

  bool Word(std::string_view word, Json value, Json& out) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    out = std::move(value);
    return true;
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)? ; an integer that no
  // 64-bit type holds becomes a floating-point number, one beyond a double's
  // range is refused.
  bool Number(Json& out) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !IsDigit(*p_)) return false;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && IsDigit(*p_)) ++p_;
    }
    bool integer = true;
    if (p_ != end_ && *p_ == '.') {
      integer = false;
      ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return false;
      while (p_ != end_ && IsDigit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return false;
      while (p_ != end_ && IsDigit(*p_)) ++p_;
    }
    if (integer) {
      if (negative) {
        Json::number_integer_t v = 0;
        if (std::from_chars(start, p_, v).ec == std::errc()) {
          out = v;
          return true;
        }
      } else {
        Json::number_unsigned_t v = 0;
        if (std::from_chars(start, p_, v).ec == std::errc()) {
          out = v;
          return true;
        }
      }
    }
    double v = 0;
#if defined(__cpp_lib_to_chars)
    const auto [end, ec] = std::from_chars(start, p_, v);
    const bool read = ec == std::errc() && end == p_;
#else
    const bool read = false;  // libc++ before 14 (the browser build's) reads only integers this way
#endif
    if (!read) {
      // Out of range (or not read above): the C library rounds a tiny number to zero or a subnormal as
      // the library's parser does; a huge one comes back infinite and is refused.
      const std::string digits(start, p_);
      v = std::strtod(digits.c_str(), nullptr);
    }
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Four hex digits after "\u", or -1.
  int CodeUnit() {
    if (end_ - p_ < 4) return -1;
    int v = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = Hex(p_[i]);
      if (h < 0) return -1;
      v = v * 16 + h;
    }
    p_ += 4;
    return v;
  }

  static void AppendUtf8(unsigned cp, std::string& out) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Bytes after a lead byte that complete one well-formed UTF-8 character: the
  // first continuation byte's range depends on the lead (no overlong forms, no
  // surrogates, nothing past U+10FFFF).
  bool Utf8Tail(unsigned char lead) {
    int more = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead == 0xE0) {
      more = 2, low = 0xA0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
      more = 2;
    } else if (lead == 0xED) {
      more = 2, high = 0x9F;
    } else if (lead == 0xF0) {
      more = 3, low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
      more = 3;
    } else if (lead == 0xF4) {
      more = 3, high = 0x8F;
    } else {
      return false;
    }
    for (int i = 0; i < more; ++i, low = 0x80, high = 0xBF) {
      if (p_ == end_) return false;
      const unsigned char b = Byte();
      if (b < low || b > high) return false;
      ++p_;
    }
    return true;
  }

  // A string from its opening quote, unescaped into `out`.
  bool String(std::string& out) {
    ++p_;
    for (;;) {
      const char* run = p_;
      while (p_ != end_ && kPlain[Byte()]) ++p_;
      out.append(run, p_);
      if (p_ == end_) return false;
      const unsigned char c = Byte();
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;  // control characters must be escaped
      if (c >= 0x80) {
        const char* lead = p_++;
        if (!Utf8Tail(c)) return false;
        out.append(lead, p_);
        continue;
      }
      // A backslash.
      if (++p_ == end_) return false;
      const char e = *p_++;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          const int unit = CodeUnit();
          if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
          unsigned cp = static_cast<unsigned>(unit);
          if (unit >= 0xD800 && unit <= 0xDBFF) {  // a high surrogate needs its low half next
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            const int low = CodeUnit();
            if (low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<unsigned>(low) - 0xDC00);
          }
          AppendUtf8(cp, out);
          break;
        }
        default: return false;
      }
    }
  }

  const char* p_;
  const char* end_;
  std::vector<Json> items_;
  std::vector<std::string> keys_;
  std::vector<Open> open_;

 protected:
  std::vector<std::string>* refs_ = nullptr;  // where the references read go, when someone asked
};

}  // namespace

bool ReadJson(std::string_view text, Json& out) {
  Reader reader(text);
  return reader.Read(out);
}

struct JsonCursor::Impl : Reader {
  explicit Impl(std::string_view text) : Reader(text) { refs_ = &refs; }
  std::vector<std::string> refs;
};

JsonCursor::JsonCursor(std::string_view text) : impl_(std::make_unique<Impl>(text)) { fine_ = impl_->SkipMark(); }
JsonCursor::~JsonCursor() = default;
bool JsonCursor::Take(char c) { return fine_ && impl_->Take(c); }
bool JsonCursor::String(std::string& out) { return fine_ && impl_->StringAfterSpace(out); }
bool JsonCursor::Value(Json& out, size_t& depth) { return fine_ && impl_->Value(out, depth); }
bool JsonCursor::AtEnd() { return fine_ && impl_->EndAfterSpace(); }
std::vector<std::string>& JsonCursor::Refs() { return impl_->refs; }

}  // namespace engine

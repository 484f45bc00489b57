#include "engine/ui/Utf8.h"

namespace engine {

namespace {
// Length of the sequence starting at `i`, and its code point; 1 and U+FFFD when malformed.
size_t Next(std::string_view s, size_t i, uint32_t& cp) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) {
    cp = 0xFFFD;
    return 1;
  }
  cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c >> 6) != 0x2) {
      cp = 0xFFFD;
      return 1;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  return n;
}
}  // namespace

void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
  out.clear();
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    i += Next(text, i, cp);
    out.push_back(cp);
  }
}

size_t Utf8Length(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    uint32_t cp = 0;
    i += Next(text, i, cp);
  }
  return count;
}

void Utf8Truncate(std::string& text, size_t count) {
  size_t i = 0;
  for (size_t n = 0; i < text.size() && n < count; ++n) {
    uint32_t cp = 0;
    i += Next(text, i, cp);
  }
  text.resize(i);
}

void Utf8PopBack(std::string& text) {
  if (text.empty()) return;
  size_t i = text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) >> 6) == 0x2) --i;
  uint32_t cp = 0;
  // A lone continuation byte or a broken tail goes one byte at a time.
  if (Next(text, i, cp) != text.size() - i) i = text.size() - 1;
  text.resize(i);
}

}  // namespace engine

#pragma once
// UTF-8 helpers for texts and the input field. Malformed bytes read as U+FFFD.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Appends the code points of `text` to `out` (cleared first).
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);
/// Number of code points.
size_t Utf8Length(std::string_view text);
/// Cuts `text` after `count` code points.
void Utf8Truncate(std::string& text, size_t count);
/// Removes the last code point.
void Utf8PopBack(std::string& text);

}  // namespace engine

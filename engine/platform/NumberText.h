#pragma once
// Numbers as text and back, the same on every platform: the shortest text
// that reads back as the same value (as std::to_chars writes it), and strict
// whole-string parsing (as std::from_chars reads it: no spaces, no '+', no hex).
// Some standard libraries (the browser build's) lack the floating-point
// <charconv> overloads; these work everywhere.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Shortest round-trip text: "0.1", "1e+20", "-0", "inf", "nan".
std::string ShortestText(double value);
std::string ShortestText(float value);

/// The number the whole of `text` spells, or nullopt ("", " 1", "+1", "1x", "0x10").
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

namespace number_text_detail {
/// The printf-based writer, used where <charconv> has no floating-point overloads;
/// exposed so tests hold it to std::to_chars where both exist.
std::string PortableShortest(double value, bool isFloat);
std::optional<double> PortableParse(std::string_view text, bool isFloat);
}  // namespace number_text_detail

}  // namespace engine

/*
 * Writes floating-point numbers as their shortest round-trip text and reads whole strings back, by
 * one of two routes chosen at compile time. With libc++ before 14 the public functions call the
 * portable pair, built on snprintf and strtod; elsewhere they wrap std::to_chars and
 * std::from_chars. The portable writer raises the precision until the text reads back equal, then
 * lays those digits out in fixed and scientific form and keeps one.
 */
#include "engine/platform/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace number_text_detail {

namespace {
// A float is read with strtof so that the decimal is rounded once, straight to float; going
// through double could round twice.
bool RoundTrips(const char* text, double value, bool isFloat) {
  if (isFloat) return std::strtof(text, nullptr) == static_cast<float>(value);
  return std::strtod(text, nullptr) == value;
}

// "d.ddde±XX" with `digits` significant digits -> digits without the point, and the exponent.
void SplitScientific(const char* sci, std::string& digits, int& exponent) {
  // "1.50e+02" gives the digits "15" and the exponent 2.
  digits.clear();
  const char* p = sci;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// An integer too long for its shortest digits is written out exactly, as
// std::to_chars does ("1234567890123456768", not "...800").
std::string FixedForm(const std::string& digits, int exponent, double magnitude) {
  // The first digit stands for 10^exponent. "15" with -3 becomes "0.0015", two zeros being added;
  // "1234" with 2 becomes "123.4".
  const int n = static_cast<int>(digits.size());
  if (exponent < 0) return "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  if (exponent + 1 == n) return digits;
  if (exponent + 1 > n) {
    // The largest double has 309 digits before the point, so the buffer holds any finite value and
    // its NUL.
    char exact[320];
    std::snprintf(exact, sizeof exact, "%.0f", magnitude);
    return exact;
  }
  return digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
}

// A lone digit gets no point, and the exponent has at least two digits: "1e+20", "1.5e-07".
std::string ScientificForm(const std::string& digits, int exponent) {
  std::string out = digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  return out + tail;
}
}  // namespace

std::string PortableShortest(double value, bool isFloat) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // signbit rather than a comparison, because -0.0 < 0 is false and the sign of negative zero
  // would be lost.
  const std::string sign = std::signbit(value) ? "-" : "";
  if (value == 0) return sign + "0";
  // The correctly rounded n-digit text is the closest of its length, so the first
  // length that reads back is the shortest round trip.
  char sci[40];
  // 9 significant digits identify any float and 17 any double, so the last text tried reads back
  // even if no shorter one does.
  const int maxDigits = isFloat ? 9 : 17;
  for (int n = 1; n <= maxDigits; ++n) {
    // The precision counts digits after the point, hence n - 1. For 0.1 the first try, "1e-01",
    // already reads back.
    std::snprintf(sci, sizeof sci, "%.*e", n - 1, std::fabs(value));
    if (RoundTrips(sci, std::fabs(value), isFloat)) break;
  }
  std::string digits;
  int exponent = 0;
  SplitScientific(sci, digits, exponent);
  // Like std::to_chars without a format: the shorter form, plain on a tie.
  const std::string fixed = FixedForm(digits, exponent, std::fabs(value));
  const std::string scientific = ScientificForm(digits, exponent);
  // 100000 becomes "1e+05", five characters against six; 10000 ties at five and stays plain.
  return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

std::optional<double> PortableParse(std::string_view text, bool isFloat) {
  if (text.empty() || text.size() > 400) return std::nullopt;
  // The C functions need a closing NUL, which a string_view does not promise.
  const std::string s(text);
  const char* body = s.c_str() + (s[0] == '-' ? 1 : 0);
  // strtod would skip leading spaces and accept a plus sign, so the first character after an
  // optional minus is checked here. The letters i and n let "inf" and "nan" through.
  const unsigned char first = static_cast<unsigned char>(*body);
  const bool digitOrPoint = (first >= '0' && first <= '9') || first == '.';
  const bool word = first == 'i' || first == 'I' || first == 'n' || first == 'N';
  if (!digitOrPoint && !word) return std::nullopt;
  if (body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) return std::nullopt;
  char* end = nullptr;
  // A successful call leaves errno as it was, so an old ERANGE would otherwise be taken for this
  // one's.
  errno = 0;
  const double value = isFloat ? static_cast<double>(std::strtof(s.c_str(), &end)) : std::strtod(s.c_str(), &end);
  // Parsing must reach the last byte: "1x" stops after the 1 and is refused.
  if (end != s.c_str() + s.size()) return std::nullopt;
  // from_chars reports out of range for overflow and for underflow to zero alike.
  if (errno == ERANGE && (std::isinf(value) || value == 0)) return std::nullopt;
  // A subnormal result may set ERANGE too, but it is neither infinite nor zero, so it is kept.
  return value;
}

}  // namespace number_text_detail

// libc++ before 14 (the browser build's) has only the integer overloads.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define FLUME_PORTABLE_NUMBERS 1
#endif

#ifdef FLUME_PORTABLE_NUMBERS
std::string ShortestText(double value) { return number_text_detail::PortableShortest(value, false); }
std::string ShortestText(float value) { return number_text_detail::PortableShortest(value, true); }
std::optional<double> ParseDouble(std::string_view text) { return number_text_detail::PortableParse(text, false); }
std::optional<float> ParseFloat(std::string_view text) {
  const auto v = number_text_detail::PortableParse(text, true);
  // The value was already rounded by strtof, so narrowing it back to float changes nothing.
  return v ? std::optional<float>(static_cast<float>(*v)) : std::nullopt;
}
#else
namespace {
template <class T>
std::string Write(T value) {
  // The shortest text of a double takes at most 24 characters, so the buffer is ample.
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}
template <class T>
std::optional<T> Read(std::string_view text) {
  T value{};
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(text.data(), last, value);
  // from_chars succeeds on a valid prefix, so the end has to be compared as well.
  if (ec != std::errc() || end != last || text.empty()) return std::nullopt;
  return value;
}
}  // namespace
std::string ShortestText(double value) { return Write(value); }
std::string ShortestText(float value) { return Write(value); }
std::optional<double> ParseDouble(std::string_view text) { return Read<double>(text); }
std::optional<float> ParseFloat(std::string_view text) { return Read<float>(text); }
#endif

}  // namespace engine

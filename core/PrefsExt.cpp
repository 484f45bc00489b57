/*
 * Stores bools and doubles through the preferences calls for ints and strings, which makes
 * DoubleToString and StringToDouble the format that stored doubles depend on: a change to one
 * needs the matching change in the other.
 */
#include "core/PrefsExt.h"

#include <cmath>

#include "engine/platform/Log.h"
#include "engine/platform/NumberText.h"
#include "engine/platform/Prefs.h"

void PrefsExt::SetBool(std::string_view name, bool booleanValue) { engine::Prefs::SetInt(name, booleanValue ? 1 : 0); }

bool PrefsExt::GetBool(std::string_view name) { return engine::Prefs::GetInt(name, 0) == 1; }

bool PrefsExt::GetBool(std::string_view name, bool defaultValue) {
  // HasKey tells a stored 0 from a missing key, so a default of true does not override a saved
  // false.
  if (!engine::Prefs::HasKey(name)) return defaultValue;
  return engine::Prefs::GetInt(name, 0) == 1;
}

void PrefsExt::SetDouble(std::string_view key, double value) { engine::Prefs::SetString(key, DoubleToString(value)); }

double PrefsExt::GetDouble(std::string_view key, double defaultValue) {
  // The default takes the same trip through text, so both cases come out of StringToDouble.
  const std::string text =
      engine::Prefs::HasKey(key) ? engine::Prefs::GetString(key, "") : DoubleToString(defaultValue);
  return StringToDouble(text);
}

double PrefsExt::GetDouble(std::string_view key) { return GetDouble(key, 0); }

std::string PrefsExt::DoubleToString(double target) {
  if (std::isnan(target)) return "NaN";
  if (std::isinf(target)) return target > 0 ? "Infinity" : "-Infinity";
  return engine::ShortestText(target);  // shortest round trip
}

double PrefsExt::StringToDouble(std::string_view target) {
  if (target.empty()) return 0;
  if (target == "NaN") return std::nan("");
  if (target == "Infinity") return INFINITY;
  if (target == "-Infinity") return -INFINITY;
  // A leading plus is cut before parsing, so "+2.5" is parsed as "2.5".
  const auto value = engine::ParseDouble(target.front() == '+' ? target.substr(1) : target);
  if (!value) {
    engine::Log::Warning("Stored number \"" + std::string(target) + "\" is not a number; reading 0");
    return 0;
  }
  return *value;
}

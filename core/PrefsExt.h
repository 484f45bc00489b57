#pragma once
// Bools and doubles over the preferences store: bools as the ints 1 and 0,
// doubles as their shortest round-trip text. Numbers are always written and
// read with '.' as the decimal point, whatever the device's locale, so a value
// always reads back as written.

#include <string>
#include <string_view>

#include "engine/scene/Component.h"

class PrefsExt : public engine::Component {
 public:
  static void SetBool(std::string_view name, bool booleanValue);
  /// True exactly when the int stored under `name` is 1; absent reads false.
  static bool GetBool(std::string_view name);
  static bool GetBool(std::string_view name, bool defaultValue);

  static void SetDouble(std::string_view key, double value);
  static double GetDouble(std::string_view key, double defaultValue);
  static double GetDouble(std::string_view key);

  static std::string DoubleToString(double target);
  /// 0 for an empty text (and, with one warning, for a text that is not a number).
  static double StringToDouble(std::string_view target);
};

#pragma once
// Small static helpers: a debug log gate and bool preferences.
// Log and LogWarning write only while isDebugBuild is on (it is, from the
// start of every engine, and nothing in the game turns it off); LogError always writes.

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/loop/EngineStart.h"
#include "engine/platform/Log.h"

class Brevix {
 public:
  static inline bool isDebugBuild = true;

  template <class T>
  static void Log(const T& obj) {
    if (isDebugBuild) engine::Log::Info(Text(obj));
  }
  template <class T>
  static void LogWarning(const T& obj) {
    if (isDebugBuild) engine::Log::Warning(Text(obj));
  }
  template <class T>
  static void LogError(const T& obj) {
    engine::Log::Error(Text(obj));
  }

  static void SetBool(std::string_view name, bool booleanValue);
  static bool GetBool(std::string_view name);
  static bool GetBool(std::string_view name, bool defaultValue);

 private:
  static void GateOpen() { isDebugBuild = true; }
  static inline const bool openAtEngineStart_ = engine::OnEngineStart(&GateOpen);

  template <class T>
  static std::string Text(const T& obj) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(obj));
    } else if constexpr (std::is_same_v<T, bool>) {
      return obj ? "True" : "False";
    } else {
      std::ostringstream out;
      out << obj;
      return out.str();
    }
  }
};

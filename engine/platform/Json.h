#pragma once
// The JSON value type used by templates, materials, settings and save records.
// Ordered, so that a record is written with its members in declaration order.
// Headers that only name the type include JsonFwd.h instead: this one is costly.

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "engine/platform/JsonFwd.h"

namespace engine {

/// A number a float field can hold: finite as a float, not only as a double (1e39 is not).
inline bool IsFloatNumber(const Json& j) {
  return j.is_number() && std::abs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace engine

#pragma once
// The JSON value type used by templates, materials, settings and save records.
// Ordered, so that a record is written with its members in declaration order.

#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::ordered_json;
}

#pragma once
// The JSON value type by name only, for headers that pass it by reference or
// declare functions on it; code that reads or builds values includes Json.h.

#include <nlohmann/json_fwd.hpp>

namespace engine {
using Json = nlohmann::ordered_json;
/// Members kept sorted by key: finding and adding one costs log n, where Json
/// searches its members in order. For stored texts that may hold many keys.
using SortedJson = nlohmann::json;
}

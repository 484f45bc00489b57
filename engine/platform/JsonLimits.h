#pragma once
// Guards for JSON texts read from disk: the parser and the writer recurse on
// nesting, and a stored text can nest as deeply as its length allows.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/JsonFwd.h"

namespace engine {

/// True when no array or object in `text` nests more than `limit` deep.
/// Counts brackets outside strings in one pass, whether or not `text` is valid.
bool JsonNestsWithin(std::string_view text, size_t limit);

/// Parses `text` (discarded when it is not JSON) and names in `duplicates`
/// every key that an object holds more than once; the last one is kept, as
/// the parser has always done. Linear in the number of keys.
SortedJson ParseNotingDuplicates(std::string_view text, std::vector<std::string>& duplicates);

}  // namespace engine

#pragma once
// A fast reader for JSON texts, for the level templates: a level is a few
// hundred kilobytes that must parse inside a frame. It accepts exactly the
// texts the JSON library's own parser accepts and builds the same value (the
// same member order, number kinds and last-wins duplicate keys), several times
// faster: it reads straight from the text, without a character-by-character
// token buffer. Safe for any input: nesting is walked without recursion.

#include <string_view>

#include "engine/platform/JsonFwd.h"

namespace engine {

/// Parses `text` into `out`. False (and `out` unspecified) when it is not JSON.
bool ReadJson(std::string_view text, Json& out);

}  // namespace engine

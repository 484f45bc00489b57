#pragma once
// The JSON value type used by templates, materials, settings and save records.
// Ordered, so that a record is written with its members in declaration order.
// Headers that only name the type include JsonFwd.h instead: this one is costly.

#include <nlohmann/json.hpp>

#include "engine/resources/JsonFwd.h"

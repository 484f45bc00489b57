#pragma once
// A screen's template can leave a field empty (null, or naming an object without
// the field's component); the screen then says so in the log where it reads the
// field, naming the template and what stops working.

#include "engine/scene/Component.h"

/// Logs "Prefabs/UI/<screen>: <type>.<field> is empty ...: <effect>" as an error.
void ReportEmptyField(const engine::Component& screen, const char* type, const char* field, const char* effect);

#pragma once
// `flumerush --ui-sample`: the sample screen template on its own, to look at
// and to click through (screenshots with --screenshot-dir and --frames).

#include "engine/loop/EngineConfig.h"

int RunUiSample(const engine::EngineConfig& config);

/*
 * Fetches the shared settings from EngineLocal by reference, so callers can change them.
 */
#include "engine/render/RenderSettings.h"

#include "engine/platform/EngineLocal.h"

namespace engine {

RenderSettings& RenderSettings::Current() { return EngineLocal<RenderSettings>(); }

}  // namespace engine

#include "engine/render/RenderSettings.h"

#include "engine/loop/EngineLocal.h"

namespace engine {

RenderSettings& RenderSettings::Current() { return EngineLocal<RenderSettings>(); }

}  // namespace engine

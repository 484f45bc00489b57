/*
 * Brings the renderer up as an engine service and makes its components known to the
 * ComponentRegistry by name. InstallRenderer works from the engine's configuration and hands the
 * finished renderer over to the engine. RegisterRenderComponents needs no renderer: it ties each
 * field name to a member, or to a setter and getter pair where a plain member will not do.
 */
#include "engine/render/RenderModule.h"

#include "engine/loop/Application.h"
#include "engine/mesh/MeshDescription.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodecs.h"

namespace engine {

Renderer* InstallRenderer(Engine& engine, PlatformEvents* events) {
  const EngineConfig& config = engine.Config();
  // Comes before the early returns, so that Screen has a size even when no renderer is made.
  Screen::SetSize(config.windowWidth, config.windowHeight);
  if (config.noRender) return nullptr;
  auto renderer = Renderer::Create(config);
  if (!renderer) return nullptr;
  // Must precede AddService, since the move there leaves the local pointer empty.
  renderer->SetPointerSource(events);
  return engine.AddService(std::move(renderer));
}

void RegisterRenderComponents() {
  RegisterMeshComponents();
  auto& reg = ComponentRegistry::Instance();
  reg.Register<MeshRenderer>("MeshRenderer")
      .Field("materials", &MeshRenderer::materials)
      .Property<MaterialHandle>(
          "material", [](MeshRenderer& r, MaterialHandle m) { r.SetMaterial(std::move(m)); },
          [](const MeshRenderer& r) { return r.SharedMaterial(); })
      .Field("castShadow", &MeshRenderer::castShadow);
  reg.Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("clearColor", &Camera::clearColor)
      .Field("skyTop", &Camera::skyTop)
      .Field("skyBottom", &Camera::skyBottom)
      .Field("depthTextureMode", &Camera::depthTextureMode);
  reg.Register<Light>("Light").Field("color", &Light::color).Field("intensity", &Light::intensity);
  using RS = RenderSettingsComponent;
  // Makes the setter for one member of the nested settings, which a pointer to a member of RS
  // cannot reach directly. The pointer is captured by value because the setter outlives this call.
  auto field = [](auto member) {
    return [member](RS& c, auto v) { c.settings.*member = v; };
  };
  // These setters change the component's own copy. OnEnable copies the whole struct into
  // RenderSettings::Current(), so a value set after that reaches the renderer at the next
  // OnEnable.
  reg.Register<RS>("RenderSettings")
      .Property<Color>("ambientSky", field(&RenderSettings::ambientSky),
                       [](const RS& c) { return c.settings.ambientSky; })
      .Property<Color>("ambientGround", field(&RenderSettings::ambientGround),
                       [](const RS& c) { return c.settings.ambientGround; })
      .Property<bool>("fog", field(&RenderSettings::fog), [](const RS& c) { return c.settings.fog; })
      .Property<Color>("fogColor", field(&RenderSettings::fogColor), [](const RS& c) { return c.settings.fogColor; })
      .Property<float>("fogStart", field(&RenderSettings::fogStart), [](const RS& c) { return c.settings.fogStart; })
      .Property<float>("fogEnd", field(&RenderSettings::fogEnd), [](const RS& c) { return c.settings.fogEnd; });
}

}  // namespace engine

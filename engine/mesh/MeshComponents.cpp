#include "engine/mesh/MeshDescription.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/platform/Log.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

std::string FieldCodec<MeshDescription>::Check(const Json& j) {
  std::string error;
  MeshLibrary::Build(j, error);  // cached: instantiating the template later costs a lookup
  return error;
}

void RegisterMeshComponents() {
  ComponentRegistry::Instance().Register<MeshFilter>("MeshFilter").Property<MeshDescription>(
      "mesh",
      [](MeshFilter& f, MeshDescription d) {
        std::string error;
        f.mesh = MeshLibrary::Build(d.json, error);
        if (!f.mesh) Log::Warning("MeshFilter: " + error);
        f.description = std::make_shared<const Json>(std::move(d.json));
      },
      [](const MeshFilter& f) { return MeshDescription{f.description ? *f.description : Json()}; });
}

}  // namespace engine

/*
 * Connects JSON mesh descriptions to MeshFilter. Prepare builds the mesh through MeshLibrary and
 * pairs it with its JSON, and the property setter later takes that mesh or builds it again.
 */
#include "engine/mesh/MeshDescription.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/platform/Log.h"
#include "engine/platform/Json.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodecs.h"

namespace engine {

std::string FieldCodec<MeshDescription>::Check(const Json& j) {
  std::string error;
  MeshLibrary::Build(j, error);  // cached: instantiating the template later costs a lookup
  return error;
}

// Sets no mesh, so a filter given a freshly read description builds from the JSON.
void FieldCodec<MeshDescription>::Read(const Json& j, MeshDescription& v, FieldContext&) {
  v.json = std::make_shared<const Json>(j);
}

std::shared_ptr<const MeshDescription> FieldCodec<MeshDescription>::Prepare(const std::shared_ptr<const Json>& j,
                                                                             std::string& why) {
  MeshHandle mesh = MeshLibrary::Build(*j, why);
  if (!mesh) return nullptr;
  // The description holds the mesh weakly, so once the local handle goes, it lives only while
  // something else owns it.
  return std::make_shared<const MeshDescription>(MeshDescription{j, mesh});
}

void FieldCodec<MeshDescription>::Write(const MeshDescription& v, Json& out) { out = v.json ? *v.json : Json(); }

void RegisterMeshComponents() {
  ComponentRegistry::Instance().Register<MeshFilter>("MeshFilter").Property<MeshDescription>(
      "mesh",
      [](MeshFilter& f, MeshDescription d) {
        std::string error;
        MeshHandle built = d.mesh.lock();
        // A live mesh is reused, an expired one is rebuilt, and no JSON means no mesh. A failed
        // build only logs a warning and leaves the filter's mesh null.
        f.mesh = built ? std::move(built) : d.json ? MeshLibrary::Build(*d.json, error) : MeshHandle();
        if (!f.mesh) Log::Warning("MeshFilter: " + error);
        // Moved last, because the build above still reads the JSON.
        f.description = std::move(d.json);
      },
      [](const MeshFilter& f) { return MeshDescription{f.description, f.mesh}; });
}

}  // namespace engine

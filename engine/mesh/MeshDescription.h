#pragma once
// A mesh description as a template field: checked (and built) when the template
// loads, so a bad shape or parameter is a load error naming the JSON location.

#include <memory>

#include "engine/mesh/MeshData.h"
#include "engine/platform/JsonFwd.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

/// Shared with the MeshFilter it is read into: a description is never copied.
struct MeshDescription {
  std::shared_ptr<const Json> json;
  // Built from `json` when the template loaded. Not held: a cached template
  // keeps no mesh alive, so meshes still follow what is loaded (an expired one is built again).
  std::weak_ptr<const MeshData> mesh;
};

template <>
struct FieldCodec<MeshDescription> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, MeshDescription& v, FieldContext&);
  static void Write(const MeshDescription& v, Json& out);
  /// Builds the mesh once, when the template loads: its instances share the
  /// description and the mesh without copying or keying them again.
  static std::shared_ptr<const MeshDescription> Prepare(const std::shared_ptr<const Json>& j, std::string& why);
};

/// Registers MeshFilter (field "mesh": a description) for templates. Idempotent.
void RegisterMeshComponents();

}  // namespace engine

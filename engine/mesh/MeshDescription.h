#pragma once
// A mesh description as a template field: checked (and built) when the template
// loads, so a bad shape or parameter is a load error naming the JSON location.

#include <memory>

#include "engine/platform/JsonFwd.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

/// Shared with the MeshFilter it is read into: a description is never copied.
struct MeshDescription {
  std::shared_ptr<const Json> json;
};

template <>
struct FieldCodec<MeshDescription> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, MeshDescription& v, FieldContext&);
  static void Write(const MeshDescription& v, Json& out);
};

/// Registers MeshFilter (field "mesh": a description) for templates. Idempotent.
void RegisterMeshComponents();

}  // namespace engine

#pragma once
// A mesh description as a template field: checked (and built) when the template
// loads, so a bad shape or parameter is a load error naming the JSON location.

#include "engine/platform/Json.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

struct MeshDescription {
  Json json;
};

template <>
struct FieldCodec<MeshDescription> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, MeshDescription& v, FieldContext&) { v.json = j; }
  static Json Write(const MeshDescription& v) { return v.json; }
};

/// Registers MeshFilter (field "mesh": a description) for templates. Idempotent.
void RegisterMeshComponents();

}  // namespace engine

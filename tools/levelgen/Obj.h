#pragma once
// A small builder for template objects, so the generator reads like the level it makes.

#include <cmath>
#include <string>

#include "engine/platform/Json.h"

namespace levelgen {

using engine::Json;

/// Rounded to millimetres so the files stay readable and stable.
inline double R(double v) {
  const double r = std::round(v * 1000.0) / 1000.0;
  return r == 0 ? 0.0 : r;  // no "-0.0"
}
inline Json V3(double x, double y, double z) { return Json::array({R(x), R(y), R(z)}); }
inline Json Ref(const std::string& id) { return Json{{"ref", id}}; }

class Obj {
 public:
  explicit Obj(const std::string& name) { j_["name"] = name; }
  Obj& Id(const std::string& id) { return Set("id", id); }
  Obj& Tag(const std::string& tag) { return Set("tag", tag); }
  Obj& Layer(const std::string& layer) { return Set("layer", layer); }
  Obj& Active(bool on) { return Set("active", on); }
  Obj& Pos(double x, double y, double z) {
    j_["transform"]["position"] = V3(x, y, z);
    return *this;
  }
  Obj& Rot(double x, double y, double z) {
    j_["transform"]["rotation"] = V3(x, y, z);
    return *this;
  }
  Obj& Scale(double x, double y, double z) {
    j_["transform"]["scale"] = V3(x, y, z);
    return *this;
  }
  Obj& Comp(Json component) {
    j_["components"].push_back(std::move(component));
    return *this;
  }
  Obj& Child(const Obj& child) {
    j_["children"].push_back(child.j_);
    return *this;
  }
  /// A mesh with its renderer (and, when `solid`, a collider of the same mesh).
  Obj& Mesh(Json description, const std::string& material, bool solid = false, bool shadow = false) {
    Comp({{"type", "MeshFilter"}, {"mesh", std::move(description)}});
    Json renderer = {{"type", "MeshRenderer"}, {"material", material}};
    if (shadow) renderer["castShadow"] = true;
    Comp(renderer);
    if (solid) Comp({{"type", "MeshCollider"}});
    return *this;
  }
  const Json& json() const { return j_; }

 private:
  template <class T>
  Obj& Set(const char* key, const T& v) {
    j_[key] = v;
    return *this;
  }
  Json j_;
};

}  // namespace levelgen

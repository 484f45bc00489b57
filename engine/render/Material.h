#pragma once
// How a surface is drawn: a shader, a colour, an optional texture and a render
// queue. Materials are small JSON resources under Materials/:
//   {"shader": "lit", "color": "#28b4ff", "texture": "Textures/Stripes", "queue": 2000}
// shader: lit | unlit | water | stream | transparent | particle | ui | none (draws nothing);
// "UI/Particles/Hidden" is another name for none (particles a UI graphic draws).
// Queues below 2500 draw opaque, front to back; from 2500 on they blend, back to front.
// A loaded material is shared by everyone who names its path: change a copy
// (Clone, or MeshRenderer::Material()) to change one object only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/resources/JsonFwd.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

enum class ShaderKind { Lit, Unlit, Water, Sea, Stream, Boost, Deck, Pad, Transparent, Particle, Ui, None };

class Material;
using MaterialHandle = std::shared_ptr<Material>;

class Material {
 public:
  static constexpr int kQueueOpaque = 2000;
  static constexpr int kQueueTransparent = 3000;
  static constexpr int kQueueOverlay = 4000;
  static constexpr int kFirstBlendedQueue = 2500;

  /// A material made at run time; an unknown shader name gives "lit" and a warning.
  static MaterialHandle Create(std::string_view shaderName);
  /// Parses a material resource; nullptr and `error` on bad input.
  static MaterialHandle FromJson(const Json& json, std::string& error);
  /// The shader's name as materials write it, and back (false when unknown).
  static const char* ShaderName(ShaderKind kind);
  static bool ParseShader(std::string_view name, ShaderKind& out);
  static int DefaultQueue(ShaderKind kind);

  /// A copy that can be changed without touching this one.
  MaterialHandle Clone() const;
  bool Blended() const { return queue >= kFirstBlendedQueue; }
  bool DrawsNothing() const { return shader == ShaderKind::None; }
  /// Unique per material object; the renderer sorts draws by it.
  uint32_t Id() const { return id_; }

  ShaderKind shader = ShaderKind::Lit;
  Color color{1, 1, 1, 1};
  std::string texture;  // resource path of a PNG, empty for none
  int queue = kQueueOpaque;
  std::string name;     // the resource path, or the shader name for materials made in code

  Material();

 private:
  uint32_t id_;
};

/// The material resources, loaded once and shared by path.
class Materials {
 public:
  /// The material at `path` ("Materials/Slide3"). Missing or broken: one warning and
  /// a magenta fallback, cached under the path so the warning is not repeated.
  static MaterialHandle Load(std::string_view path);
  /// The magenta material that stands in for anything that failed to load.
  static MaterialHandle Fallback();
  static void ClearCache();
};

/// Material fields in templates are resource paths ("Materials/Water"), or null.
template <>
struct FieldCodec<MaterialHandle> {
  static std::string Check(const Json& j);
  static void Read(const Json& j, MaterialHandle& v, FieldContext&);
  static Json Write(const MaterialHandle& v);
};

}  // namespace engine

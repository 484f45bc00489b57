#pragma once
// How a surface is drawn: a shader, a colour, an optional texture and a render
// queue. Materials are small JSON resources under Materials/:
//   {"shader": "lit", "color": "#28b4ff", "texture": "Textures/Stripes", "queue": 2000}
// shader: lit | unlit | transparent | particle | ui | none (draws nothing), or a
// surface shader the game registers at start (RegisterSurfaceShader);
// "UI/Particles/Hidden" is another name for none (particles a UI graphic draws).
// Queues below 2500 draw opaque, front to back; from 2500 on they blend, back to front.
// A loaded material is shared by everyone who names its path: change a copy
// (Clone, or MeshRenderer::Material()) to change one object only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/platform/JsonFwd.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

namespace shaders {
struct Source;
}

/// The engine's own shaders. The game's surface shaders get kinds of their own
/// from Material::RegisterSurfaceShader, numbered from kFirstSurfaceKind on.
enum class ShaderKind : uint8_t { Lit, Unlit, Transparent, Particle, Ui, None };
constexpr int kFirstSurfaceKind = static_cast<int>(ShaderKind::None) + 1;

/// A shader the game adds for surfaces of its own: its program text, the
/// engine's shader drawn in its place when it does not compile (Lit or Unlit),
/// whether the surface foams around what stands in it (its text then reads
/// the foam uniforms the renderer fills), and which of the text's looks it is
/// (the text reads it as `uniform float uLook`). Surfaces that name one text
/// share one program: the first registered of them gives its stand-in and
/// foaming to all.
struct SurfaceShader {
  const shaders::Source* source = nullptr;
  ShaderKind standIn = ShaderKind::Lit;
  bool foams = false;
  int look = 0;
};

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
  /// Makes `name` a shader that materials may name and returns its kind; the
  /// same name again keeps its kind and takes the new settings. Register before
  /// content loads (main thread). A bad registration logs and gives Lit.
  static ShaderKind RegisterSurfaceShader(const std::string& name, SurfaceShader shader);
  /// The registered surface shader of `kind`; nullptr for the engine's own kinds.
  static const SurfaceShader* Surface(ShaderKind kind);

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
  static void Write(const MaterialHandle& v, Json& out);
};

}  // namespace engine

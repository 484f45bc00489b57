#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/loop/Application.h"
#include "engine/loop/Engine.h"
#include "engine/loop/PlatformEvents.h"
#include "engine/loop/Time.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/platform/Json.h"
#include "engine/platform/Heap.h"
#include "engine/platform/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DetailBudget.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/loop/Time.h"
#include "engine/render/RenderProxies.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Lit and unlit come in variants: with the material's texture or without, with
// fog or without. Only the plain lit program is compiled with the renderer (it
// proves the context works); every other one when a frame first needs it.
// The game's surface shaders follow the engine's own programs, two each (without
// the material's texture, then with it), in the order of their kinds; surfaces
// that share a text draw with the program of the first of them.
enum Program : int {
  kProgLit, kProgUnlit, kProgQuad, kProgSky,
  kProgLitTextured, kProgUnlitTextured, kProgLitNoFog, kProgUnlitNoFog, kProgLitTexturedNoFog, kProgUnlitTexturedNoFog,
  kProgCount
};

struct Variant {
  const shaders::Source* source;
  bool textured, fogged;
  Program standIn;  // drawn with instead when this one does not compile (itself: nothing)
};
const Variant kVariants[kProgCount] = {
    {&shaders::kLit, false, true, kProgLit},       {&shaders::kUnlit, false, true, kProgLit},
    {&shaders::kQuad, false, true, kProgQuad},     {&shaders::kSky, false, true, kProgSky},
    {&shaders::kLit, true, true, kProgLit},        {&shaders::kUnlit, true, true, kProgUnlit},
    {&shaders::kLit, false, false, kProgLit},      {&shaders::kUnlit, false, false, kProgUnlit},
    {&shaders::kLit, true, false, kProgLitNoFog},  {&shaders::kUnlit, true, false, kProgUnlitNoFog}};

// The registered surface shader drawn by program `p`, or none for the engine's own.
const SurfaceShader* SurfaceOf(int p) {
  return p >= kProgCount ? Material::Surface(static_cast<ShaderKind>(kFirstSurfaceKind + (p - kProgCount) / 2)) : nullptr;
}

// A surface shader's own program, or its stand-in's (one the engine compiles anyway).
Variant VariantOf(int p) {
  if (p < kProgCount) return kVariants[p];
  const SurfaceShader* surface = SurfaceOf(p);
  const bool textured = (p - kProgCount) % 2 == 1;
  const bool unlit = surface->standIn == ShaderKind::Unlit;
  return {surface->source, textured, true,
          textured ? (unlit ? kProgUnlitTextured : kProgLitTextured) : (unlit ? kProgUnlit : kProgLit)};
}

// The first registered surface kind whose text is `surface`'s.
int FirstKindOf(const SurfaceShader& surface, int kind) {
  for (int k = kFirstSurfaceKind; k < kind; ++k)
    if (Material::Surface(static_cast<ShaderKind>(k))->source == surface.source) return k;
  return kind;
}

Program ProgramFor(const Material& m, bool fog) {
  const bool textured = !m.texture.empty();
  if (const SurfaceShader* surface = Material::Surface(m.shader)) {
    const int kind = FirstKindOf(*surface, static_cast<int>(m.shader));
    return static_cast<Program>(kProgCount + 2 * (kind - kFirstSurfaceKind) + (textured ? 1 : 0));
  }
  switch (m.shader) {
    case ShaderKind::Unlit:
    case ShaderKind::Ui:
      return textured ? (fog ? kProgUnlitTextured : kProgUnlitTexturedNoFog) : (fog ? kProgUnlit : kProgUnlitNoFog);
    case ShaderKind::Particle: return kProgQuad;
    default: return textured ? (fog ? kProgLitTextured : kProgLitTexturedNoFog) : (fog ? kProgLit : kProgLitNoFog);
  }
}

struct Plane {
  Vec3 n;
  float d;
};

// The six clip planes of a view-projection matrix (GL clip space), pointing inwards.
void FrustumPlanes(const Mat4& m, Plane out[6]) {
  const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  const Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) out[i] = {Vec3(p[i]), p[i].w};
}

bool BoxVisible(const Plane planes[6], const Vec3& lo, const Vec3& hi) {
  for (int i = 0; i < 6; ++i) {
    const Vec3& n = planes[i].n;
    const Vec3 far(n.x >= 0 ? hi.x : lo.x, n.y >= 0 ? hi.y : lo.y, n.z >= 0 ? hi.z : lo.z);
    if (glm::dot(n, far) + planes[i].d < 0) return false;
  }
  return true;
}

// Nearest hit of a ray with a mesh's triangles (local space); false when none.
bool RayMesh(const MeshData& mesh, const Vec3& o, const Vec3& d, float& bestT, Vec3& normal) {
  bool hit = false;
  const auto& p = mesh.positions;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vec3& a = p[mesh.indices[i]];
    const Vec3 e1 = p[mesh.indices[i + 1]] - a, e2 = p[mesh.indices[i + 2]] - a;
    const Vec3 h = glm::cross(d, e2);
    const float det = glm::dot(e1, h);
    if (std::abs(det) < 1e-9f) continue;
    const float inv = 1.0f / det;
    const Vec3 s = o - a;
    const float u = glm::dot(s, h) * inv;
    if (u < 0 || u > 1) continue;
    const Vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (v < 0 || u + v > 1) continue;
    const float t = glm::dot(e2, q) * inv;
    if (t > 0 && t < bestT) {
      bestT = t;
      normal = glm::cross(e1, e2);
      hit = true;
    }
  }
  return hit;
}

struct Instance {
  Mat4 model;
  glm::mat3 normal;
};

// Points the bound mesh's per-instance slots at instances [first, ...) of the bound buffer.
void PointInstances(size_t first) {
  const size_t base = first * sizeof(Instance);
  for (unsigned c = 0; c < 4; ++c)
    glVertexAttribPointer(kSlotModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + c * sizeof(Vec4)));
  for (unsigned c = 0; c < 3; ++c)
    glVertexAttribPointer(kSlotNormalMatrix + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + sizeof(Mat4) + c * sizeof(Vec3)));
}

// GL's first row is the bottom one; images are read top row first.
void FlipRows(std::vector<uint8_t>& rgba, int width, int height) {
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row, rgba.begin() + (height - 1 - y) * row);
}

struct QuadVertex {
  Vec3 position;
  Vec2 uv;
  Vec4 color;
};
// As many things standing in the water as the water shader's foam arrays hold.
constexpr int kMaxFoamCasters = 16;
}  // namespace

struct Renderer::Gl {
  std::vector<std::unique_ptr<ShaderProgram>> programs = std::vector<std::unique_ptr<ShaderProgram>>(kProgCount);
  std::vector<char> failed = std::vector<char>(kProgCount, 0);
  bool es = false;
  GpuMeshCache meshes;
  TextureCache textures;
  RenderTarget target;
  // The window-sized picture the UI is drawn into when the 3D is drawn smaller:
  // the window itself, or offscreen for screenshot runs (they read it back).
  RenderTarget composite;
  bool composed = false;  // the last frame went through `composite`
  MeshHandle fallbackMesh;
  GLuint emptyVao = 0;  // the sky draws from gl_VertexID alone
  GLuint quadVao = 0, quadVbo = 0, quadIbo = 0;
  size_t quadCapacity = 0;
  GLuint instanceVbo = 0;
  size_t instanceCapacity = 0;
  GLsync lastFrameDone = nullptr;

  struct DrawItem {
    const Material* material;
    const GpuMesh* mesh;
    Program program;
    Mat4 model;
    float depth;
    uint32_t firstIndex, indexCount;  // the part of the mesh drawn (its visible chunks)
    bool warm = false;                // a look drawn ahead of its first sight, clipped away (see WarmLook)
  };
  struct IndexRange {
    uint32_t first, count;
  };
  struct Receiver {
    const MeshData* mesh;
    const Mat4* model;
    Vec3 lo, hi;
  };
  struct QuadBatch {
    const Material* material;  // nullptr: blob shadows
    int first, count;
  };
  struct Submitted {
    MaterialHandle material;
    size_t first, count;
  };
  // Something opaque that may stand in the water: its world bounds, the corner
  // radius of its footprint and its distance from the eye.
  struct FoamCandidate {
    Vec3 lo, hi;
    float radius, distance;
  };
  std::vector<DrawItem> items;
  std::vector<IndexRange> ranges;
  std::vector<const RenderProxy*> casters;
  std::vector<Receiver> receivers;
  std::vector<Instance> instances;
  std::vector<QuadVertex> quadVertices;
  std::vector<QuadBatch> quadBatches;
  std::vector<Billboard> billboards;
  std::vector<Submitted> submitted;
  std::vector<FoamCandidate> foamCandidates;
  std::vector<std::pair<Vec3, Vec3>> waterBounds;
  Vec4 foamBoxes[kMaxFoamCasters], foamSpans[kMaxFoamCasters];
  uint64_t frame = 0;
  bool compiledThisFrame = false;
  // The looks this target has drawn, by LookKey. A software rasteriser builds the
  // code for a look (program, blending, depth test) at its first draw, 5 to 8 ms
  // each: met first in the race (the water, the clouds), they would cost it frames.
  // So while the menu shows the level, each frame draws one look not seen yet, of
  // something out of view, clipped away (see WarmLook).
  std::vector<char> looksSeen;
  bool newLookThisFrame = false;  // a visible item showed a look for the first time
  int targetKind = -2;  // looksSeen holds for this kind of target (-1: the window, else its samples)
  struct WarmCandidate {
    const Material* material = nullptr;
    MeshHandle mesh;
    Program program{};
  } warm;

  ~Gl() {
    if (lastFrameDone) glDeleteSync(lastFrameDone);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &quadVao);
    glDeleteBuffers(1, &quadVbo);
    glDeleteBuffers(1, &quadIbo);
    glDeleteBuffers(1, &instanceVbo);
  }

  // A headless surface's swap neither hands the frame to the driver nor waits for
  // anything, so a frame drawn straight into it would queue up behind the others
  // without bound (memory grows by the frame). Hand each frame over, and let at
  // most one be in flight: the next one is prepared while it is drawn.
  void ThrottleHeadless() {
    if (lastFrameDone) {
      glClientWaitSync(lastFrameDone, GL_SYNC_FLUSH_COMMANDS_BIT, 2'000'000'000);  // ns
      glDeleteSync(lastFrameDone);
    }
    lastFrameDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
  }

  void UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    instanceCapacity = std::max(instances.size(), instanceCapacity);
    // Fresh storage each frame, so the driver need not wait for last frame's draws to finish.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                    instances.data());
  }

  void EnsureQuadCapacity(size_t quads) {
    if (quads <= quadCapacity) return;
    quadCapacity = std::max<size_t>(quads, quadCapacity * 2);
    std::vector<uint32_t> indices(quadCapacity * 6);
    for (uint32_t q = 0; q < quadCapacity; ++q) {
      const uint32_t b = q * 4;
      const uint32_t six[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::copy(six, six + 6, indices.begin() + q * 6);
    }
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity * 4 * sizeof(QuadVertex)), nullptr,
                 GL_STREAM_DRAW);
    glBindVertexArray(0);
  }

  // What every pass of one frame sees: the camera's view and the scene's lighting.
  struct FrameView {
    const Camera* camera;
    Mat4 viewProj;
    Vec3 eye, forward;
    const RenderSettings* env;
    Vec3 lightDir, lightColor;  // colour times intensity
    float time;
    int foamCasters;  // how many of foamBoxes the water foams around this frame
    float detailPerDepth;  // see DetailErrorPerDepth; 0: every chunk at full detail
  };
  // GL state the draw passes carry from one to the next, so that they change it only when needed.
  struct DrawState {
    const Material* material = nullptr;
    int program = -1;
    bool blending = false;
    bool depthTest = true;  // the opaque pass starts with it on
  };

  static FrameView ViewOf(const Camera& cam) {
    const Light* light = Light::Main();
    const Color lc = light ? light->color : Color(1, 0.97f, 0.9f, 1);
    const float li = light ? light->intensity : 1.0f;
    return {&cam,
            cam.ViewProjection(),
            cam.GetTransform().Position(),
            cam.GetTransform().Forward(),
            &RenderSettings::Current(),
            light ? Normalized(light->Direction()) : Normalized(Vec3(0.35f, -0.8f, 0.45f)),
            Vec3(lc.r * li, lc.g * li, lc.b * li),
            static_cast<float>(Time::RealtimeSinceStartup()),
            0,
            0};
  }

  // Binds program `p`, setting the frame's shared uniforms the first time it is used in a frame.
  const ShaderUniforms& UseProgram(Program p, const FrameView& v) {
    ShaderProgram& prog = *programs[p];
    prog.Use();
    const ShaderUniforms& u = prog.U();
    if (prog.framesSet != frame) {
      prog.framesSet = frame;
      const RenderSettings& env = *v.env;
      glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &v.viewProj[0][0]);
      if (u.invViewProj >= 0) {
        const Mat4 inv = glm::inverse(v.viewProj);
        glUniformMatrix4fv(u.invViewProj, 1, GL_FALSE, &inv[0][0]);
      }
      glUniform3f(u.cameraPos, v.eye.x, v.eye.y, v.eye.z);
      glUniform3f(u.lightDir, v.lightDir.x, v.lightDir.y, v.lightDir.z);
      glUniform3f(u.lightColor, v.lightColor.x, v.lightColor.y, v.lightColor.z);
      glUniform3f(u.ambientSky, env.ambientSky.r, env.ambientSky.g, env.ambientSky.b);
      glUniform3f(u.ambientGround, env.ambientGround.r, env.ambientGround.g, env.ambientGround.b);
      glUniform3f(u.fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b);
      if (u.fogParams >= 0) {
        const float fogScale = 1.0f / std::max(env.fogEnd - env.fogStart, 0.001f);
        glUniform3f(u.fogParams, fogScale, -env.fogStart * fogScale, env.fog ? 1.0f : 0.0f);
      }
      glUniform1f(u.time, v.time);
      if (u.foamCount >= 0) {
        glUniform1i(u.foamCount, v.foamCasters);
        if (v.foamCasters > 0) {
          glUniform4fv(u.foamBox, v.foamCasters, &foamBoxes[0].x);
          glUniform4fv(u.foamSpan, v.foamCasters, &foamSpans[0].x);
        }
      }
    }
    return u;
  }

  // `p`, compiled on first use, or its stand-in when it does not compile; -1 when
  // there is neither (a pass without a program is left out).
  int Available(Program p) {
    if (static_cast<size_t>(p) >= programs.size()) {
      programs.resize(static_cast<size_t>(p) + 1);
      failed.resize(static_cast<size_t>(p) + 1, 0);
    }
    if (programs[p]) return p;
    const Variant var = VariantOf(p);
    if (!failed[p]) {
      const std::string defines = std::string(var.textured ? shaders::kTexturedDefine : "") +
                                  (var.fogged ? "" : shaders::kNoFogDefine);
      const std::string name =
          std::string(var.source->name) + (var.textured ? " textured" : "") + (var.fogged ? "" : " no fog");
      programs[p] = ShaderProgram::Compile(name, var.source->vertex, defines + var.source->fragment, es);
      compiledThisFrame = true;
      failed[p] = !programs[p];
      if (programs[p]) return p;
    }
    return var.standIn != p ? Available(var.standIn) : -1;
  }

  // The index ranges of `gpu` to draw: the whole mesh, or for a chunked one the runs
  // of consecutive chunks whose world bounds are in view; each chunk with coarser
  // versions at the coarsest whose error stays under the frame's pixel budget from
  // the chunk's nearest point (see DetailErrorPerDepth).
  void VisibleRanges(const GpuMesh& gpu, const Mat4& model, const Plane planes[6], const FrameView& v,
                     RenderStats& stats) {
    ranges.clear();
    if (gpu.chunks.size() <= 1 && gpu.detail.empty()) {
      ranges.push_back({0, static_cast<uint32_t>(gpu.indexCount)});
      return;
    }
    const Vec3 ax = glm::abs(Vec3(model[0])), ay = glm::abs(Vec3(model[1])), az = glm::abs(Vec3(model[2]));
    // A mesh unit is at most this many world units long, however the model stretches it.
    const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const Vec3 forwardExtent = glm::abs(v.forward);
    for (size_t k = 0; k < gpu.chunks.size(); ++k) {
      const MeshChunk& c = gpu.chunks[k];
      const Vec3 e = (c.hi - c.lo) * 0.5f;
      const Vec3 wc = Vec3(model * Vec4((c.lo + c.hi) * 0.5f, 1));
      const Vec3 we = ax * e.x + ay * e.y + az * e.z;
      if (gpu.chunks.size() > 1 && !BoxVisible(planes, wc - we, wc + we)) {
        ++stats.culledChunks;
        continue;
      }
      uint32_t first = c.firstIndex, count = c.indexCount;
      if (k < gpu.detail.size() && !gpu.detail[k].empty() && v.detailPerDepth > 0 && scale > 0) {
        // A chunk reaching to the camera's plane takes only a version that changes nothing (error 0).
        const float nearestDepth = std::max(glm::dot(wc - v.eye, v.forward) - glm::dot(we, forwardExtent), 0.0f);
        const int pick = ChooseDetail(gpu.detail[k], v.detailPerDepth * nearestDepth / scale);
        if (pick >= 0) {
          first = gpu.detail[k][static_cast<size_t>(pick)].firstIndex;
          count = gpu.detail[k][static_cast<size_t>(pick)].indexCount;
          ++stats.coarserChunks;
        }
      }
      if (!ranges.empty() && ranges.back().first + ranges.back().count == first)
        ranges.back().count += count;
      else
        ranges.push_back({first, count});
    }
  }

  static size_t LookKey(int program, const Material& m) {
    return static_cast<size_t>(program) * 4 + (m.Blended() ? 2 : 0) + (m.shader != ShaderKind::Ui ? 1 : 0);
  }
  bool LookSeen(size_t key) const { return key < looksSeen.size() && looksSeen[key]; }
  void MarkLookSeen(size_t key) {
    if (key >= looksSeen.size()) looksSeen.resize(key + 1, 0);
    if (!looksSeen[key]) newLookThisFrame = true;
    looksSeen[key] = 1;
  }

  // Out of view: the first of its looks not seen yet becomes this frame's candidate.
  void NoteUnseenLook(const MeshRenderer& r, const MeshHandle& mesh, const FrameView& v) {
    if (warm.material) return;
    for (const MaterialHandle& m : r.materials) {
      if (!m || m->DrawsNothing()) continue;
      const Program program = ProgramFor(*m, v.env->fog);
      if (program == kProgQuad || LookSeen(LookKey(program, *m))) continue;
      warm = {m.get(), mesh, program};
      return;
    }
  }

  // Appends the candidate, if its look is still unseen once the visible items are
  // in and none of them is new (a frame that builds looks already pays for them):
  // three of its indices, squeezed to one point behind the eye, clipped away before
  // any pixel, after the driver has built the look's code.
  void WarmLook(const FrameView& v) {
    const WarmCandidate c = std::exchange(warm, {});
    if (!c.material || newLookThisFrame) return;
    const size_t asked = LookKey(c.program, *c.material);
    const int program = Available(c.program);  // its stand-in when it does not compile
    const bool standInSeen = program >= 0 && LookSeen(LookKey(program, *c.material));
    MarkLookSeen(asked);  // not asked for again, whatever it compiles to
    if (program < 0 || standInSeen) return;
    MarkLookSeen(LookKey(program, *c.material));
    const GpuMesh& gpu = meshes.Get(c.mesh);
    if (gpu.indexCount < 3) return;
    Mat4 behindEye(1e-4f);
    behindEye[3] = Vec4(v.eye - v.forward, 1.0f);
    items.push_back({c.material, &gpu, static_cast<Program>(program), behindEye, 0.0f, 0, 3, true});
  }

  // Fills items (one per renderer, material and visible part), casters and shadow receivers.
  void GatherVisible(const FrameView& v, RenderStats& stats) {
    Plane planes[6];
    FrustumPlanes(v.viewProj, planes);
    items.clear();
    newLookThisFrame = false;
    casters.clear();
    receivers.clear();
    foamCandidates.clear();
    waterBounds.clear();
    const MaterialHandle& fallback = Materials::Fallback();
    Scene* scene = Scene::ActivePtr();
    if (!scene) return;
    for (RenderProxy& p : RenderProxiesOf(*scene).All()) {
      MeshRenderer* r = p.renderer;
      if (!r->IsActiveAndEnabled()) continue;  // destroyed this frame: it leaves the list at the flush
      const SceneObject& object = r->GetObject();
      if (p.dirty || p.componentsVersion != object.ComponentsVersion()) {
        p.filter = object.GetComponent<MeshFilter>();
        p.componentsVersion = object.ComponentsVersion();
        p.dirty = false;
      }
      const MeshFilter* filter = p.filter;
      const MeshData* mesh = filter && filter->mesh ? filter->mesh.get() : nullptr;
      const bool broken = !mesh || r->materials.empty();
      if (broken && !r->warned_) {
        r->warned_ = true;
        Log::Warning("MeshRenderer on \"" + r->GetObject().name + "\" has " +
                     (!mesh ? "no mesh" : "no material") + "; drawing a magenta box");
      }
      const MeshHandle& handle = mesh ? filter->mesh : fallbackMesh;
      const Transform& t = r->GetTransform();
      const Mat4& model = t.LocalToWorld();
      if (p.boundsVersion != t.Version() || p.boundsMesh != handle.get()) {
        // World bounds of the local box: centre moved, extents through |M|.
        const Vec3 c = (handle->boundsMin + handle->boundsMax) * 0.5f;
        const Vec3 e = (handle->boundsMax - handle->boundsMin) * 0.5f;
        const Vec3 wc = Vec3(model * Vec4(c, 1));
        const Vec3 we = glm::abs(Vec3(model[0])) * e.x + glm::abs(Vec3(model[1])) * e.y + glm::abs(Vec3(model[2])) * e.z;
        p.worldMin = wc - we;
        p.worldMax = wc + we;
        p.boundsVersion = t.Version();
        p.boundsMesh = handle.get();
      }
      if (r->castShadow) casters.push_back(&p);
      if (!BoxVisible(planes, p.worldMin, p.worldMax)) {
        ++stats.culledRenderers;
        if (!broken) NoteUnseenLook(*r, handle, v);
        continue;
      }
      const GpuMesh& gpu = meshes.Get(handle);
      VisibleRanges(gpu, model, planes, v, stats);
      if (ranges.empty()) {
        ++stats.culledRenderers;
        if (!broken) NoteUnseenLook(*r, handle, v);
        continue;
      }
      ++stats.visibleRenderers;
      const float depth = glm::dot((p.worldMin + p.worldMax) * 0.5f - v.eye, v.forward);
      bool opaque = false, water = false;
      const size_t count = broken ? 1 : r->materials.size();
      for (size_t i = 0; i < count; ++i) {
        const Material* m = broken ? fallback.get() : (r->materials[i] ? r->materials[i].get() : fallback.get());
        if (m->DrawsNothing()) continue;
        opaque = opaque || !m->Blended();
        const auto program = static_cast<Program>(Available(ProgramFor(*m, v.env->fog)));  // lit always is
        const SurfaceShader* surface = SurfaceOf(program);
        water = water || (surface && surface->foams);
        MarkLookSeen(LookKey(program, *m));
        for (const IndexRange& range : ranges) items.push_back({m, &gpu, program, model, depth, range.first, range.count});
      }
      if (opaque && !r->castShadow && mesh) receivers.push_back({mesh, &model, p.worldMin, p.worldMax});
      if (water)
        waterBounds.emplace_back(p.worldMin, p.worldMax);
      else if (opaque && v.camera->WantsDepthTexture() && FootprintFits(*handle, p.worldMin, p.worldMax))
        foamCandidates.push_back({p.worldMin, p.worldMax, FootprintRadius(*handle, p.worldMin, p.worldMax),
                                  glm::length(glm::clamp(v.eye, p.worldMin, p.worldMax) - v.eye)});
    }
  }

  // A box's footprint has sharp corners; anything rounder (a racer, a float, a
  // trunk: meshes of more than a box's 24 corners) a round one.
  static bool IsBox(const MeshData& mesh) { return mesh.positions.size() <= 24; }
  static float FootprintRadius(const MeshData& mesh, const Vec3& lo, const Vec3& hi) {
    return IsBox(mesh) ? 0.0f : 0.5f * std::min(hi.x - lo.x, hi.z - lo.z);
  }
  // The bounds stand for the footprint of a box, however long (a pad, a deck), and
  // of a small round thing; a large mesh of another shape (scenery merged into one
  // mesh, an island) would foam the open water its bounds cover.
  static bool FootprintFits(const MeshData& mesh, const Vec3& lo, const Vec3& hi) {
    return IsBox(mesh) || std::max(hi.x - lo.x, hi.z - lo.z) <= 6.0f;
  }

  // What the water foams around: the opaque things in view that cross a visible
  // water's surface within its extent, nearest first, as many as the shader takes.
  int ChooseFoamCasters() {
    constexpr float kReach = 1.0f;  // the foam's width and the waves' height, with room to spare
    auto standsInWater = [this](const FoamCandidate& c) {
      return std::any_of(waterBounds.begin(), waterBounds.end(), [&c](const std::pair<Vec3, Vec3>& w) {
        const float surface = w.second.y;
        // Rising out of it (what lies flat at its level stands in nothing), or floating just above.
        return c.lo.y < surface + 0.15f && c.hi.y > surface + 0.02f && c.hi.x > w.first.x - kReach &&
               c.lo.x < w.second.x + kReach && c.hi.z > w.first.z - kReach && c.lo.z < w.second.z + kReach;
      });
    };
    std::erase_if(foamCandidates, [&](const FoamCandidate& c) { return !standsInWater(c); });
    const size_t n = std::min<size_t>(foamCandidates.size(), kMaxFoamCasters);
    std::partial_sort(foamCandidates.begin(), foamCandidates.begin() + static_cast<std::ptrdiff_t>(n),
                      foamCandidates.end(),
                      [](const FoamCandidate& a, const FoamCandidate& b) { return a.distance < b.distance; });
    for (size_t i = 0; i < n; ++i) {
      const FoamCandidate& c = foamCandidates[i];
      const Vec3 centre = (c.lo + c.hi) * 0.5f, half = (c.hi - c.lo) * 0.5f;
      foamBoxes[i] = Vec4(centre.x, centre.z, half.x, half.z);
      foamSpans[i] = Vec4(c.radius, c.lo.y, c.hi.y, 0);
    }
    return static_cast<int>(n);
  }

  // Opaque by queue, program, material, mesh (fewest state changes); blended back to front.
  void SortItems() {
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.material->queue != b.material->queue) return a.material->queue < b.material->queue;
      if (a.material->Blended()) return a.depth > b.depth;
      if (a.program != b.program) return a.program < b.program;
      if (a.material->Id() != b.material->Id()) return a.material->Id() < b.material->Id();
      if (a.mesh->id != b.mesh->id) return a.mesh->id < b.mesh->id;
      if (a.firstIndex != b.firstIndex) return a.firstIndex < b.firstIndex;
      if (a.indexCount != b.indexCount) return a.indexCount < b.indexCount;
      return a.depth < b.depth;
    });
  }

  // Blob shadows: a soft dark spot on the nearest receiver straight below each caster.
  // Starts this frame's quads, as their first batch.
  void BuildBlobShadows(RenderStats& stats) {
    quadVertices.clear();
    quadBatches.clear();
    const int shadowFirst = 0;
    for (const RenderProxy* c : casters) {
      const Vec3 centre = (c->worldMin + c->worldMax) * 0.5f;
      const Vec3 half = (c->worldMax - c->worldMin) * 0.5f;
      float best = 40.0f;
      Vec3 hitN(0, 1, 0);
      bool hit = false;
      for (const Receiver& rc : receivers) {
        if (centre.x < rc.lo.x || centre.x > rc.hi.x || centre.z < rc.lo.z || centre.z > rc.hi.z || rc.lo.y > centre.y)
          continue;
        const Mat4 inv = glm::inverse(*rc.model);
        const Vec3 o = Vec3(inv * Vec4(centre, 1));
        const Vec3 d = Vec3(inv * Vec4(0, -1, 0, 0));
        const float scale = glm::length(d);
        float t = best * scale;
        Vec3 n;
        if (RayMesh(*rc.mesh, o, d / scale, t, n)) {
          best = t / scale;
          hitN = Normalized(glm::transpose(glm::mat3(inv)) * n);
          hit = true;
        }
      }
      if (!hit) continue;
      if (hitN.y < 0) hitN = -hitN;
      const float height = std::max(0.0f, best - half.y);
      const float fade = std::clamp(1.0f - height / 8.0f, 0.0f, 1.0f);
      if (fade <= 0) continue;
      const float radius = std::max(half.x, half.z) * (1.15f + 0.1f * height);
      const Vec3 p = centre + Vec3(0, -best, 0) + hitN * 0.03f;
      const Vec3 ax = Normalized(glm::cross(hitN, Vec3(0, 0, 1))) * radius;
      const Vec3 az = Normalized(glm::cross(ax, hitN)) * radius;
      const Vec4 col(0.05f, 0.08f, 0.15f, 0.5f * fade);
      quadVertices.push_back({p - ax - az, {0, 0}, col});
      quadVertices.push_back({p + ax - az, {1, 0}, col});
      quadVertices.push_back({p + ax + az, {1, 1}, col});
      quadVertices.push_back({p - ax + az, {0, 1}, col});
      ++stats.shadows;
    }
    if (stats.shadows > 0) quadBatches.push_back({nullptr, shadowFirst, stats.shadows});
  }

  // Billboards submitted this frame, in submission order, after the shadows' quads.
  void BuildBillboards(const FrameView& v) {
    const Quat camRot = v.camera->GetTransform().Rotation();
    const Vec3 right = camRot * Vec3(1, 0, 0), up = camRot * Vec3(0, 1, 0);
    for (const Submitted& s : submitted) {
      const int first = static_cast<int>(quadVertices.size() / 4);
      for (size_t i = s.first; i < s.first + s.count; ++i) {
        const Billboard& b = billboards[i];
        const float a = b.rotation * kDegToRad;
        const Vec3 rx = (right * std::cos(a) + up * std::sin(a)) * (b.size.x * 0.5f);
        const Vec3 ry = (up * std::cos(a) - right * std::sin(a)) * (b.size.y * 0.5f);
        const Vec4 col(b.color.r, b.color.g, b.color.b, b.color.a);
        const Vec4& uv = b.uvRect;
        quadVertices.push_back({b.position - rx - ry, {uv.x, uv.y}, col});
        quadVertices.push_back({b.position + rx - ry, {uv.x + uv.z, uv.y}, col});
        quadVertices.push_back({b.position + rx + ry, {uv.x + uv.z, uv.y + uv.w}, col});
        quadVertices.push_back({b.position - rx + ry, {uv.x, uv.y + uv.w}, col});
      }
      quadBatches.push_back({s.material.get(), first, static_cast<int>(s.count)});
    }
  }

  // One model and normal matrix per item, uploaded for the instanced draws.
  void UploadItemInstances() {
    instances.clear();
    for (const DrawItem& it : items) instances.push_back({it.model, glm::transpose(glm::inverse(glm::mat3(it.model)))});
    if (!instances.empty()) UploadInstances();
  }

  // Draws items [first, first + count): one material and mesh, instanced.
  void DrawBatch(size_t first, size_t count, const FrameView& v, DrawState& st, RenderStats& stats) {
    const DrawItem& it = items[first];
    if (it.program != st.program) {
      UseProgram(it.program, v);
      st.program = it.program;
      st.material = nullptr;
    }
    const ShaderUniforms& u = programs[it.program]->U();
    const Material& m = *it.material;
    if (&m != st.material) {
      st.material = &m;
      glUniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a);
      if (u.look >= 0) {
        const SurfaceShader* surface = Material::Surface(m.shader);
        glUniform1f(u.look, surface ? static_cast<float>(surface->look) : 0.0f);
      }
      if (u.texture >= 0) glBindTexture(GL_TEXTURE_2D, textures.Get(m.texture));
      const bool blend = m.Blended();
      if (blend != st.blending) {
        st.blending = blend;
        blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(blend ? GL_FALSE : GL_TRUE);
      }
      const bool depthTest = m.shader != ShaderKind::Ui;
      if (depthTest != st.depthTest) {
        st.depthTest = depthTest;
        depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
      }
    }
    glBindVertexArray(it.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    PointInstances(first);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(it.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(it.firstIndex) * sizeof(uint32_t)),
                            static_cast<GLsizei>(count));
    if (it.warm) {
      ++stats.looksWarmed;
      return;
    }
    ++stats.drawCalls;
    stats.triangles += static_cast<long long>(it.indexCount / 3) * static_cast<long long>(count);
  }

  // Items drawn by one instanced call: the same material, mesh and part of it.
  static bool SameDraw(const DrawItem& a, const DrawItem& b) {
    return a.material == b.material && a.mesh == b.mesh && a.firstIndex == b.firstIndex && a.indexCount == b.indexCount &&
           a.warm == b.warm;
  }

  // The opaque items, one instanced draw per run of the same material and mesh;
  // returns the index of the first blended item.
  size_t DrawOpaque(const FrameView& v, DrawState& st, RenderStats& stats) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // left-handed world: clockwise seen from the front
    glActiveTexture(GL_TEXTURE0);
    size_t i = 0;
    while (i < items.size() && !items[i].material->Blended()) {
      size_t j = i + 1;
      while (j < items.size() && SameDraw(items[j], items[i])) ++j;
      DrawBatch(i, j - i, v, st, stats);
      i = j;
    }
    return i;
  }

  // The sky after the opaque meshes: only the pixels they left uncovered pay for it.
  void DrawSky(const FrameView& v, DrawState& st, RenderStats& stats) {
    const Camera& cam = *v.camera;
    if (!cam.HasSkyGradient() || Available(kProgSky) < 0) return;
    const ShaderUniforms& u = UseProgram(kProgSky, v);
    const Color top = cam.skyTop.a > 0 ? cam.skyTop : cam.clearColor;
    const Color bottom = cam.skyBottom.a > 0 ? cam.skyBottom : cam.clearColor;
    glUniform4f(u.skyTop, top.r, top.g, top.b, 1);
    glUniform4f(u.skyBottom, bottom.r, bottom.g, bottom.b, 1);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    st.program = kProgSky;
  }

  // Quads (shadows first, then billboards) go between the opaque and the blended meshes.
  void DrawQuads(const FrameView& v, DrawState& st, RenderStats& stats) {
    if (quadVertices.empty() || Available(kProgQuad) < 0) return;
    EnsureQuadCapacity(quadVertices.size() / 4);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity * 4 * sizeof(QuadVertex)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quadVertices.size() * sizeof(QuadVertex)),
                    quadVertices.data());
    const ShaderUniforms& u = UseProgram(kProgQuad, v);
    st.program = kProgQuad;
    st.material = nullptr;
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    st.blending = true;
    for (const QuadBatch& qb : quadBatches) {
      if (qb.material && qb.material->DrawsNothing()) continue;
      const Color c = qb.material ? qb.material->color : Color(1, 1, 1, 1);
      glUniform4f(u.color, c.r, c.g, c.b, c.a);
      const bool custom = qb.material && !qb.material->texture.empty();
      glBindTexture(GL_TEXTURE_2D, custom ? textures.Get(qb.material->texture) : textures.Spot());
      if (!qb.material) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -1);
      }
      glDrawElements(GL_TRIANGLES, qb.count * 6, GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(qb.first) * 6 * sizeof(uint32_t)));
      glDisable(GL_POLYGON_OFFSET_FILL);
      ++stats.drawCalls;
      stats.triangles += 2LL * qb.count;
    }
    glEnable(GL_CULL_FACE);
  }

  // Blended items from `first` on: one at a time, back to front.
  void DrawBlended(size_t first, const FrameView& v, DrawState& st, RenderStats& stats) {
    for (size_t i = first; i < items.size(); ++i) DrawBatch(i, 1, v, st, stats);
  }
};

Renderer::Renderer() : gl_(nullptr) {}

Renderer* Renderer::Current() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetService<Renderer>() : nullptr;
}

std::unique_ptr<Renderer> Renderer::Create(const EngineConfig& config) {
  WindowSettings ws;
  ws.width = config.windowWidth;
  ws.height = config.windowHeight;
  ws.headless = config.headless;
  ws.title = config.windowTitle;
  auto window = Window::Open(ws);
  if (!window) return nullptr;
  auto r = std::unique_ptr<Renderer>(new Renderer());
  r->window_ = std::move(window);
  r->config_ = config;
  r->gl_ = std::make_unique<Gl>();
  Gl& gl = *r->gl_;
  // The virtual clock must replay the same pictures, and a browser page has no
  // worker thread to hand the coarser versions to: there they are worked out
  // when a mesh is first drawn.
#if defined(__EMSCRIPTEN__)
  gl.meshes.SetWaitForDetail(true);
#else
  gl.meshes.SetWaitForDetail(config.fixedDt > 0);
#endif
  const bool es = r->window_->IsEs();
  gl.es = es;
  if (gl.Available(kProgLit) != kProgLit) return nullptr;  // the driver's log is already written
  glGenVertexArrays(1, &gl.emptyVao);
  glGenVertexArrays(1, &gl.quadVao);
  glGenBuffers(1, &gl.quadVbo);
  glGenBuffers(1, &gl.quadIbo);
  glGenBuffers(1, &gl.instanceVbo);
  glBindVertexArray(gl.quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, gl.quadVbo);
  glEnableVertexAttribArray(kSlotPosition);
  glVertexAttribPointer(kSlotPosition, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), nullptr);
  glEnableVertexAttribArray(kSlotUv);
  glVertexAttribPointer(kSlotUv, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(kSlotColor);
  glVertexAttribPointer(kSlotColor, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(20));
  glBindVertexArray(0);
  gl.EnsureQuadCapacity(256);
  std::string error;
  gl.fallbackMesh = MeshLibrary::Build(Json{{"shape", "box"}}, error);
  gl.items.reserve(1024);
  gl.instances.reserve(1024);
  gl.receivers.reserve(1024);
  gl.casters.reserve(64);
  gl.quadVertices.reserve(4 * 256);
  gl.quadBatches.reserve(64);
  gl.billboards.reserve(256);
  gl.submitted.reserve(32);

  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // A software rasteriser pays for every sample on the CPU: it gets no MSAA unless asked.
  const bool software = OnSoftwareRasteriser();
  r->samples_ = software ? 0 : std::min(4, static_cast<int>(maxSamples));
#if defined(__GLIBC__)
  // A software rasteriser bins each frame's triangles into megabytes it frees at
  // the frame's end; handed back to the kernel they fault in page by page on the
  // next frame, a tenth of the frame's time and more. Kept, they are reused (the peak is
  // the same: the next frame needs them again).
  if (software) mallopt(M_TRIM_THRESHOLD, 16 << 20);
#endif
  if (r->samples_ < 2) r->samples_ = 0;
  r->SyncWindowSize();
  return r;
}

Renderer::~Renderer() {
  if (gl_ && !endShotWritten_ && framesRendered_ > 0) HandleScreenshots(true);
  gl_.reset();  // GL objects go while the context lives
  window_.reset();
}

void Renderer::SetRenderScale(float scale) { RenderResolution::SetScale(scale); }
float Renderer::RenderScale() const { return RenderResolution::Scale(); }

void Renderer::SetResolution(int width, int height) {
  const bool valid = width > 0 && height > 0 && width <= 8192 && height <= 8192;
  fixedW_ = valid ? width : 0;
  fixedH_ = valid ? height : 0;
}

int Renderer::TargetWidth() const {
  return fixedW_ > 0 ? fixedW_ : RenderResolution::Width();
}

int Renderer::TargetHeight() const {
  return fixedH_ > 0 ? fixedH_ : RenderResolution::Height();
}

void Renderer::SetDetailInBackground(bool background) { gl_->meshes.SetWaitForDetail(!background); }

bool Renderer::DrewToWindow() const { return gl_ && gl_->target.Direct(); }

void Renderer::SetMsaaSamples(int samples) {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples_ = std::clamp(samples, 0, static_cast<int>(maxSamples));
  if (samples_ < 2) samples_ = 0;
}

int Renderer::AddOverlay(std::function<void(int, int)> overlay) {
  overlays_.push_back({nextOverlay_, std::move(overlay)});
  return nextOverlay_++;
}

void Renderer::RemoveOverlay(int id) {
  std::erase_if(overlays_, [id](const OverlayEntry& e) { return e.id == id; });
}

void Renderer::DrawBillboards(const MaterialHandle& material, const Billboard* items, size_t count) {
  if (!items || count == 0) return;
  gl_->submitted.push_back({material ? material : Materials::Fallback(), gl_->billboards.size(), count});
  gl_->billboards.insert(gl_->billboards.end(), items, items + count);
}

void Renderer::SyncWindowSize() {
  const int w = window_->DrawableWidth(), h = window_->DrawableHeight();
  if (w > 0 && h > 0 && (w != Screen::Width() || h != Screen::Height())) Screen::SetSize(w, h);
  Screen::SetPlatformSafeArea(window_->SafeArea());
  RenderResolution::SetPixelScale(window_->PixelScaleX());
  if (events_) events_->SetPointerScale(window_->PixelScaleX(), window_->PixelScaleY());
}

void Renderer::OnInput() {
  SyncWindowSize();
  if (Input::State().KeyPressed(Key::F12)) f12_ = true;
}

// The frame's passes, in order: clear, gather and sort, shadows and billboards,
// opaque meshes, sky, quads, blended meshes, overlays, present.
void Renderer::OnRender() {
  // The process is being ended: a frame that could take seconds (a huge window) is not drawn.
  if (Application::TerminationRequested()) return;
  const double start = Time::Monotonic();
  Gl& gl = *gl_;
  ++gl.frame;
  stats_ = {};
  Camera* cam = Camera::Main();
  BeginTarget(cam);
  if (cam) DrawScene(*cam);
  gl.submitted.clear();
  gl.billboards.clear();
  if (Application::TerminationRequested()) return;  // asked during the scene: the rest is not drawn
  ComposeAtWindowSize();
  DrawOverlays();
  if (Application::TerminationRequested()) return;
  PresentFrame(start);
  // A compile leaves the driver's working memory freed but resident: a scene's
  // first frame compiles several programs, and the pages go back after it.
  if (gl.compiledThisFrame) {
    gl.compiledThisFrame = false;
    GiveBackFreedHeap();
  }
}

// A 3D target smaller than the window is scaled up into the window's own picture
// before the overlays, so the UI is always drawn at the window's full resolution
// (sharp text whatever the 3D costs); at the window's size they share the target.
void Renderer::ComposeAtWindowSize() {
  Gl& gl = *gl_;
  const int ww = window_->DrawableWidth(), wh = window_->DrawableHeight();
  gl.composed = gl.target.Width() != ww || gl.target.Height() != wh;
  if (!gl.composed) return;
  if (config_.screenshotDir.empty())
    gl.composite.EnsureDirect(ww, wh);
  else
    gl.composite.Ensure(ww, wh, 0);
  gl.target.Resolve();
  gl.target.PresentTo(gl.composite.DrawFramebuffer(), ww, wh);
}

const RenderTarget& Renderer::FinalTarget() const { return gl_->composed ? gl_->composite : gl_->target; }

void Renderer::BeginTarget(const Camera* cam) {
  Gl& gl = *gl_;
  // An offscreen target that would only be copied 1:1 onto the window costs a
  // full-screen copy and its memory traffic per frame: then draw into the window.
  // Screenshot runs keep the target, so the frames they read never depend on what
  // a window's buffer holds after the swap.
  const int w = TargetWidth(), h = TargetHeight();
  const bool oneToOne = w == window_->DrawableWidth() && h == window_->DrawableHeight() && samples_ == 0;
  if (oneToOne && config_.screenshotDir.empty())
    gl.target.EnsureDirect(w, h);
  else
    gl.target.Ensure(w, h, samples_);
  gl.target.BindForDrawing();
  // Another kind of target (the window, or offscreen with its samples) is another look to the driver.
  const int kind = gl.target.Direct() ? -1 : samples_;
  if (kind != gl.targetKind) {
    gl.targetKind = kind;
    gl.looksSeen.clear();
  }
  const Color clear = cam ? cam->clearColor : Color(0.08f, 0.1f, 0.14f, 1);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::DrawScene(const Camera& cam) {
  Gl& gl = *gl_;
  Gl::FrameView view = Gl::ViewOf(cam);
  view.detailPerDepth = DetailErrorPerDepth(cam.ProjectionMatrix(), gl.target.Width(), gl.target.Height(), detailPixels_);
  gl.GatherVisible(view, stats_);
  gl.meshes.StartDetail();
  gl.SortItems();
  gl.WarmLook(view);  // last: drawn after everything it could have stalled
  gl.BuildBlobShadows(stats_);
  gl.BuildBillboards(view);
  gl.UploadItemInstances();
  // Only a frame with water in view and a camera that asks for the effect pays for it.
  if (cam.WantsDepthTexture() && !gl.waterBounds.empty()) view.foamCasters = gl.ChooseFoamCasters();
  stats_.foamCasters = view.foamCasters;
  Gl::DrawState state;
  const size_t firstBlended = gl.DrawOpaque(view, state, stats_);
  gl.DrawSky(view, state, stats_);
  gl.DrawQuads(view, state, stats_);
  gl.DrawBlended(firstBlended, view, state, stats_);
  stats_.programs = static_cast<int>(std::count_if(gl.programs.begin(), gl.programs.end(),
                                                   [](const auto& p) { return p != nullptr; }));
  glBindVertexArray(0);
}

// Overlays (the UI) on top, at the window's size, with a plain GL state.
void Renderer::DrawOverlays() {
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  const RenderTarget& into = FinalTarget();
  for (size_t k = 0; k < overlays_.size(); ++k) {
    into.BindForDrawing();
    overlays_[k].fn(into.Width(), into.Height());
  }
}

void Renderer::PresentFrame(double start) {
  Gl& gl = *gl_;
  const RenderTarget& shown = FinalTarget();
  shown.Resolve();
  shown.PresentTo(0, window_->DrawableWidth(), window_->DrawableHeight());
  stats_.submitSeconds = Time::Monotonic() - start;
  // A shot is the picture the window shows: read it here, the last moment it is whole.
  const bool shotDue = !config_.screenshotDir.empty() && (Screenshot::HasRequests() || f12_ || LastFrameOfRun());
  if (captureWindow_ || shotDue) {
    captureWindow_ = false;
    shownFrame_ = framesRendered_ + 1;
    windowW_ = window_->DrawableWidth();
    windowH_ = window_->DrawableHeight();
    windowPixels_.resize(static_cast<size_t>(windowW_) * windowH_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, windowW_, windowH_, GL_RGBA, GL_UNSIGNED_BYTE, windowPixels_.data());
    FlipRows(windowPixels_, windowW_, windowH_);
  }
  const double swapStart = Time::Monotonic();
  if (shown.Direct() && config_.headless) gl.ThrottleHeadless();
  window_->SwapBuffers();
  stats_.swapSeconds = Time::Monotonic() - swapStart;
  ++framesRendered_;
  lastFrame_ = static_cast<long long>(Time::FrameCount());
  if (gl.frame % 600 == 0) gl.meshes.Sweep();
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (!gl_) return false;
  // Screenshot runs read the frame with its UI; otherwise the 3D as drawn.
  const RenderTarget& read = gl_->composed && !gl_->composite.Direct() ? gl_->composite : gl_->target;
  // A window's frame is gone with the swap; only a headless surface keeps it.
  if (read.Width() == 0 || (read.Direct() && !config_.headless)) return false;
  width = read.Width();
  height = read.Height();
  rgba.resize(static_cast<size_t>(width) * height * 4);
  read.BindForReading();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  FlipRows(rgba, width, height);
  // Blending leaves the target's alpha below 1 where translucent things were drawn;
  // the window shows the frame opaque, and so do the frames read back.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

bool Renderer::ReadShownFrame(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (shownFrame_ != framesRendered_ || windowPixels_.empty()) return false;
  width = windowW_;
  height = windowH_;
  rgba = windowPixels_;
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // shown opaque, as ReadPixels
  return true;
}

bool Renderer::LastFrameOfRun() const {
  const Engine* eng = Engine::Current();
  return Application::QuitRequested() ||
         (eng && eng->Config().frames >= 0 && static_cast<long long>(Time::FrameCount()) + 1 >= eng->Config().frames);
}

void Renderer::OnEndFrame() { HandleScreenshots(LastFrameOfRun()); }

void Renderer::HandleScreenshots(bool endOfRun) {
  const std::string& dir = config_.screenshotDir;
  const bool f12 = f12_;
  f12_ = false;
  Screenshot::FlushRequests(*this, dir);
  if (dir.empty() || framesRendered_ == 0) return;
  const std::string frameShot = dir + "/frame-" + std::to_string(lastFrame_) + ".png";
  if (f12 || (endOfRun && !endShotWritten_)) Screenshot::Capture(*this, frameShot);
  if (endOfRun) endShotWritten_ = true;
}

}  // namespace engine

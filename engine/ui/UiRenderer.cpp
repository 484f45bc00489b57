/*
 * Turns the UI system's batches into GL draw calls, using one shared atlas for coverage and
 * separate textures for images. Draw has the system build its list for the framebuffer's density
 * and hands over to Submit, which creates the GL objects on demand, uploads what is new, fills the
 * buffers and issues one call per batch. The texture names live in the global texture list, so
 * this class clears them whenever its context or objects go. Uploads must come before drawing,
 * since a batch picks its texture by whether that has a name.
 */
#include "engine/ui/UiRenderer.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/Shader.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTexture.h"

namespace engine {

namespace {
// Positions are window pixels with y up, mapped from 0..uScreen to -1..1: at 800 wide, x = 200
// lands at -0.5.
const char* kVertex = R"(
in vec2 aPosition;
in vec4 aColor;
in vec2 aUv;
uniform vec2 uScreen;
out vec4 vColor;
out vec2 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With uAlphaOnly at 1 the texel becomes white with the coverage as its alpha, so the vertex
// colour alone gives the hue; at 0 the full texel is tinted.
const char* kFragment = R"(
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
uniform float uAlphaOnly;
uniform float uUvScaleY;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vec2(vUv.x, vUv.y * uUvScaleY));
  // The shared atlas holds coverage in its red channel; image textures are full colour.
  fragColor = vColor * mix(t, vec4(1.0, 1.0, 1.0, t.r), uAlphaOnly);
}
)";
}  // namespace

UiRenderer::UiRenderer(UiSystem& system) : system_(system) {}

UiRenderer::~UiRenderer() {
  // Only with a context still current; otherwise the context took the objects with it.
  if (program_ && SDL_GL_GetCurrentContext()) {
    ReleaseGl();
  } else {
    if (program_) program_->Forget();
    for (UiTexture& t : UiTextures::All()) t.glName = 0;
  }
}

// A failed compile is remembered in failed_, which nothing here clears, so later frames return at
// once instead of compiling again. A null version string counts as desktop GL.
bool UiRenderer::EnsureGl() {
  if (program_) return true;
  if (failed_) return false;
  for (UiTexture& t : UiTextures::All()) t.glName = 0;  // names from an earlier context mean nothing here
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const bool es = version && std::strstr(version, "OpenGL ES");
  program_ = ShaderProgram::Compile("ui", kVertex, kFragment, es);
  if (!program_) {
    failed_ = true;
    return false;
  }

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  // The vertex array must be bound first: it records the index buffer binding and, for each
  // attribute, the array buffer bound when its pointer is set.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(kSlotPosition);
  glVertexAttribPointer(kSlotPosition, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(kSlotColor);
  glVertexAttribPointer(kSlotColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(kSlotUv);
  glVertexAttribPointer(kSlotUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glBindVertexArray(0);
  return true;
}

// The atlas's texture holds only the top of the atlas that blocks use (a power of
// two of rows): a software driver keeps every texel of a texture resident from
// its creation, 4 MB for the whole atlas. It grows, with the rows it holds copied
// across, when the blocks reach its bottom. Rows are zeroed as blocks first reach
// them, so that filtering at a block's edge reads nothing but its padding.
void UiRenderer::EnsureAtlasRows() {
  UiAtlas& atlas = UiAtlas::Shared();
  if (atlas_ && atlas.RowsInUse() <= atlasRows_) return;
  // Heights double from at least 128: 300 rows in use take 128, 256, then 512, capped at the atlas
  // size.
  int rows = std::max(atlasRows_, 128);
  while (rows < atlas.RowsInUse()) rows *= 2;
  const unsigned int grown = CreateTexture(UiAtlas::kSize, std::min(rows, UiAtlas::kSize), TextureFormat::R8, nullptr);
  // Must run before the old texture is deleted. definedRows_ stays as it was, so UploadTextures
  // still zeroes the rows below the copied ones when blocks reach them.
  if (atlas_ && definedRows_ > 0) CopyTextureRows(atlas_, grown, UiAtlas::kSize, definedRows_);
  DeleteTexture(atlas_);
  atlas_ = grown;
  atlasRows_ = std::min(rows, UiAtlas::kSize);
}

// Works in strips so that one small zero buffer serves any height: rows 128 to 300 go as 64, 64
// and 44. Callers pass end greater than first.
void UiRenderer::ZeroAtlasRows(int first, int end) {
  constexpr int kStrip = 64;
  const std::vector<uint8_t> zeros(static_cast<size_t>(UiAtlas::kSize) * std::min(kStrip, end - first), 0);
  for (int y = first; y < end; y += kStrip)
    UpdateTextureRows(atlas_, UiAtlas::kSize, y, std::min(kStrip, end - y), TextureFormat::R8, zeros.data());
}

// The order matters: the texture is made tall enough, old and newly reached rows are zeroed, and
// only then are blocks written, or the zeros would erase them.
void UiRenderer::UploadTextures() {
  UiAtlas& atlas = UiAtlas::Shared();
  EnsureAtlasRows();
  if (atlas.ClearFirst() && definedRows_ > 0) ZeroAtlasRows(0, definedRows_);
  if (atlas.RowsInUse() > definedRows_) {
    ZeroAtlasRows(definedRows_, atlas.RowsInUse());
    definedRows_ = atlas.RowsInUse();
  }
  for (const UiAtlas::Block& b : atlas.Pending())
    UpdateTextureBlock(atlas_, b.x, b.y, b.width, b.height, TextureFormat::R8, b.pixels.data());
  atlas.MarkUploaded();
  // The pixels stay in rgba after the upload, so a texture whose name was cleared is created again
  // here.
  for (UiTexture& t : UiTextures::All())
    if (!t.glName && !t.rgba.empty()) t.glName = CreateTexture(t.width, t.height, TextureFormat::Rgba8, t.rgba.data());
}

void UiRenderer::Draw(int framebufferWidth, int framebufferHeight) {
  // Only the texture held the glyphs uploaded so far: a new one starts the atlas
  // over, before the texts are laid out on it.
  UiAtlas& atlas = UiAtlas::Shared();
  if (!atlas_ && !atlas.PendingHoldsAll()) atlas.Reset();
  const UiDrawList& probe = system_.DrawList();
  // If the list has no width yet, the framebuffer's stands in and the density is 1; 1600
  // framebuffer pixels over a 800 pixel window give 2.
  const int w = probe.screenWidth > 0 ? probe.screenWidth : framebufferWidth;
  system_.BuildDrawList(w > 0 ? static_cast<float>(framebufferWidth) / static_cast<float>(w) : 1.0f);
  Submit(framebufferWidth, framebufferHeight);
}

void UiRenderer::Submit(int framebufferWidth, int framebufferHeight) {
  // Reset before the early return, so a frame that draws nothing reports zero calls.
  drawCalls_ = 0;
  const UiDrawList& list = system_.DrawList();
  if (list.indices.empty() || framebufferWidth <= 0 || framebufferHeight <= 0 || !EnsureGl()) return;
  UploadTextures();

  // Just these four switches are put back at the end; the viewport, blend function and scissor box
  // stay as set here.
  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND),
                  scissor = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up in the target: 0.5 over 0.5 gives 0.75,
  // where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, framebufferWidth, framebufferHeight);

  program_->Use();
  const ShaderUniforms& u = program_->U();
  glUniform2f(u.screen, static_cast<float>(list.screenWidth), static_cast<float>(list.screenHeight));
  glUniform1i(u.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  const size_t vbytes = list.vertices.size() * sizeof(UiVertex);
  const size_t ibytes = list.indices.size() * sizeof(uint32_t);
  // Buffers grow to the largest frame seen and are then refilled in place.
  if (vbytes > vboBytes_) {
    // Twice the need is reserved so that slow growth does not reallocate every frame.
    vboBytes_ = vbytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_DYNAMIC_DRAW);
  }
  if (ibytes > eboBytes_) {
    eboBytes_ = ibytes * 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(eboBytes_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices.data());
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), list.indices.data());

  // Clips are in window pixels; the framebuffer may be denser.
  const float sx = static_cast<float>(framebufferWidth) / static_cast<float>(std::max(1, list.screenWidth));
  const float sy = static_cast<float>(framebufferHeight) / static_cast<float>(std::max(1, list.screenHeight));
  // Tracks the scissor switch as it stands now, starting from the caller's state, so it is toggled
  // only when a batch differs from the one before.
  bool clipping = scissor;
  for (const UiBatch& b : list.batches) {
    if (b.clip.on) {
      // Edges are rounded, not the width, so clips that share an edge still meet: at scale 1.5,
      // 10..21 becomes 15..32. Both clips and glScissor count y from the bottom, so nothing is
      // flipped.
      const auto x0 = static_cast<GLint>(std::lround(b.clip.min.x * sx));
      const auto y0 = static_cast<GLint>(std::lround(b.clip.min.y * sy));
      const auto x1 = static_cast<GLint>(std::lround(b.clip.max.x * sx));
      const auto y1 = static_cast<GLint>(std::lround(b.clip.max.y * sy));
      // GL rejects a negative size, hence the floor at zero.
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
      if (!clipping) glEnable(GL_SCISSOR_TEST);
      clipping = true;
    } else if (clipping) {
      glDisable(GL_SCISSOR_TEST);
      clipping = false;
    }
    const UiTexture* t = UiTextures::Get(b.texture);
    const bool atlas = !t || !t->glName;
    glBindTexture(GL_TEXTURE_2D, atlas ? atlas_ : t->glName);
    glUniform1f(u.alphaOnly, atlas ? 1.0f : 0.0f);
    // Atlas coordinates span its full height, but the texture may hold only the top rows: at a
    // quarter of the height the factor is 4, and v = 0.125 reads at 0.5.
    glUniform1f(u.uvScaleY, atlas ? static_cast<float>(UiAtlas::kSize) / static_cast<float>(atlasRows_) : 1.0f);
    // The last argument is a byte offset into the bound index buffer: first index 6 means 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
    ++drawCalls_;
  }
  glBindVertexArray(0);
  glUseProgram(0);
  if (depth) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  if (!blend) glDisable(GL_BLEND);
  // The last batch may leave the scissor test either way, so it is compared with the caller's
  // state.
  if (scissor && !clipping) glEnable(GL_SCISSOR_TEST);
  if (!scissor && clipping) glDisable(GL_SCISSOR_TEST);
}

void UiRenderer::ReleaseGl() {
  program_.reset();
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ebo_) glDeleteBuffers(1, &ebo_);
  DeleteTexture(atlas_);
  for (UiTexture& t : UiTextures::All()) {
    DeleteTexture(t.glName);
    t.glName = 0;
  }
  vao_ = vbo_ = ebo_ = atlas_ = 0;
  atlasRows_ = definedRows_ = 0;
  // Zero sizes make the next Submit allocate storage for the new buffers before it fills them.
  vboBytes_ = eboBytes_ = 0;
}

}  // namespace engine

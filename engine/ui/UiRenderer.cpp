#include "engine/ui/UiRenderer.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstring>
#include <string>

#include "engine/platform/Log.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTexture.h"

namespace engine {

namespace {
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform vec2 uScreen;
out vec4 vColor;
out vec2 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
precision mediump float;
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
uniform float uAlphaOnly;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  // The shared atlas holds coverage in its red channel; image textures are full colour.
  fragColor = vColor * mix(t, vec4(1.0, 1.0, 1.0, t.r), uAlphaOnly);
}
)";

GLuint Compile(GLenum type, const char* body, const std::string& header) {
  const GLuint s = glCreateShader(type);
  const std::string source = header + body;
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(std::string("UI shader does not build: ") + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

UiRenderer::UiRenderer(UiSystem& system) : system_(system) {}

UiRenderer::~UiRenderer() {
  // Only with a context still current; otherwise the context took the objects with it.
  if (program_ && SDL_GL_GetCurrentContext()) {
    ReleaseGl();
  } else {
    for (UiTexture& t : UiTextures::All()) t.glName = 0;
  }
}

bool UiRenderer::EnsureGl() {
  if (program_) return true;
  if (failed_) return false;
  for (UiTexture& t : UiTextures::All()) t.glName = 0;  // names from an earlier context mean nothing here
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const bool es = version && std::strstr(version, "OpenGL ES");
  const std::string header = es ? "#version 300 es\n" : "#version 330 core\n";
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertex, header);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragment, header);
  if (!vs || !fs) {
    failed_ = true;
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Error("UI shaders do not link");
    glDeleteProgram(program_);
    program_ = 0;
    failed_ = true;
    return false;
  }
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  uAlphaOnly_ = glGetUniformLocation(program_, "uAlphaOnly");
  uTexture_ = glGetUniformLocation(program_, "uTexture");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glBindVertexArray(0);

  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, UiAtlas::kSize, UiAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               UiAtlas::Shared().Pixels());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  UiAtlas::Shared().MarkUploaded();
  return true;
}

void UiRenderer::UploadTextures() {
  UiAtlas& atlas = UiAtlas::Shared();
  if (atlas.Dirty()) {
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int y0 = atlas.DirtyMinRow(), rows = atlas.DirtyMaxRow() - y0;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, UiAtlas::kSize, rows, GL_RED, GL_UNSIGNED_BYTE,
                    atlas.Pixels() + static_cast<size_t>(y0) * UiAtlas::kSize);
    atlas.MarkUploaded();
  }
  for (UiTexture& t : UiTextures::All()) {
    if (t.glName || t.rgba.empty()) continue;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.glName = name;
  }
}

void UiRenderer::Draw(int framebufferWidth, int framebufferHeight) {
  const UiDrawList& probe = system_.DrawList();
  const int w = probe.screenWidth > 0 ? probe.screenWidth : framebufferWidth;
  system_.BuildDrawList(w > 0 ? static_cast<float>(framebufferWidth) / static_cast<float>(w) : 1.0f);
  Submit(framebufferWidth, framebufferHeight);
}

void UiRenderer::Submit(int framebufferWidth, int framebufferHeight) {
  drawCalls_ = 0;
  const UiDrawList& list = system_.DrawList();
  if (list.indices.empty() || framebufferWidth <= 0 || framebufferHeight <= 0 || !EnsureGl()) return;
  UploadTextures();

  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, framebufferWidth, framebufferHeight);

  glUseProgram(program_);
  glUniform2f(uScreen_, static_cast<float>(list.screenWidth), static_cast<float>(list.screenHeight));
  glUniform1i(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  const size_t vbytes = list.vertices.size() * sizeof(UiVertex);
  const size_t ibytes = list.indices.size() * sizeof(uint32_t);
  // Buffers grow to the largest frame seen and are then refilled in place.
  if (vbytes > vboBytes_) {
    vboBytes_ = vbytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_DYNAMIC_DRAW);
  }
  if (ibytes > eboBytes_) {
    eboBytes_ = ibytes * 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(eboBytes_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices.data());
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), list.indices.data());

  for (const UiBatch& b : list.batches) {
    const UiTexture* t = UiTextures::Get(b.texture);
    const bool atlas = !t || !t->glName;
    glBindTexture(GL_TEXTURE_2D, atlas ? atlas_ : t->glName);
    glUniform1f(uAlphaOnly_, atlas ? 1.0f : 0.0f);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
    ++drawCalls_;
  }
  glBindVertexArray(0);
  glUseProgram(0);
  if (depth) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  if (!blend) glDisable(GL_BLEND);
}

void UiRenderer::ReleaseGl() {
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ebo_) glDeleteBuffers(1, &ebo_);
  if (atlas_) glDeleteTextures(1, &atlas_);
  for (UiTexture& t : UiTextures::All())
    if (t.glName) {
      glDeleteTextures(1, &t.glName);
      t.glName = 0;
    }
  program_ = vao_ = vbo_ = ebo_ = atlas_ = 0;
  vboBytes_ = eboBytes_ = 0;
}

}  // namespace engine

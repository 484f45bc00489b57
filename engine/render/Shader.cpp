/*
 * Builds GL programs from shader text that carries no version line, and looks up their uniform
 * locations once so that drawing needs no lookups by name. Compile picks the sources for the
 * driver, compiles both stages, links them with fixed attribute slots and returns an owning
 * object, or nullptr after logging the failure. It needs a current GL context, as do the
 * rasteriser checks, which read the driver's renderer name.
 */
#include "engine/render/Shader.h"

#include <epoxy/gl.h>

#include <cstring>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/FlatUniforms.h"

namespace engine {

namespace {
// GL's reported length counts the terminating NUL and is 0 when there is no log; the minimum of
// one zeroed char then yields an empty string.
std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(std::max(length, 1)), '\0');
  program ? glGetProgramInfoLog(object, length, nullptr, log.data())
          : glGetShaderInfoLog(object, length, nullptr, log.data());
  return log.data();
}

// Returns 0 after logging when the stage does not compile. The header goes first because GLSL
// wants #version ahead of any other code, and ES fragment shaders have no default float precision.
GLuint CompileStage(GLenum stage, const std::string& body, bool es, const std::string& name) {
  const std::string header = es ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
                                : "#version 330 core\n";
  const std::string text = header + body;
  const char* src = text.c_str();
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &src, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    Log::Error("Shader \"" + name + "\" (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               ") does not compile:\n" + InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

bool RendererNameHas(const char* part) {
  const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString gives null without a current context, which counts as no match.
  return gpu && std::strstr(gpu, part);
}
}  // namespace

bool OnMesaSoftwareRasteriser() { return RendererNameHas("llvmpipe") || RendererNameHas("softpipe"); }

bool OnSoftwareRasteriser() { return OnMesaSoftwareRasteriser() || RendererNameHas("SwiftShader"); }

std::unique_ptr<ShaderProgram> ShaderProgram::Compile(const std::string& name, const std::string& vertex,
                                                      const std::string& fragment, bool es) {
  // SwiftShader keeps the sources as written: only Mesa's rasterisers get the rewritten stages.
  const StageSources stages = OnMesaSoftwareRasteriser() ? HandUniformsToFragments(vertex, fragment)
                                                      : StageSources{vertex, fragment};
  const GLuint vs = CompileStage(GL_VERTEX_SHADER, stages.vertex, es, name);
  // A failed vertex stage skips the fragment stage, so one call logs at most one compile error.
  const GLuint fs = vs ? CompileStage(GL_FRAGMENT_SHADER, stages.fragment, es, name) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return nullptr;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Bindings take effect at the next link, so they must precede glLinkProgram. The matrices fill
  // one slot per column: aModel takes 4 to 7, aNormalMatrix 8 to 10.
  glBindAttribLocation(program, kSlotPosition, "aPosition");
  glBindAttribLocation(program, kSlotNormal, "aNormal");
  glBindAttribLocation(program, kSlotUv, "aUv");
  glBindAttribLocation(program, kSlotColor, "aColor");
  glBindAttribLocation(program, kSlotModel, "aModel");
  glBindAttribLocation(program, kSlotNormalMatrix, "aNormalMatrix");
  glLinkProgram(program);
  // Detached, the stages go at once: an attached one keeps its compiled form
  // (hundreds of kilobytes a stage in a software driver) for the program's life.
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Error("Shader \"" + name + "\" does not link:\n" + InfoLog(program, true));
    glDeleteProgram(program);
    return nullptr;
  }
  auto p = std::unique_ptr<ShaderProgram>(new ShaderProgram());
  p->program_ = program;
  // A name the linked program does not use gives -1, which glUniform calls silently ignore.
  auto at = [program](const char* n) { return glGetUniformLocation(program, n); };
  ShaderUniforms& u = p->u_;
  u.viewProj = at("uViewProj");
  u.invViewProj = at("uInvViewProj");
  u.color = at("uColor");
  u.texture = at("uTexture");
  u.cameraPos = at("uCameraPos");
  u.lightDir = at("uLightDir");
  u.lightColor = at("uLightColor");
  u.ambientSky = at("uAmbientSky");
  u.ambientGround = at("uAmbientGround");
  u.fogColor = at("uFogColor");
  u.fogParams = at("uFogParams");
  u.time = at("uTime");
  u.skyTop = at("uSkyTop");
  u.skyBottom = at("uSkyBottom");
  u.viewport = at("uViewport");
  u.screen = at("uScreen");
  u.alphaOnly = at("uAlphaOnly");
  u.uvScaleY = at("uUvScaleY");
  u.foamBox = at("uFoamBox");
  u.foamSpan = at("uFoamSpan");
  u.foamCount = at("uFoamCount");
  u.look = at("uLook");
  // glUniform1i writes to the program in use, so it is bound first, and it stays bound on return.
  // The sampler reads texture unit 0 from here on.
  glUseProgram(program);
  if (u.texture >= 0) glUniform1i(u.texture, 0);
  return p;
}

ShaderProgram::~ShaderProgram() {
  // After Forget the name is 0, so no GL call is made once the context is gone.
  if (program_) glDeleteProgram(program_);
}

void ShaderProgram::Use() const { glUseProgram(program_); }

}  // namespace engine

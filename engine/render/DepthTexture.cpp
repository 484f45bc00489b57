/*
 * Copies a framebuffer's depth into a texture by blitting, so that later passes can sample it.
 * CopyFrom is the way in: it calls Create when there is no texture yet or when the size or source
 * has changed, and otherwise reuses what it has. Create asks the source for its depth layout and
 * matches it, since the blit depends on equal formats. These methods change the framebuffer
 * bindings, and a successful CopyFrom leaves the source bound for reading and drawing.
 */
#include "engine/render/DepthTexture.h"

#include <epoxy/gl.h>

#include <string>

#include "engine/platform/Log.h"

namespace engine {

namespace {
// A blit copies depth only between equal formats, so the texture takes the
// source's: the window's is whatever the platform gave (often with stencil).
GLenum SourceDepthFormat(GLuint source) {
  // The window's own framebuffer (0) names its buffers differently from a framebuffer object, and
  // GL rejects the wrong set of names.
  const GLenum depth = source ? GL_DEPTH_ATTACHMENT : GL_DEPTH;
  const GLenum stencil = source ? GL_STENCIL_ATTACHMENT : GL_STENCIL;
  GLint type = GL_NONE, bits = 0, kind = GL_NONE, stencilType = GL_NONE, stencilBits = 0;
  glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, depth, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  if (type == GL_NONE) return GL_NONE;
  glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, depth, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
  glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, depth, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, &kind);
  glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, stencil, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                        &stencilType);
  // Asking for the size of a missing attachment is a GL error, so stencilBits stays 0 in that
  // case.
  if (stencilType != GL_NONE)
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, stencil, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &stencilBits);
  return DepthCopyFormat(bits, kind == GL_FLOAT, stencilBits > 0);
}

}  // namespace

// Maps a depth layout to the sized format that matches it, or GL_NONE when there is no match. 24
// bits with stencil gives GL_DEPTH24_STENCIL8, while 16 bits with stencil gives GL_NONE. For float
// depth the bit count is not looked at.
unsigned int DepthCopyFormat(int bits, bool isFloat, bool withStencil) {
  if (isFloat) return withStencil ? GL_DEPTH32F_STENCIL8 : GL_DEPTH_COMPONENT32F;
  if (bits == 24) return withStencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
  if (bits == 16 && !withStencil) return GL_DEPTH_COMPONENT16;
#ifdef GL_DEPTH_COMPONENT32  // desktop GL only: GLES 3 has no 32-bit normalized depth texture
  // A software rasteriser's window under X has a 32-bit normalized depth buffer.
  if (bits == 32 && !withStencil) return GL_DEPTH_COMPONENT32;
#endif
  return GL_NONE;
}

namespace {
// Create also uses this result to choose between the combined attachment point and the depth-only
// one.
GLenum PixelFormat(GLenum internal) {
  return internal == GL_DEPTH24_STENCIL8 || internal == GL_DEPTH32F_STENCIL8 ? GL_DEPTH_STENCIL
                                                                             : GL_DEPTH_COMPONENT;
}

// No pixels are uploaded, yet GL still checks that format and type suit the internal format. The
// default covers the 24-bit and 32-bit normalized formats without stencil.
GLenum PixelType(GLenum internal) {
  switch (internal) {
    case GL_DEPTH24_STENCIL8: return GL_UNSIGNED_INT_24_8;
    case GL_DEPTH32F_STENCIL8: return GL_FLOAT_32_UNSIGNED_INT_24_8_REV;
    case GL_DEPTH_COMPONENT32F: return GL_FLOAT;
    case GL_DEPTH_COMPONENT16: return GL_UNSIGNED_SHORT;
    default: return GL_UNSIGNED_INT;
  }
}
}  // namespace

DepthTexture::~DepthTexture() { Release(); }

void DepthTexture::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
  // Zeroed names make a second Release harmless and tell CopyFrom that it has to build again.
  fbo_ = texture_ = 0;
  width_ = height_ = 0;
}

bool DepthTexture::Create(GLuint source, int width, int height) {
  Release();
  // SourceDepthFormat queries whatever is bound for reading, so the source is bound first.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  const GLenum format = SourceDepthFormat(source);
  if (format == GL_NONE) {
    Log::Error("The scene's depth buffer has a format that cannot be copied into a texture");
    return false;
  }
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, PixelFormat(format),
               PixelType(format), nullptr);
  // Depth is sampled unfiltered: a blend of two depths would describe a surface that is not there,
  // and GLES 3 does not filter plain depth textures.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);  // both bindings: the buffer settings below are the new framebuffer's
  const GLenum attachment = PixelFormat(format) == GL_DEPTH_STENCIL ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
  glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture_, 0);
  // There is no colour attachment, so drawing and reading colour are switched off; desktop GL can
  // otherwise call the framebuffer incomplete.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("The depth texture's framebuffer is incomplete");
    Release();
    return false;
  }
  // Recorded only once the framebuffer is complete, for CopyFrom to compare with on its next call.
  width_ = width;
  height_ = height;
  source_ = source;
  return true;
}

bool DepthTexture::CopyFrom(GLuint source, int width, int height) {
  // The source counts as well as the size, because another framebuffer may hold its depth in
  // another format.
  const bool fresh = !texture_ || width != width_ || height != height_ || source != source_;
  if (fresh) {
    // Empties GL's queue of older errors, so that the check after the blit does not blame the copy
    // for them.
    while (glGetError() != GL_NO_ERROR) {}
    if (!Create(source, width, height)) return false;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  // Source and target rectangles are equal, so nothing is scaled; GL accepts only GL_NEAREST for
  // depth.
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  // A refused copy shows on the first one; asking every frame would stall the pipeline.
  if (fresh) {
    if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
      Log::Error("The scene's depth cannot be copied into a texture (GL error " + std::to_string(err) + ")");
      Release();
      glBindFramebuffer(GL_FRAMEBUFFER, source);
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, source);
  return true;
}

}  // namespace engine

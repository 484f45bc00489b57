/*
 * Owns the GL objects behind the scene's picture and copies it from buffer to buffer. Ensure or
 * EnsureDirect comes first, to fix the mode and size; a frame then goes through BindForDrawing,
 * Resolve and PresentTo, each offscreen step reading what the one before it wrote. The copying
 * steps leave their framebuffers bound, so whoever draws next must bind a target again.
 */
#include "engine/render/RenderTarget.h"

#include <epoxy/gl.h>

#include "engine/platform/Log.h"

namespace engine {

RenderTarget::~RenderTarget() { Release(); }

// Zeroes the names after deleting, so a repeated call finds nothing left to free.
void RenderTarget::Release() {
  if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  const GLuint rbs[] = {msColor_, msDepth_, depth_};
  // GL ignores the name 0 here, so renderbuffers that were never made need no check.
  glDeleteRenderbuffers(3, rbs);
  if (color_) glDeleteTextures(1, &color_);
  msFbo_ = msColor_ = msDepth_ = fbo_ = color_ = depth_ = 0;
}

void RenderTarget::EnsureDirect(int width, int height) {
  // Once direct, there is nothing to free and a resize only records the new size.
  if (!direct_) Release();
  direct_ = true;
  width_ = width;
  height_ = height;
  samples_ = 0;
}

void RenderTarget::Ensure(int width, int height, int samples) {
  // The direct_ test matters because EnsureDirect may have recorded this very size with 0 samples
  // while no buffers exist. On a new target samples_ is -1, so the first call builds them.
  if (!direct_ && width == width_ && height == height_ && samples == samples_) return;
  Release();
  direct_ = false;
  width_ = width;
  height_ = height;
  samples_ = samples;

  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Only level 0 is defined, so the default mipmapped filter would leave the texture incomplete
  // for sampling.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  if (samples == 0) {  // drawn into directly: needs its own depth
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("The offscreen render target is incomplete");

  if (samples > 0) {
    glGenRenderbuffers(1, &msColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    // Same size and format as color_, so that Resolve can blit one into the other.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &msDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &msFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("The multisampled render target is incomplete");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::BindForDrawing() const {
  glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
  glViewport(0, 0, width_, height_);
}

void RenderTarget::Resolve() const {
  if (direct_ || samples_ <= 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  // A multisample resolve cannot scale, so both rectangles are equal; scaling is left to
  // PresentTo.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void RenderTarget::PresentTo(unsigned int fbo, int width, int height) const {
  if (direct_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  const bool same = width == width_ && height == height_;
  // Filtering is needed only when the sizes differ: 1280x720 onto 1920x1080 takes GL_LINEAR, an
  // equal size copies texels unchanged.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
}

void RenderTarget::BindForReading() const { glBindFramebuffer(GL_READ_FRAMEBUFFER, direct_ ? 0 : fbo_); }

}  // namespace engine

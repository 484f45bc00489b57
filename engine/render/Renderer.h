#pragma once
// Draws the scene each frame (the engine's render phase): every enabled
// MeshRenderer of a shown object, seen by Camera::Main(), into an offscreen
// target of the render resolution, which is then scaled onto the window; when
// that target would be a 1:1 copy of the window (render size = window size, no
// MSAA, no --screenshot-dir) the scene is drawn straight into the window.
//
// Per frame: sky gradient or clear colour; frustum culling (chunk by chunk for
// long meshes, see GpuMeshCache); opaque draws sorted by shader, material and
// mesh; blob shadows; blended draws back to front by queue; billboards; then the
// overlays (the UI), always at the window's size: into the same target when it
// has the window's size, otherwise over the 3D scaled up into the window (so a
// lower render resolution never blurs the UI); MSAA where the driver offers it.
// Steady-state frames allocate nothing. Shader programs are compiled when a frame
// first needs them, in variants that leave out what a material or scene does not
// use (no texture: no texel fetch; no fog: no fog per pixel). Surface shaders
// registered with one program text share one program (each sets its uLook):
// a software driver keeps about a megabyte for every program it has linked.
//
// When the camera asks for a depth texture (Camera::depthTextureMode), the water
// foams where things stand in it: in the frames where water is in view, the
// opaque things crossing its surface (nearest first, up to 16) are handed to its
// shader as footprints, and the foam line follows their distance. Nothing reads
// the depth buffer back mid-frame, which on a software rasteriser would wait for
// the whole opaque pass to be drawn.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/EngineConfig.h"
#include "engine/loop/Service.h"
#include "engine/render/Billboard.h"
#include "engine/render/Material.h"

namespace engine {

class Window;
class PlatformEvents;
class RenderTarget;
class Camera;

struct RenderStats {
  int drawCalls = 0;         // glDraw* calls in the last frame (sky, meshes, quads)
  long long triangles = 0;   // triangles those calls submitted
  int visibleRenderers = 0;
  int culledRenderers = 0;
  int culledChunks = 0;      // chunks of long meshes left out (see GpuMeshCache)
  int coarserChunks = 0;     // chunks drawn with one of their coarser versions (see MeshDetail)
  int shadows = 0;
  int foamCasters = 0;       // things the water foamed around in the last frame
  int programs = 0;          // the scene's shader programs linked so far (the driver keeps each)
  int looksWarmed = 0;       // looks drawn clipped away ahead of their first sight (see Renderer.cpp)
  double submitSeconds = 0;  // CPU time of the render phase before the buffer swap
  // Wall time of the buffer swap: on a software rasteriser the wait for its threads to
  // finish the frame, then the copy to the window (the main thread sits idle meanwhile).
  double swapSeconds = 0;
};

class Renderer final : public Service {
 public:
  /// Opens the window and GL context and builds the shaders; nullptr (after one
  /// error line) when there is no usable context.
  static std::unique_ptr<Renderer> Create(const EngineConfig& config);
  ~Renderer() override;
  /// The renderer of the running engine, or nullptr (--no-render, or none installed).
  static Renderer* Current();

  /// Render resolution as a fraction of the window: RenderResolution's scale (0.25 .. 1).
  void SetRenderScale(float scale);
  float RenderScale() const;
  /// An explicit render resolution; (0, 0) goes back to the window size x scale.
  void SetResolution(int width, int height);
  /// The offscreen target's size (the render resolution), current after a frame.
  int TargetWidth() const;
  int TargetHeight() const;
  /// Samples per pixel (0 or 1: no MSAA); clamped to what the driver offers.
  void SetMsaaSamples(int samples);
  int MsaaSamples() const { return samples_; }
  /// True when the last frame was drawn straight into the window (no offscreen target).
  bool DrewToWindow() const;
  /// How far (pixels of the render target) a far chunk may be drawn off its full
  /// detail (see MeshDetail); 0 draws every mesh at full detail. Half a pixel unless set.
  void SetDetailPixels(float pixels) { detailPixels_ = std::max(pixels, 0.0f); }
  float DetailPixels() const { return detailPixels_; }
  /// Whether a mesh's coarser versions are worked out on a worker thread (it draws at
  /// full detail until they are in) or before its first frame: in the background
  /// unless the engine runs on the virtual clock, whose seeded runs replay the same pictures.
  void SetDetailInBackground(bool background);

  /// Called after the 3D pass with the GL context current and a window-sized target
  /// bound: the scene's own when it has the window's size (depth still usable),
  /// otherwise the window's picture with the 3D scaled up into it (no scene depth).
  /// The arguments are that target's size, the window's. Returns an id.
  int AddOverlay(std::function<void(int fbWidth, int fbHeight)> overlay);
  void RemoveOverlay(int id);
  /// Camera-facing quads drawn this frame only (call each frame, before the render phase).
  void DrawBillboards(const MaterialHandle& material, const Billboard* items, size_t count);

  const RenderStats& Stats() const { return stats_; }
  /// The last frame's 3D at render size, RGBA (opaque, as shown), top row first; with the UI
  /// when it shares that target (render size = window size). --screenshot-dir runs read
  /// the whole frame at window size, UI included. False when there is none, or when it
  /// went straight into a window (gone with the swap); a headless surface keeps its frame.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
  /// Keeps a copy of the next frame as presented on the window (window size, top row
  /// first), for checking how the render target is scaled; read it with WindowPixels.
  void CaptureWindowNextFrame() { captureWindow_ = true; }
  /// The last frame as the window showed it (window size, RGBA opaque, top row first):
  /// kept when it was captured (above) or when a shot was due in it with --screenshot-dir
  /// (a named request, F12, the run's end). False when the last frame was not kept.
  bool ReadShownFrame(std::vector<uint8_t>& rgba, int& width, int& height) const;
  const std::vector<uint8_t>& WindowPixels(int& width, int& height) const {
    width = windowW_, height = windowH_;
    return windowPixels_;
  }
  Window& GetWindow() { return *window_; }
  /// Events whose pointer positions should be scaled to drawable pixels.
  void SetPointerSource(PlatformEvents* events) { events_ = events; }

  void OnInput() override;
  void OnRender() override;
  void OnEndFrame() override;

 private:
  Renderer();
  struct Gl;
  void SyncWindowSize();
  void HandleScreenshots(bool endOfRun);
  bool LastFrameOfRun() const;
  // The render phase's passes, in the order OnRender runs them.
  void BeginTarget(const Camera* cam);
  void DrawScene(const Camera& cam);
  void ComposeAtWindowSize();
  void DrawOverlays();
  void PresentFrame(double start);
  const RenderTarget& FinalTarget() const;

  std::unique_ptr<Window> window_;
  std::unique_ptr<Gl> gl_;
  EngineConfig config_;
  PlatformEvents* events_ = nullptr;
  int fixedW_ = 0, fixedH_ = 0;
  int samples_ = 0;
  float detailPixels_ = 0.5f;
  RenderStats stats_;
  struct OverlayEntry {
    int id;
    std::function<void(int, int)> fn;
  };
  std::vector<OverlayEntry> overlays_;
  int nextOverlay_ = 1;
  bool f12_ = false;
  bool captureWindow_ = false;
  std::vector<uint8_t> windowPixels_;
  int windowW_ = 0, windowH_ = 0;
  long long shownFrame_ = -1;  // the framesRendered_ count whose window picture windowPixels_ holds
  bool endShotWritten_ = false;
  long long framesRendered_ = 0;
  long long lastFrame_ = -1;
};

}  // namespace engine

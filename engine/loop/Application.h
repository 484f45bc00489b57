#pragma once
// Application-wide switches game code may set: frame rate, quit, screen sleep,
// render resolution; and what the screen is: its size and safe area.

#include "engine/loop/EngineConfig.h"

namespace engine {

class Application {
 public:
  /// Frames per second the loop aims for; -1 or 0 means as fast as possible.
  static void SetTargetFrameRate(int fps);
  static int TargetFrameRate();
  /// Ends the run after the current frame.
  static void Quit();
  static bool QuitRequested();
  static void ResetQuit();
  /// A termination request from outside (SIGTERM, Ctrl-C): the run ends after the
  /// current frame, which draws nothing more. Safe to call from a signal handler.
  static void RequestTermination();
  static bool TerminationRequested();
};

/// Screen size and power settings; the renderer keeps width and height current.
class Screen {
 public:
  static constexpr int kNeverSleep = -1;
  static int Width();
  static int Height();
  static void SetSize(int width, int height);
  static void SetSleepTimeout(int timeout);
  static int SleepTimeout();

  /// The window's unsafe edges in window pixels: the simulated ones (--safe-area)
  /// when any is set, otherwise what the platform reports (none on the desktop).
  /// The UI system keeps every canvas inside it, re-read each frame.
  static SafeAreaInsets SafeArea();
  /// A notch simulated on the desktop (negative or non-finite edges count as 0);
  /// all zero goes back to the platform's. The engine sets it from its config.
  static void SetSimulatedSafeArea(SafeAreaInsets insets);
  /// What the platform reports (the window, when it knows of a notch).
  static void SetPlatformSafeArea(SafeAreaInsets insets);
};

/// The resolution the 3D scene is drawn at, as a fraction of the screen, for
/// game code that trades sharpness for frame time. Works without a renderer
/// (--no-render): the sizes are then worked out from the screen size alone.
/// Every new Engine starts at scale 1.
class RenderResolution {
 public:
  /// 0.25 .. 1 (clamped; a non-finite scale counts as 1); the renderer follows it.
  static void SetScale(float scale);
  /// The width's fraction of the screen; after SetSize, target width / screen width.
  static float Scale();
  /// An exact target size in pixels, for code that rounds each side itself; kept
  /// until the next SetScale. Each side is clamped to a quarter of the screen's
  /// up to the screen's own (the screen as it is when read, so a resized window
  /// never gets a target larger than itself).
  static void SetSize(int width, int height);
  /// The render target size: screen size x scale (or the size set), at least 1.
  static int Width();
  static int Height();
  /// On a high-density screen the 3D is drawn at most at this many pixels per
  /// window point (each side; 0: no limit), whatever the scale or size asks for:
  /// a phone's full density costs fill rate its GPU rarely has. The renderer sets
  /// the window's pixel scale; kDefaultMaxDensity is the game's choice.
  static constexpr float kDefaultMaxDensity = 1.5f;
  static void SetMaxDensity(float pixelsPerPoint);
  static void SetPixelScale(float pixelsPerPoint);
};

}  // namespace engine

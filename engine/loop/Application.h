#pragma once
// Application-wide switches game code may set: frame rate, quit, screen sleep.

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
};

}  // namespace engine

#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/platform/frame.h"
#include "engine/state/application.h"

union SDL_Event;

namespace eng {

class GlBackend;
class GlWindow;

// Runs an application in an SDL window with an OpenGL ES 2.0 context. Frames are paced by real
// time at the application's frame rate (read again every frame) with vsync off, and each step
// gets the real time passed. Mouse and finger input reaches the application in stage
// coordinates; resizes, focus changes and the window's close are passed on.
//
// Frames are drawn by parts into a kept offscreen frame (FramePainter) of the stage's size (at
// most the window's), whose changed parts are then stretched onto the window and shown; a frame
// in which nothing changed is neither drawn nor shown. Nothing is drawn while the window is
// hidden or minimised, or the application is in the background (a window that has only lost the
// focus is still seen, and keeps drawing); everything is drawn again when it comes back, on
// expose, resize and a new context.
class WindowHost : public Host {
 public:
  struct Options {
    std::string title;
    int width = 800;   // window size in screen units
    int height = 480;
    bool resizable = true;
  };

  // The longest step fed to the application, so a stall (a dragged window, a debugger) does
  // not throw every tween to its end at once.
  static constexpr Nanos kMaxStep = 250 * kNanosPerMilli;

  // Opens the window and its context, takes the application's host seat, sets the viewport to
  // the drawable size, calls app.onResize with it and announces the new GPU context
  // (app.onContextCreated() and the contextCreated event). Throws std::runtime_error when no
  // window or GL ES 2 context can be had.
  WindowHost(Application& app, Options options);
  explicit WindowHost(Application& app) : WindowHost(app, Options{}) {}
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Runs frames (events, step, draw, swap) until the window is closed or a quit is requested,
  // or for `maxFrames` frames when that is not negative. Returns the frames run.
  int run(int maxFrames = -1);

  // Host. setViewport throws std::runtime_error for an empty size. loseContext destroys the GL
  // context and makes a new one (between frames when asked during one), then announces it.
  void setViewport(int x, int y, int w, int h) override;
  void requestQuit() override { running_ = false; quit_ = true; }
  void loseContext() override;
  std::function<Nanos()> wallClock() const override;

  int nativeWidth() const { return nativeW_; }
  int nativeHeight() const { return nativeH_; }
  GlBackend& backend() { return *backend_; }
  GlWindow& window() { return *window_; }

  // Handles one SDL event as the loop would (input, resize, focus, visibility, quit).
  void handleEvent(const SDL_Event& e);

  // Whether frames are drawn now (shown and in the foreground).
  bool drawing() const { return shown_ && foreground_; }
  // Frames put on the window so far, and the last one's drawing.
  std::uint64_t presents() const { return presents_; }
  const FramePainter& painter() const { return painter_; }

 private:
  void pumpEvents();
  void renderFrame();
  // Puts the kept frame on the window and swaps: the parts the last paint changed, or all of it.
  void present(bool whole);
  // The kept frame over the back buffer, inside `scissor` (window pixels, bottom-up) or whole.
  void putTarget(const int* scissor);
  // What the last paint changed, stretched onto the never-swapped back buffer.
  void stretchChanged();
  // Everything drawn straight into the window and shown, for want of an offscreen frame.
  void drawWhole();
  void recreateContext();
  void onResized();
  void queuePointer(InputKind kind, int id, float windowX, float windowY);

  Application& app_;
  std::unique_ptr<GlWindow> window_;
  std::unique_ptr<GlBackend> backend_;
  int nativeW_ = 0, nativeH_ = 0;
  Viewport viewport_;
  FrameLayout layout_;
  FramePainter painter_;
  bool shown_ = true, foreground_ = true;
  bool exposed_ = false;  // the window's pixels need putting back
  std::uint64_t presents_ = 0;
  bool frontCopy_ = false;  // back-buffer rectangles go on screen without swaps
  // The changed rectangles of the last few frames swapped, for a back buffer of a known age.
  static constexpr std::size_t kHistory = 4;
  std::vector<std::vector<std::array<int, 4>>> history_;
  bool running_ = false;
  bool quit_ = false;
  bool inFrame_ = false;
  bool loseRequested_ = false;
  bool mouseDown_ = false;
  std::map<std::int64_t, int> fingers_;  // SDL finger id -> touch id
  int nextFinger_ = 1;                   // touch id 0 is the mouse
  bool keptDecodedPixels_ = true;  // the setting before this host, given back at its end
  const State* shownState_ = nullptr;  // the state of the last frame run
  int trimIn_ = 0;                     // frames until the heap is trimmed; 0: none due
};

}  // namespace eng

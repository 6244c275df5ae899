#pragma once
#include <memory>
#include <string>

#include "engine/platform/frame.h"
#include "engine/state/application.h"

namespace eng {

class GlBackend;
class GlWindow;

// Runs an application without a window on a virtual clock: each frame advances it by exactly one
// frame at the current rate, as fast as the machine goes. Logic needs no GL; a GPU context (SDL's
// offscreen driver, GL through EGL) is made only when a screenshot is asked for, so decoded
// pictures keep no pixels: a screenshot decodes them again.
class HeadlessHost : public Host {
 public:
  using Viewport = eng::Viewport;

  // Takes the application's host seat, sets the viewport to the native size, then calls
  // app.onResize(nativeWidth, nativeHeight) and announces the (virtual) GPU context:
  // app.onContextCreated() and the contextCreated event.
  explicit HeadlessHost(Application& app, int nativeWidth = 800, int nativeHeight = 480);
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // app.stepFixed() `frames` times; stops early once a quit is requested. Returns the steps taken.
  int runFrames(int frames);
  // A new native size: the viewport and app.onResize, as a window's resize would.
  void resize(int nativeWidth, int nativeHeight);

  // Brings the kept frame up to date, drawing only what changed since the last time (everything
  // the first time, after a resize or a new context), and reads it back at the native size: as
  // a window shows it, stretched when the native size is larger than the stage (FrameLayout).
  // Empty, with one logged line, when no GPU context can be had.
  Snapshot capture();
  // capture() without reading back. False when there is no GPU context or target.
  bool paint();
  // Draws everything afresh into a scratch target and reads it back; the kept frame and what
  // the next capture() compares with stay as they are. For checking drawing by parts.
  Snapshot captureFullRedraw();
  // capture() written as a PNG. False, with one logged line, when GL or the file is unavailable.
  bool screenshot(const std::string& path);
  // What the last paint or capture drew.
  const FramePainter& painter() const { return painter_; }

  // Host. setViewport records (throws std::runtime_error for an empty size); loseContext drops
  // every GPU object (the offscreen context is made anew when there is one) and announces a
  // new context.
  void setViewport(int x, int y, int w, int h) override;
  void requestQuit() override { quit_ = true; }
  void loseContext() override;

  Viewport viewport() const { return viewport_; }
  int nativeWidth() const { return nativeW_; }
  int nativeHeight() const { return nativeH_; }
  bool quitRequested() const { return quit_ || app_.quitRequested(); }
  int contextLosses() const { return losses_; }
  // The renderer, once a capture has made the GPU context (null before).
  GlBackend* backend() const { return backend_.get(); }

 private:
  bool ensureGpu();
  FrameLayout layout() const;

  Application& app_;
  int nativeW_, nativeH_;
  Viewport viewport_;
  bool quit_ = false;
  int losses_ = 0;
  bool gpuFailed_ = false;
  std::unique_ptr<GlWindow> window_;
  std::unique_ptr<GlBackend> backend_;
  FramePainter painter_;
  FrameLayout shown_;  // the layout target 1 was last brought up to date with
  bool keptDecodedPixels_ = true;  // the setting before this host, given back at its end
};

}  // namespace eng

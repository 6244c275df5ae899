/*
 * Steps the application without drawing and leaves GL alone until a paint or capture asks for a
 * frame. ensureGpu() then makes the hidden window and the backend, the painter draws the stage
 * into a kept target, and a layout that isn't direct has that stretched into target 1.
 * captureFullRedraw() takes the same path through targets 2 and 3. backend_ and window_ are
 * dropped together, so a set backend_ implies a window.
 */
#include "engine/platform/headless_host.h"

#include <epoxy/gl.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/platform/gl_window.h"
#include "engine/platform/memory.h"
#include "engine/render/gl_backend.h"
#include "engine/render/texture.h"

namespace eng {

HeadlessHost::HeadlessHost(Application& app, int nativeWidth, int nativeHeight)
    : app_(app), nativeW_(nativeWidth), nativeH_(nativeHeight) {
  keptDecodedPixels_ = setKeepDecodedPixels(false);
  keepHeapLean();
  app_.setHost(this);
  setViewport(0, 0, nativeW_, nativeH_);
  app_.onResize(nativeW_, nativeH_);
  // No GL context exists yet. ensureGpu() makes one later without announcing it, so the
  // application hears of a context only here and from loseContext().
  notifyContextCreated(app_);
}

HeadlessHost::~HeadlessHost() {
  if (backend_) backend_->contextLost();  // the context goes with the window
  backend_.reset();
  window_.reset();
  if (app_.host() == this) app_.setHost(nullptr);
  setKeepDecodedPixels(keptDecodedPixels_);
}

// Quit is checked before each step, so a request made during step 3 of 10 returns 3; a zero or
// negative count returns 0.
int HeadlessHost::runFrames(int frames) {
  int done = 0;
  while (done < frames && !quitRequested()) {
    app_.stepFixed();
    ++done;
  }
  return done;
}

void HeadlessHost::resize(int w, int h) {
  nativeW_ = w;
  nativeH_ = h;
  setViewport(0, 0, w, h);
  app_.onResize(w, h);
  painter_.invalidate();  // as a window's resize: everything drawn again
}

void HeadlessHost::setViewport(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) throw std::runtime_error("viewport of empty size");
  viewport_ = {x, y, w, h};
}

// The loss is counted and announced even when no GPU context was made or the new one fails, so the
// application's logic sees the same events either way. After a failure gpuFailed_ keeps
// ensureGpu() from trying again.
void HeadlessHost::loseContext() {
  ++losses_;
  if (backend_) {
    backend_->contextLost();
    painter_.invalidate();
    std::string error;
    if (!window_->recreateContext(error)) {
      logLine("headless GPU context lost for good: " + error);
      backend_.reset();
      window_.reset();
      gpuFailed_ = true;
    }
  }
  notifyContextCreated(app_);
}

bool HeadlessHost::ensureGpu() {
  if (backend_) {
    window_->makeCurrent();
    return true;
  }
  if (gpuFailed_) {
    logLine("no GPU context for a screenshot");
    return false;
  }
  std::string error;
  GlWindow::Options o;
  o.title = "headless";
  o.width = nativeW_;
  o.height = nativeH_;
  o.resizable = false;
  o.hidden = true;
  o.offscreen = true;
  window_ = GlWindow::create(o, error);
  if (!window_) {
    gpuFailed_ = true;
    logLine("no GPU context for a screenshot: " + error);
    return false;
  }
  backend_ = std::make_unique<GlBackend>();
  return true;
}

FrameLayout HeadlessHost::layout() const {
  return FrameLayout::of(app_.stage().stageWidth(), app_.stage().stageHeight(), viewport_, nativeW_, nativeH_);
}

bool HeadlessHost::paint() {
  if (!ensureGpu()) return false;
  // A framebuffer of our own: a hidden window's pixels are not guaranteed to be kept.
  const FrameLayout l = layout();
  const auto r = painter_.paint(app_, *backend_, l.targetWidth, l.targetHeight, l.targetViewport);
  if (r == FramePainter::Result::NoTarget) {
    logLine("no framebuffer of " + std::to_string(l.targetWidth) + "x" + std::to_string(l.targetHeight) +
            " for a screenshot");
    return false;
  }
  if (l.direct) return true;
  // As a window does: the changed parts of the frame stretched onto the shown pixels, kept in
  // target 1 at the native size.
  bool fresh = false;
  if (!backend_->bindTarget(1, nativeW_, nativeH_, fresh)) {
    logLine("no framebuffer of " + std::to_string(nativeW_) + "x" + std::to_string(nativeH_) + " for a screenshot");
    return false;
  }
  // A fresh target or another layout holds nothing that changed parts could be added to, so the
  // whole frame goes in, even when the painter found no change. Otherwise an unchanged frame
  // copies nothing.
  if (fresh || !(l == shown_)) {
    putFrame(*backend_, 0, l);
  } else if (r == FramePainter::Result::Drawn) {
    putChanged(*backend_, 0, l, painter_);
  }
  shown_ = l;
  return true;
}

Snapshot HeadlessHost::capture() {
  if (!paint()) return {};
  Snapshot s = readPixels(nativeW_, nativeH_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return s;
}

Snapshot HeadlessHost::captureFullRedraw() {
  if (!ensureGpu()) return {};
  const FrameLayout l = layout();
  // Drawn into scratch targets laid out as the kept ones, then shown the same way.
  bool fresh = false;
  // The native-size result ends in target 2 either way: a direct layout is painted there, any
  // other is painted into 3 and stretched into 2. Targets 0 and 1 stay untouched because paint()
  // adds later changes to them.
  if (!backend_->bindTarget(l.direct ? 2 : 3, l.targetWidth, l.targetHeight, fresh)) return {};
  painter_.paintAll(app_, *backend_, l.targetViewport);
  if (!l.direct) {
    if (!backend_->bindTarget(2, nativeW_, nativeH_, fresh)) return {};
    putFrame(*backend_, 3, l);
  }
  Snapshot s = readPixels(nativeW_, nativeH_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return s;
}

bool HeadlessHost::screenshot(const std::string& path) {
  const Snapshot s = capture();
  if (s.empty()) return false;
  return writePng(path, s);
}

}  // namespace eng

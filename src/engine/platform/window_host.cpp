#include "engine/platform/window_host.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/frame.h"
#include "engine/platform/gl_window.h"
#include "engine/platform/memory.h"
#include "engine/render/gl_backend.h"
#include "engine/render/texture.h"

namespace eng {

namespace {
constexpr int kMouseTouch = 0;
}

WindowHost::WindowHost(Application& app, Options options) : app_(app) {
  // Decoded pictures keep only their size and mask: the GPU holds the pixels, decoded again from
  // their files at the first draw, so no screen's pictures wait on the CPU for a screen not shown.
  keptDecodedPixels_ = setKeepDecodedPixels(false);
  keepHeapLean();
  GlWindow::Options o;
  o.title = options.title;
  o.width = options.width;
  o.height = options.height;
  o.resizable = options.resizable;
  std::string error;
  window_ = GlWindow::create(o, error);
  if (!window_) throw std::runtime_error(error);
  // Fingers are handled as fingers; no mouse events made up from them, nor the other way.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  backend_ = std::make_unique<GlBackend>();
  backend_->setWindowOrderTargets(true);
  app_.setHost(this);
  window_->drawableSize(nativeW_, nativeH_);
  setViewport(0, 0, nativeW_, nativeH_);
  frontCopy_ = window_->canCopyToFront();
  app_.onResize(nativeW_, nativeH_);
  notifyContextCreated(app_);
}

WindowHost::~WindowHost() {
  if (backend_) backend_->contextLost();  // the context goes with the window
  backend_.reset();
  window_.reset();
  if (app_.host() == this) app_.setHost(nullptr);
  setKeepDecodedPixels(keptDecodedPixels_);
}

void WindowHost::setViewport(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) throw std::runtime_error("viewport of empty size");
  window_->makeCurrent();
  glViewport(x, y, w, h);
  viewport_ = {x, y, w, h};
}

void WindowHost::loseContext() {
  if (inFrame_) {
    loseRequested_ = true;
    return;
  }
  recreateContext();
}

void WindowHost::recreateContext() {
  loseRequested_ = false;
  backend_->contextLost();
  painter_.invalidate();
  std::string error;
  if (!window_->recreateContext(error)) {
    // Nothing can be drawn any more; leave rather than spin on a dead window.
    logLine("GPU context lost for good: " + error);
    requestQuit();
    return;
  }
  setViewport(0, 0, nativeW_, nativeH_);
  frontCopy_ = window_->canCopyToFront();
  history_.clear();
  notifyContextCreated(app_);
}

void WindowHost::onResized() {
  int w = 0, h = 0;
  window_->drawableSize(w, h);
  if (w <= 0 || h <= 0 || (w == nativeW_ && h == nativeH_)) return;
  nativeW_ = w;
  nativeH_ = h;
  setViewport(0, 0, w, h);
  app_.onResize(w, h);
}

void WindowHost::queuePointer(InputKind kind, int id, float windowX, float windowY) {
  // Window units to drawable pixels (they differ on high-density screens), then to the stage.
  int ww = 0, wh = 0;
  window_->windowSize(ww, wh);
  const float nx = ww > 0 ? windowX * nativeW_ / ww : windowX;
  const float ny = wh > 0 ? windowY * nativeH_ / wh : windowY;
  const Point p = app_.stage().nativeToStage(nx, ny);
  app_.queueInput(kind, id, p.x, p.y);
}

void WindowHost::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      requestQuit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != window_->windowId()) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          onResized();
          break;
        // A window without the focus is still seen, and the game still moves: it keeps drawing.
        case SDL_WINDOWEVENT_FOCUS_LOST:
          app_.onDeactivate();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          app_.onActivate();
          break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
          shown_ = false;
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          shown_ = true;
          painter_.invalidate();
          exposed_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          painter_.invalidate();
          exposed_ = true;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          requestQuit();
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      foreground_ = false;
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      foreground_ = true;
      painter_.invalidate();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = true;
      queuePointer(InputKind::Down, kMouseTouch, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      queuePointer(InputKind::Move, kMouseTouch, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      queuePointer(InputKind::Up, kMouseTouch, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions come normalised to the window.
      int ww = 0, wh = 0;
      window_->windowSize(ww, wh);
      const float x = e.tfinger.x * ww, y = e.tfinger.y * wh;
      auto it = fingers_.find(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        if (it == fingers_.end()) it = fingers_.emplace(e.tfinger.fingerId, nextFinger_++).first;
        queuePointer(InputKind::Down, it->second, x, y);
      } else if (it != fingers_.end()) {
        queuePointer(e.type == SDL_FINGERUP ? InputKind::Up : InputKind::Move, it->second, x, y);
        if (e.type == SDL_FINGERUP) fingers_.erase(it);
      }
      break;
    }
    default:
      break;
  }
}

void WindowHost::pumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
}

void WindowHost::renderFrame() {
  if (!shown_ || !foreground_) return;
  window_->makeCurrent();
  const FrameLayout layout =
      FrameLayout::of(app_.stage().stageWidth(), app_.stage().stageHeight(), viewport_, nativeW_, nativeH_);
  if (!(layout == layout_)) {
    // A new layout leaves nothing of the window's pixels worth keeping.
    layout_ = layout;
    painter_.invalidate();
    history_.clear();
  }
  if (frontCopy_) {
    // The back buffer is never swapped, so it keeps the shown frame itself: at the window's own
    // pixels the changes are drawn straight into it, otherwise into the stage-sized frame and
    // stretched into it; either way just those go on screen.
    FramePainter::Result r;
    if (layout_.direct) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      r = painter_.paint(app_, *backend_, nativeW_, nativeH_, viewport_, true);
    } else {
      r = painter_.paint(app_, *backend_, layout_.targetWidth, layout_.targetHeight, layout_.targetViewport);
      if (r == FramePainter::Result::NoTarget) {
        drawWhole();
        return;
      }
      if (r == FramePainter::Result::Drawn) stretchChanged();
    }
    if (r == FramePainter::Result::Drawn || exposed_) {
      if (r != FramePainter::Result::Drawn || painter_.lastWasFull()) {
        window_->copyToFront(0, 0, nativeW_, nativeH_);
      } else {
        for (const PixelRect& p : painter_.lastRects()) {
          const auto w = layout_.shown(p);
          window_->copyToFront(w[0], w[1], w[2], w[3]);
        }
      }
      ++presents_;
      exposed_ = false;
    }
    return;
  }
  switch (painter_.paint(app_, *backend_, layout_.targetWidth, layout_.targetHeight, layout_.targetViewport)) {
    case FramePainter::Result::Unchanged:
      if (exposed_) present(true);
      break;
    case FramePainter::Result::Drawn:
      present(false);
      break;
    case FramePainter::Result::NoTarget:
      drawWhole();
      break;
  }
}

void WindowHost::drawWhole() {
  // No offscreen frame on this driver: draw everything straight into the window.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  painter_.paintAll(app_, *backend_, viewport_);
  if (frontCopy_) {
    window_->copyToFront(0, 0, nativeW_, nativeH_);
  } else {
    window_->swap();
  }
  history_.clear();
  ++presents_;
  exposed_ = false;
}

void WindowHost::putTarget(const int* scissor) { putFrame(*backend_, 0, layout_, scissor); }

void WindowHost::stretchChanged() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  putChanged(*backend_, 0, layout_, painter_);
  glViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
}

void WindowHost::present(bool whole) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  whole = whole || painter_.lastWasFull();
  // This frame's changes in the window, bottom-up as GL takes them.
  std::vector<std::array<int, 4>> changed;
  if (whole) {
    changed.push_back({0, 0, nativeW_, nativeH_});
  } else {
    for (const PixelRect& r : painter_.lastRects()) changed.push_back(layout_.shown(r));
  }
  // After a swap the back buffer is `age` frames old (0: unknown): bring up to date what changed
  // since then, or put the whole frame.
  const int age = whole ? 0 : window_->bufferAge();
  if (age >= 1 && static_cast<std::size_t>(age) <= history_.size() + 1) {
    for (const auto& r : changed) putTarget(r.data());
    for (int k = 0; k + 1 < age; ++k) {
      for (const auto& r : history_[history_.size() - 1 - static_cast<std::size_t>(k)]) putTarget(r.data());
    }
  } else {
    putTarget(nullptr);
  }
  window_->swap();
  if (whole) history_.clear();
  history_.push_back(std::move(changed));
  if (history_.size() > kHistory) history_.erase(history_.begin());
  glViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
  ++presents_;
  exposed_ = false;
}

std::function<Nanos()> WindowHost::wallClock() const {
  return [] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
}

int WindowHost::run(int maxFrames) {
  using Clock = std::chrono::steady_clock;
  running_ = !quit_;
  int frames = 0;
  Clock::time_point last = Clock::now();
  Clock::time_point next = last;
  while (running_ && !app_.quitRequested() && (maxFrames < 0 || frames < maxFrames)) {
    pumpEvents();
    if (!running_) break;
    // Read every frame: movie screens change the rate.
    const auto period = std::chrono::nanoseconds(kNanosPerSecond / std::max(1, app_.frameRate()));
    next += period;
    Clock::time_point now = Clock::now();
    if (next > now) {
      std::this_thread::sleep_until(next);
      now = Clock::now();
    } else if (now - next > period) {
      next = now;  // fell behind: carry on from here rather than race to catch up
    }
    const Nanos passed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count();
    last = now;
    inFrame_ = true;
    app_.step(std::clamp<Nanos>(passed, 0, kMaxStep));
    if (running_ && !loseRequested_) renderFrame();
    // A few frames after a screen change, once the new screen has drawn and the old one's
    // pictures are gone, the heap gives its free pages back.
    if (app_.state() != shownState_) {
      shownState_ = app_.state();
      trimIn_ = 3;
    } else if (trimIn_ > 0 && --trimIn_ == 0) {
      releaseFreeHeap();
    }
    inFrame_ = false;
    if (loseRequested_) recreateContext();
    ++frames;
  }
  return frames;
}

}  // namespace eng

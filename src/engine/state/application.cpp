#include "engine/state/application.h"

#include <algorithm>

#include "engine/audio/sound_manager.h"
#include "engine/core/log.h"
#include "engine/skeleton/animation_clock.h"

namespace eng {

namespace {
Application* g_instance = nullptr;
}

Application::Application(float w, float h) : stage_(w, h), overlay_(w, h) {
  g_instance = this;
}

Application::~Application() {
  if (state_) {
    state_->destroy();
    stage_.destroyChild(state_);
    state_ = nullptr;
  }
  pending_.reset();
  if (g_instance == this) g_instance = nullptr;
}

Application* Application::instance() { return g_instance; }

bool Application::setState(std::unique_ptr<State> next, StateRequest how) {
  const bool wins = how == StateRequest::Wins;
  if (winningStatePending() && !wins) return false;
  pending_ = std::move(next);
  pendingWins_ = wins && pending_ != nullptr;
  return true;
}

void Application::queueInput(InputKind kind, int id, float x, float y) { input_.push_back({kind, id, x, y}); }

void Application::deliverInput() {
  while (!input_.empty()) {
    const Input in = input_.front();
    input_.pop_front();
    auto it = std::find(overlayTouches_.begin(), overlayTouches_.end(), in.id);
    const bool onOverlay = it != overlayTouches_.end();
    switch (in.kind) {
      case InputKind::Down: {
        DisplayObject* hit = overlay_.hitTest({in.x, in.y});
        if (hit && hit != &overlay_) {
          if (!onOverlay) overlayTouches_.push_back(in.id);
          overlay_.touchDown(in.id, in.x, in.y);
        } else {
          if (onOverlay) overlayTouches_.erase(it);
          stage_.touchDown(in.id, in.x, in.y);
        }
        break;
      }
      case InputKind::Move:
        (onOverlay ? overlay_ : stage_).touchMove(in.id, in.x, in.y);
        break;
      case InputKind::Up:
        (onOverlay ? overlay_ : stage_).touchUp(in.id, in.x, in.y);
        if (onOverlay) overlayTouches_.erase(it);
        break;
    }
  }
}

void Application::step(Nanos dt) {
  deliverInput();
  clock_.advance(dt);
  const double seconds = toSeconds(dt);
  stage_.broadcastEnterFrame(seconds);
  overlay_.broadcastEnterFrame(seconds);
  if (state_) state_->update(seconds);
  juggler_.advanceTime(dt);
  if (state_) state_->juggler().advanceTime(dt);
  // Figures on every screen move with the one clock, so a glow shows wherever it is played.
  AnimationClock::shared().advanceTime(dt);
  applyPendingState();
}

void Application::applyPendingState() {
  // A state's initialize may ask for another state; that one waits for the next step.
  if (!pending_) return;
  std::unique_ptr<State> next = std::move(pending_);
  if (state_) {
    State* old = state_;
    state_ = nullptr;
    old->destroy();
    stage_.destroyChild(old);
  }
  state_ = stage_.add(std::move(next));
  // The old state's teardown could not displace a winning state; once on the stage it is an
  // ordinary one and may ask for the next itself.
  pendingWins_ = false;
  try {
    state_->initialize();
  } catch (const std::exception& e) {
    // A screen that fails to build stays as far as it got; the run goes on.
    logLine(e.what());
  }
}

void Application::render(RenderContext& ctx) {
  stage_.render(ctx);
  overlay_.render(ctx);
  ctx.flush();
}

void Application::onContextCreated() {
  ++contexts_;
  stage_.cancelTouches();
  overlay_.cancelTouches();
  for (auto& fn : contextListeners_) fn();
}

void Application::onResize(int w, int h) {
  stage_.setNativeSize(w, h);
  overlay_.setNativeSize(w, h);
  for (auto& fn : resizeListeners_) fn(w, h);
}

void Application::quit() {
  quit_ = true;
  if (host_) host_->requestQuit();
}

void Application::setSoundManager(std::unique_ptr<SoundManager> s) { sound_ = std::move(s); }

}  // namespace eng

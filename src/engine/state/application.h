#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/display/stage.h"
#include "engine/state/state.h"
#include "engine/tween/juggler.h"

namespace eng {

class SoundManager;
class RenderBackend;

// What the application asks of the platform it runs on (a window or a headless run).
class Host {
 public:
  virtual ~Host() = default;
  // Throws std::runtime_error when the platform refuses the viewport.
  virtual void setViewport(int x, int y, int w, int h) = 0;
  virtual void requestQuit() = 0;
  // Drops the GPU context and creates it again; the application hears contextCreated.
  virtual void loseContext() = 0;
  virtual bool debugBuild() const { return false; }
  // A monotonic real-time clock in nanoseconds, for work spread over frames by real time (asset
  // loading); empty when the host runs on virtual time and must stay deterministic.
  virtual std::function<Nanos()> wallClock() const { return {}; }
};

enum class InputKind { Down, Move, Up };

// How a requested state meets the other requests made before it comes in.
enum class StateRequest {
  Replaceable,  // a later request replaces it
  Wins,         // every other request is refused until it is on the stage (a winning one replaces it)
};

// The game-state engine: one stage, one active state, one clock.
class Application {
 public:
  explicit Application(float stageWidth = 800, float stageHeight = 480);
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The single running instance (null when none).
  static Application* instance();

  Stage& stage() { return stage_; }
  // Drawn above the stage in logical coordinates; used for native overlays such as movies.
  // Touches go there first when they begin on one of its children.
  Stage& overlay() { return overlay_; }
  // The engine's own juggler (the active state has one of its own).
  Juggler& juggler() { return juggler_; }
  FrameClock& clock() { return clock_; }

  int frameRate() const { return clock_.frameRate(); }
  void setFrameRate(int fps) { clock_.setFrameRate(fps); }

  // Hands over a constructed state; it replaces the active one at the next frame step, after
  // the current handler returns. A later request before then replaces a replaceable one; while a
  // winning one waits, an ordinary request is refused (the state is deleted unseen) and false
  // is returned.
  bool setState(std::unique_ptr<State> next, StateRequest how = StateRequest::Replaceable);
  State* state() const { return state_; }
  bool hasPendingState() const { return pending_ != nullptr; }
  // Whether a winning request waits to come in; ordinary requests are refused meanwhile.
  bool winningStatePending() const { return pendingWins_; }

  // Input, in stage coordinates, queued and delivered at the start of the next frame step.
  void queueInput(InputKind kind, int id, float x, float y);

  // One frame step of `dt`: input, clock, enterFrame, state update, jugglers, state change.
  void step(Nanos dt);
  // One fixed step at the current frame rate.
  void stepFixed() { step(clock_.nextFixedStep()); }

  // Draws the stage, then the overlay, into the backend (null: batch only).
  void render(RenderContext& ctx);

  // Platform notifications, between frames.
  virtual void onContextCreated();
  virtual void onResize(int nativeWidth, int nativeHeight);
  virtual void onDeactivate() {}
  virtual void onActivate() {}
  // Listeners of the platform's notifications; they live as long as the application.
  void addContextCreatedListener(std::function<void()> fn) { contextListeners_.push_back(std::move(fn)); }
  void addResizeListener(std::function<void(int, int)> fn) { resizeListeners_.push_back(std::move(fn)); }

  void setHost(Host* h) { host_ = h; }
  Host* host() const { return host_; }
  void quit();
  bool quitRequested() const { return quit_; }

  SoundManager* sound() const { return sound_.get(); }
  void setSoundManager(std::unique_ptr<SoundManager> s);

  // Number of GPU contexts created so far.
  int contextCount() const { return contexts_; }

 private:
  void applyPendingState();
  void deliverInput();

  Stage stage_;
  Stage overlay_;
  Juggler juggler_;
  FrameClock clock_;
  State* state_ = nullptr;
  std::unique_ptr<State> pending_;
  bool pendingWins_ = false;  // set with a winning pending_, cleared once it is on the stage
  struct Input {
    InputKind kind;
    int id;
    float x, y;
  };
  std::deque<Input> input_;
  std::vector<int> overlayTouches_;
  std::vector<std::function<void()>> contextListeners_;
  std::vector<std::function<void(int, int)>> resizeListeners_;
  Host* host_ = nullptr;
  bool quit_ = false;
  int contexts_ = 0;
  std::unique_ptr<SoundManager> sound_;
};

}  // namespace eng

// A screen torn down in the middle of everything it set going. Run under AddressSanitizer: any
// tween, timer tick, frame or touch listener that reached the dead screen would read freed memory.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/display/movie_clip.h"
#include "engine/state/application.h"
#include "test_objects.h"

using eng::Application;
using eng::Event;
using eng::Prop;
using eng::Timer;

namespace {

// What the busy screen did, kept outside it so the test can read it after the screen is gone.
struct Probe {
  int tweenUpdates = 0, tweenCompletes = 0, delayed = 0, ticks = 0, childTicks = 0, frames = 0, touches = 0,
      clipLoops = 0, globalTween = 0, destroyed = 0;
  int total() const {
    return tweenUpdates + tweenCompletes + delayed + ticks + childTicks + frames + touches + clipLoops + globalTween;
  }
};

// A child that owns a running timer of its own on the screen's juggler.
struct Ticker : fixtures::Box {
  Ticker(eng::Juggler& j, Probe& p) : timer(j, 250) {
    timer.addTickListener([this, &p] { p.childTicks += weight; });
    timer.start();
  }
  Timer timer;
  int weight = 1;
};

// Everything a screen sets going, each callback reaching into the screen through `this`; the
// screen's heap data makes a stray call visible to the sanitizer.
class BusyScreen : public eng::State {
 public:
  explicit BusyScreen(Probe& p) : probe_(p), timer_(juggler(), 1000) {}

  void initialize() override {
    Application& app = *Application::instance();
    ball_ = add(fixtures::box(40, 40));
    ball_->name = "ball";
    bounce();
    juggler().tween(ball_, 3.0).to(Prop::X, 700).onUpdate([this] { probe_.tweenUpdates += data_[0]; });
    juggler().delayCall(4.0, [this] { probe_.delayed += data_[0]; });

    timer_.addTickListener([this] { probe_.ticks += data_[0]; });
    timer_.start();
    add(std::make_unique<Ticker>(juggler(), probe_));

    addEventListener(eng::events::kEnterFrame, [this](Event&) { probe_.frames += data_[0]; });
    ball_->addEventListener(eng::events::kTouch, [this](Event&) { probe_.touches += data_[0]; });
    addEventListener(eng::events::kTouch, [this](Event&) { probe_.touches += data_[0]; });

    // A frame animation on the application's driver, which outlives the screen.
    std::vector<eng::Texture> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(fixtures::blankTexture(8, 8));
    clip_ = add(std::make_unique<eng::MovieClip>(std::move(frames), 30));
    app.juggler().add(&clip_->driver());
    clip_->addEventListener(eng::events::kComplete, [this](Event&) { probe_.clipLoops += data_[0]; });

    // A tween on the application's juggler that targets the screen's ball.
    app.juggler().tween(ball_, 5.0).to(Prop::Alpha, 0).onUpdate([this] { probe_.globalTween += data_[0]; });
  }

  void destroy() override { ++probe_.destroyed; }  // releases nothing on purpose: the engine must
  const fixtures::Box* ball() const { return ball_; }

 private:
  void bounce() {
    // An endless chain: every completion starts the next hop.
    juggler().tween(ball_, 0.4, eng::Ease::EaseOutBack).to(Prop::Y, ball_->y() > 100 ? 0.0f : 200.0f).onComplete([this] {
      probe_.tweenCompletes += data_[0];
      bounce();
    });
  }

  Probe& probe_;
  Timer timer_;
  std::vector<int> data_ = std::vector<int>(64, 1);
  fixtures::Box* ball_ = nullptr;
  eng::MovieClip* clip_ = nullptr;
};

struct QuietScreen : eng::State {};

TEST(Lifetime, ScreenDestroyedMidAnimationLeavesNothingBehind) {
  Probe probe;
  Application app;
  app.setState(std::make_unique<BusyScreen>(probe));
  for (int i = 0; i < 50; ++i) app.stepFixed();  // 1 2/3 s: mid-hop, mid-tween, between ticks

  EXPECT_EQ(probe.ticks, 1);
  EXPECT_EQ(probe.childTicks, 6);
  EXPECT_GT(probe.tweenCompletes, 0);
  EXPECT_GT(probe.clipLoops, 0);

  // A touch begins on the ball and is still held when the screen goes.
  const eng::Point onBall = static_cast<BusyScreen*>(app.state())->ball()->localToGlobal({20, 20});
  app.queueInput(eng::InputKind::Down, 7, onBall.x, onBall.y);
  app.stepFixed();
  EXPECT_EQ(probe.touches, 2);

  // The change is asked from inside one of the screen's own tweens.
  eng::State* busy = app.state();
  busy->juggler().delayCall(0.05, [&app] { app.setState(std::make_unique<QuietScreen>()); });
  for (int i = 0; i < 2; ++i) app.stepFixed();
  ASSERT_NE(app.state(), busy);
  EXPECT_EQ(probe.destroyed, 1);
  const Probe before = probe;

  app.queueInput(eng::InputKind::Move, 7, onBall.x + 5, onBall.y);
  app.queueInput(eng::InputKind::Up, 7, onBall.x + 5, onBall.y);
  app.queueInput(eng::InputKind::Down, 8, onBall.x, onBall.y);
  for (int i = 0; i < 300; ++i) app.stepFixed();  // past every tween, delay and tick it had

  EXPECT_EQ(probe.total(), before.total());
  EXPECT_EQ(app.juggler().size(), 0u);  // the clip's driver and the ball's tween are gone
  EXPECT_EQ(app.stage().numChildren(), 1);
}

}  // namespace

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/display/stage.h"
#include "engine/platform/gl_window.h"
#include "engine/platform/headless_host.h"
#include "engine/platform/window_host.h"
#include "engine/display/custom_drawable.h"
#include "engine/render/gl_backend.h"

#include "log_capture.h"

namespace {

// Notes the platform's notifications.
class NotedApp : public eng::Application {
 public:
  void onResize(int w, int h) override {
    Application::onResize(w, h);
    resizes.push_back({w, h});
  }
  void onDeactivate() override { ++deactivations; }
  void onActivate() override { ++activations; }
  std::vector<std::pair<int, int>> resizes;
  int deactivations = 0, activations = 0;
};

// Hears each new GPU context; draws nothing.
class ContextProbe : public eng::CustomDrawable {
 public:
  eng::Rect localBounds() const override { return {0, 0, 10, 10}; }
  void draw(eng::CustomDrawContext&) override { ++draws; }
  void onContextCreated() override { ++contexts; }
  int draws = 0, contexts = 0;
};

struct TouchNote {
  eng::TouchPhase phase;
  int id;
  float x, y;
};

// Records every touch that reaches the stage.
void noteTouches(eng::Stage& stage, std::vector<TouchNote>& out) {
  stage.addEventListener(eng::events::kTouch, [&out](eng::Event& e) {
    for (const eng::Touch& t : static_cast<eng::TouchEvent&>(e).touches()) out.push_back({t.phase, t.id, t.globalX, t.globalY});
  });
}

// ---------------------------------------------------------------------------------------------

// Where the composed frame is drawn and which window pixels its changed parts reach.
struct LayoutCase {
  const char* name;
  eng::Viewport viewport;
  int windowW, windowH;
  bool direct;
  int targetW, targetH;
  eng::PixelRect changed;            // target pixels, top-down
  std::array<int, 4> shown;          // window pixels, bottom-up
};

class FrameLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FrameLayoutCases, KeepsTheFrameAtTheStageSizeAndFindsTheShownPixels) {
  const LayoutCase& c = GetParam();
  const eng::FrameLayout l = eng::FrameLayout::of(800, 480, c.viewport, c.windowW, c.windowH);
  EXPECT_EQ(l.direct, c.direct);
  EXPECT_EQ(l.targetWidth, c.targetW);
  EXPECT_EQ(l.targetHeight, c.targetH);
  EXPECT_EQ(l.shown(c.changed), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameLayoutCases,
    ::testing::Values(
        // At the stage's size or below, drawn pixel for pixel: the changed pixels themselves.
        LayoutCase{"stage_size", {0, 0, 800, 480}, 800, 480, true, 800, 480, {10, 20, 30, 40}, {10, 420, 30, 40}},
        LayoutCase{"smaller", {0, 0, 400, 120}, 400, 120, true, 400, 120, {0, 0, 400, 120}, {0, 0, 400, 120}},
        // Larger: an 800 x 480 frame; one frame pixel more on each side for the filter, times 1.5.
        LayoutCase{"larger", {0, 0, 1200, 720}, 1200, 720, false, 800, 480, {100, 100, 10, 10}, {148, 553, 19, 19}},
        LayoutCase{"larger_whole", {0, 0, 1200, 720}, 1200, 720, false, 800, 480, {0, 0, 800, 480}, {0, 0, 1200, 720}},
        LayoutCase{"larger_corner_clipped", {0, 0, 1200, 720}, 1200, 720, false, 800, 480, {0, 0, 4, 4}, {0, 712, 8, 8}},
        // Wider only: the height stays pixel for pixel.
        LayoutCase{"wider", {0, 0, 1600, 400}, 1600, 400, false, 800, 400, {10, 10, 10, 10}, {18, 379, 24, 12}},
        // A viewport inside the window: the frame is shown over it alone.
        LayoutCase{"letterboxed", {100, 40, 1200, 720}, 1400, 800, false, 800, 480, {0, 0, 800, 480}, {100, 40, 1200, 720}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeadlessHost, StartUpTakesTheSeatAndAnnouncesSizeAndContext) {
  NotedApp app;
  int heard = 0;
  app.addContextCreatedListener([&] { ++heard; });
  {
    eng::HeadlessHost host(app, 1024, 600);
    EXPECT_EQ(app.host(), &host);
    ASSERT_EQ(app.resizes.size(), 1u);
    EXPECT_EQ(app.resizes[0], std::make_pair(1024, 600));
    EXPECT_EQ(app.stage().nativeWidth(), 1024);
    EXPECT_EQ(app.contextCount(), 1);
    EXPECT_EQ(heard, 1);
    const auto vp = host.viewport();
    EXPECT_EQ(vp.width, 1024);
    EXPECT_EQ(vp.height, 600);
    EXPECT_EQ(host.backend(), nullptr) << "no GL until a screenshot asks for it";
  }
  EXPECT_EQ(app.host(), nullptr);
}

TEST(HeadlessHost, EachFrameIsExactlyOneFrameOfTheCurrentRate) {
  eng::Application app;
  eng::HeadlessHost host(app);
  EXPECT_EQ(host.runFrames(30), 30);
  EXPECT_EQ(app.clock().now(), eng::kNanosPerSecond);
  app.setFrameRate(12);
  host.runFrames(12);
  EXPECT_EQ(app.clock().now(), 2 * eng::kNanosPerSecond);
  EXPECT_EQ(app.clock().frame(), 42u);
}

TEST(HeadlessHost, QuitStopsTheRun) {
  eng::Application app;
  eng::HeadlessHost host(app);
  app.juggler().delayCall(0.5, [&] { app.quit(); });
  const int ran = host.runFrames(100);
  EXPECT_GE(ran, 15);
  EXPECT_LE(ran, 16);
  EXPECT_TRUE(host.quitRequested());
  EXPECT_EQ(host.runFrames(5), 0);
}

TEST(HeadlessHost, ResizeStretchesTheStageOverTheNewNativeSize) {
  NotedApp app;
  eng::HeadlessHost host(app);
  host.resize(1600, 240);
  EXPECT_EQ(app.resizes.back(), std::make_pair(1600, 240));
  const eng::Point p = app.stage().nativeToStage(800, 120);
  EXPECT_FLOAT_EQ(p.x, 400);
  EXPECT_FLOAT_EQ(p.y, 240);
  EXPECT_EQ(host.viewport().width, 1600);
  EXPECT_THROW(host.setViewport(0, 0, 0, 240), std::runtime_error);
}

TEST(HeadlessHost, LoseContextAnnouncesANewContextToAppAndTree) {
  eng::Application app;
  eng::HeadlessHost host(app);
  auto* probe = app.stage().add(std::make_unique<ContextProbe>());
  auto* released = app.stage().add(std::make_unique<ContextProbe>());
  released->release();
  host.loseContext();
  host.loseContext();
  EXPECT_EQ(app.contextCount(), 3);
  EXPECT_EQ(host.contextLosses(), 2);
  EXPECT_EQ(probe->contexts, 2);
  EXPECT_EQ(released->contexts, 0);
}

TEST(HeadlessHost, ScreenshotWithoutGlFailsWithOneLine) {
  // Once GL has worked SDL video stays up, and its driver with it (ctest runs each case alone).
  if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "SDL video already started in this process";
  const char* old = std::getenv("SDL_VIDEODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_VIDEODRIVER", "dummy", 1);  // SDL's dummy driver has no GL
  eng::Application app;
  std::optional<eng::HeadlessHost> host;
  host.emplace(app);
  LogCapture log;
  const bool ok = host->screenshot("/nonexistent/never.png");
  host.reset();
  if (old) {
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_VIDEODRIVER");
  }
  EXPECT_FALSE(ok);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].rfind("no GPU context", 0), 0u) << log.lines[0];
}

// ---------------------------------------------------------------------------------------------
// A real window through SDL's offscreen driver; skipped where none can be made.

class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      eng::WindowHost::Options o;
      o.title = "window host test";
      o.width = 400;
      o.height = 240;
      host_.emplace(app_, o);
    } catch (const std::runtime_error& e) {
      GTEST_SKIP() << "no window: " << e.what();
    }
  }
  void TearDown() override { host_.reset(); }
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  Uint32 windowId() { return host_->window().windowId(); }

  NotedApp app_;
  std::optional<eng::WindowHost> host_;
};

TEST_F(WindowHostTest, StartsWithTheDrawableSizeAndAContext) {
  EXPECT_EQ(app_.host(), &*host_);
  ASSERT_EQ(app_.resizes.size(), 1u);
  EXPECT_EQ(app_.resizes[0], std::make_pair(host_->nativeWidth(), host_->nativeHeight()));
  EXPECT_EQ(host_->nativeWidth(), 400);
  EXPECT_EQ(app_.contextCount(), 1);
}

TEST_F(WindowHostTest, FramesArePacedByRealTimeAtTheCurrentRate) {
  std::vector<double> steps;
  app_.stage().addEventListener(eng::events::kEnterFrame, [&](eng::Event& e) {
    steps.push_back(e.passedTime);
    if (steps.size() == 2) app_.setFrameRate(10);  // read again on the next frame
  });
  app_.setFrameRate(20);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(host_->run(5), 5);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_EQ(steps.size(), 5u);
  // Frame k never starts before its deadline (a late frame may shorten the next step, never the
  // sum): two frames at 20 a second, then three at 10.
  EXPECT_GE(steps[0] + steps[1], 0.0999);
  EXPECT_GE(steps[0] + steps[1] + steps[2] + steps[3] + steps[4], 0.3999);
  // The steps add up to the real time that passed, never more.
  EXPECT_LE(eng::toSeconds(app_.clock().now()), wall);
  EXPECT_EQ(app_.clock().frame(), 5u);
}

TEST_F(WindowHostTest, MouseAndFingersArriveAsTouchesInStageCoordinates) {
  std::vector<TouchNote> touches;
  noteTouches(app_.stage(), touches);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = windowId();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 60;
  push(e);
  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = windowId();
  e.motion.x = 150;
  e.motion.y = 60;
  push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.windowID = windowId();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 150;
  e.button.y = 90;
  push(e);
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 77;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  push(e);
  e.type = SDL_FINGERUP;
  push(e);
  host_->run(1);

  // The 400 x 240 window shows the 800 x 480 stage: everything doubles.
  ASSERT_EQ(touches.size(), 5u);
  const TouchNote want[] = {{eng::TouchPhase::Began, 0, 200, 120},
                            {eng::TouchPhase::Moved, 0, 300, 120},
                            {eng::TouchPhase::Ended, 0, 300, 180},
                            {eng::TouchPhase::Began, 1, 400, 120},
                            {eng::TouchPhase::Ended, 1, 400, 120}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(touches[i].phase, want[i].phase);
    EXPECT_EQ(touches[i].id, want[i].id);
    EXPECT_FLOAT_EQ(touches[i].x, want[i].x);
    EXPECT_FLOAT_EQ(touches[i].y, want[i].y);
  }
}

TEST_F(WindowHostTest, ResizeFocusAndQuitArePassedOn) {
  SDL_SetWindowSize(host_->window().window(), 600, 300);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = windowId();
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  push(e);
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(e);
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  push(e);
  host_->run(1);
  ASSERT_EQ(app_.resizes.size(), 2u);
  EXPECT_EQ(app_.resizes[1], std::make_pair(600, 300));
  EXPECT_EQ(app_.deactivations, 1);
  EXPECT_EQ(app_.activations, 1);

  e = {};
  e.type = SDL_QUIT;
  push(e);
  EXPECT_EQ(host_->run(100), 0);
}

TEST_F(WindowHostTest, AppQuitEndsAnOpenEndedRun) {
  app_.setFrameRate(60);
  app_.juggler().delayCall(0.1, [&] { app_.quit(); });
  const int frames = host_->run();
  EXPECT_TRUE(app_.quitRequested());
  EXPECT_GE(eng::toSeconds(app_.clock().now()), 0.1);
  EXPECT_LE(frames, 7);  // 60 frames a second: the sixth or seventh reaches 0.1 s
}

TEST_F(WindowHostTest, ContextLostInAFrameIsMadeAgainBetweenFrames) {
  auto* probe = app_.stage().add(std::make_unique<ContextProbe>());
  int gens = 0;
  app_.juggler().delayCall(0.05, [&] {
    host_->loseContext();
    gens = static_cast<int>(host_->backend().generation());  // not yet: the frame is still on
  });
  app_.setFrameRate(30);
  host_->run(4);
  EXPECT_EQ(gens, 0);
  EXPECT_EQ(host_->backend().generation(), 1u);
  EXPECT_EQ(app_.contextCount(), 2);
  EXPECT_EQ(probe->contexts, 1);
  // Drawn on the first frame and again with the new context; the second frame changed nothing
  // and the frame of the loss is not drawn.
  EXPECT_EQ(probe->draws, 2);
}

}  // namespace

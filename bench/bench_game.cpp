// Whole-game measures, headless: start-up to the title menu request, and frames of busy screens.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "Data/GameData.h"
#include "Main.h"
#include "Resources/resources_2.h"
#include "States/State_Catch_Fruit.h"
#include "States/State_MiniGame_JigsawKasur.h"
#include "engine/core/log.h"
#include "engine/platform/headless_host.h"
#include "engine/render/recording_backend.h"
#include "engine/render/render_context.h"
#include "engine/share/share.h"

namespace {

namespace fs = std::filesystem;

struct Game {
  Game() {
    eng::setLogSink([](std::string_view) {});
    save = fs::temp_directory_path() / ("borq-bench-" + std::to_string(::getpid()));
    fs::remove_all(save);
    fs::create_directories(save);
    GameData::resetForTests();
    resources_2::resetForTests();
    eng::Share::reset();
    eng::Share::installFake();
    Main::Options o;
    o.appDir = std::string(BORQ_SOURCE_DIR) + "/assets/app";
    o.saveDir = save.string();
    o.headless = true;
    main = std::make_unique<Main>(o);
    main->onAddedToStage();
    host = std::make_unique<eng::HeadlessHost>(*main, 800, 480);
  }
  ~Game() {
    host.reset();
    main.reset();
    GameData::resetForTests();
    fs::remove_all(save);
    eng::setLogSink({});
  }
  fs::path save;
  std::unique_ptr<Main> main;
  std::unique_ptr<eng::HeadlessHost> host;
};

// From construction to the frame on which the logo asks for the title menu: every folder and
// compiled-in sheet loaded, the store read, the logo's four seconds run headless.
void BM_StartUpToMenuRequest(benchmark::State& state) {
  for (auto _ : state) {
    Game g;
    int frames = 0;
    while (g.main->lastRequest() != Main::STATE_MENU && frames < 2000) {
      g.host->runFrames(1);
      ++frames;
    }
    state.counters["frames"] = frames;
  }
}
BENCHMARK(BM_StartUpToMenuRequest)->Iterations(3)->Unit(benchmark::kMillisecond);

// One frame of the bed puzzle while a piece is dragged: step plus batch building, no GPU.
void BM_BedPuzzleDragFrame(benchmark::State& state) {
  Game g;
  while (g.main->currentStateId() != Main::STATE_LOGO) g.host->runFrames(1);
  GameData::LEVEL_NOW = 1;
  g.main->changeState(Main::STATE_JIGSAWKASUR);
  g.host->runFrames(60);
  auto* s = dynamic_cast<State_MiniGame_JigsawKasur*>(g.main->state());
  if (!s || s->imageList.empty()) {
    state.SkipWithError("no bed puzzle");
    return;
  }
  const eng::Rect b = s->imageList.back()->bounds(nullptr);
  g.main->queueInput(eng::InputKind::Down, 0, b.x + b.width / 2, b.y + b.height / 2);
  g.host->runFrames(1);
  eng::RecordingBackend backend;
  float x = 100;
  for (auto _ : state) {
    x = x > 700 ? 100 : x + 3;
    g.main->queueInput(eng::InputKind::Move, 0, x, 300);
    g.main->stepFixed();
    eng::RenderContext ctx(&backend, 800, 480);
    g.main->render(ctx);
    benchmark::DoNotOptimize(ctx.drawCalls());
  }
}
BENCHMARK(BM_BedPuzzleDragFrame);

// One frame of the title menu during its fly-in (titles, butterfly and buttons moving).
void BM_MenuFlyInFrame(benchmark::State& state) {
  Game g;
  while (g.main->currentStateId() != Main::STATE_LOGO) g.host->runFrames(1);
  eng::RecordingBackend backend;
  int frames = 0;
  for (auto _ : state) {
    // A fresh menu every 5 s of frames, so every measured frame is inside a fly-in.
    if (frames % 150 == 0) {
      state.PauseTiming();
      g.main->changeState(Main::STATE_MENU);
      g.host->runFrames(1);
      state.ResumeTiming();
    }
    ++frames;
    g.main->stepFixed();
    eng::RenderContext ctx(&backend, 800, 480);
    g.main->render(ctx);
    benchmark::DoNotOptimize(ctx.drawCalls());
  }
}
BENCHMARK(BM_MenuFlyInFrame);

// The catching game's update while its clock runs: a wave falling and the catcher walking, its
// bounds (a skeletal figure) tested against each falling picture.
void BM_CatchFruitUpdate(benchmark::State& state) {
  Game g;
  while (g.main->currentStateId() != Main::STATE_LOGO) g.host->runFrames(1);
  g.main->changeState(Main::STATE_CATCHFRUIT);
  g.host->runFrames(45);
  auto* s = dynamic_cast<State_Catch_Fruit*>(g.main->state());
  if (!s || !s->petunjukText || !s->_hero) {
    state.SkipWithError("no catching game");
    return;
  }
  const eng::Rect hint = s->petunjukText->bounds(nullptr);
  g.main->queueInput(eng::InputKind::Down, 0, hint.x + hint.width / 2, hint.y + hint.height / 2);
  g.host->runFrames(1);
  g.main->queueInput(eng::InputKind::Up, 0, hint.x + hint.width / 2, hint.y + hint.height / 2);
  g.host->runFrames(20);
  // The catcher walks towards the left edge and back while the measure runs.
  s->isHeroMove = true;
  int frames = 0;
  for (auto _ : state) {
    if (frames++ % 60 == 0) s->targetPos.x = s->targetPos.x > 400 ? 100.0f : 700.0f;
    s->update(1.0 / 30);
  }
  state.counters["running"] = s->timer && s->timer->running() ? 1 : 0;
}
BENCHMARK(BM_CatchFruitUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

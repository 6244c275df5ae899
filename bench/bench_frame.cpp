// CPU time of one frame without a GPU: the application step (input, clock, enterFrame, jugglers)
// and the batch building of a stage of 500 images over 20 atlas textures in 40 runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/render/recording_backend.h"
#include "engine/render/render_context.h"
#include "engine/state/application.h"
#include "engine/state/state.h"

namespace {

constexpr int kImages = 500;
constexpr int kAtlases = 20;
constexpr int kRuns = 40;
constexpr int kGroups = 5;  // images sit in containers, as a screen's layers do

std::shared_ptr<eng::TextureSource> atlasTexture(int i) {
  std::vector<std::uint8_t> px(256 * 256 * 4, static_cast<std::uint8_t>(i * 12));
  auto src = std::make_shared<eng::TextureSource>(256, 256, std::move(px));
  src->label = "bench atlas";
  return src;
}

// A screen of 500 images: run r (of 40) holds 12 or 13 consecutive images cut from atlas r % 20,
// so neighbouring runs never share a texture and each run is one draw call.
class BenchScreen : public eng::State {
 public:
  void initialize() override {
    std::vector<std::shared_ptr<eng::TextureSource>> atlases;
    for (int a = 0; a < kAtlases; ++a) atlases.push_back(atlasTexture(a));
    std::vector<eng::Container*> groups;
    for (int g = 0; g < kGroups; ++g) {
      auto c = std::make_unique<eng::Container>();
      c->setPosition(static_cast<float>(g * 20), static_cast<float>(g * 10));
      groups.push_back(add(std::move(c)));
    }
    for (int i = 0; i < kImages; ++i) {
      const int run = i * kRuns / kImages;
      const int frame = i % 64;
      const eng::Rect region{static_cast<float>(frame % 8) * 32, static_cast<float>(frame / 8) * 32, 32, 32};
      auto img = std::make_unique<eng::Image>(eng::Texture(atlases[run % kAtlases], region));
      img->setPosition(static_cast<float>((i * 37) % 760), static_cast<float>((i * 53) % 440));
      img->setRotation(static_cast<float>(i % 7) * 5);
      // Runs stay whole: consecutive images go to the same group.
      groups[i * kGroups / kImages]->addChild(std::move(img));
    }
    // A few tweens moving layers and images back and forth, restarted from their callbacks.
    for (int g = 0; g < kGroups; ++g) sway(groups[g], 1.0 + g * 0.25);
    for (int i = 0; i < 8; ++i) {
      auto* c = static_cast<eng::Container*>(groups[i % kGroups]);
      sway(c->childAt(i * 7), 0.5 + i * 0.1);
    }
  }

 private:
  void sway(eng::DisplayObject* o, double seconds) {
    const float x = o->x();
    auto& tw = juggler().tween(o, seconds, eng::Ease::Linear);
    tw.to(eng::Prop::X, x + 30).to(eng::Prop::Alpha, 0.6f).onComplete([this, o, x, seconds] {
      o->setX(x);
      o->setAlpha(1);
      sway(o, seconds);
    });
  }
};

void BM_Frame(benchmark::State& state) {
  eng::Application app;
  app.setState(std::make_unique<BenchScreen>());
  app.stepFixed();  // applies the screen
  eng::RecordingBackend rec(false);
  int drawCalls = 0;
  std::size_t quads = 0;
  for (auto _ : state) {
    app.stepFixed();
    rec.clear();
    eng::RenderContext ctx(&rec, 800, 480);
    app.render(ctx);
    drawCalls = ctx.drawCalls();
    quads = ctx.quadCount();
    benchmark::DoNotOptimize(rec.calls().data());
  }
  state.counters["draw_calls"] = drawCalls;
  state.counters["quads"] = static_cast<double>(quads);
  state.counters["runs"] = kRuns;
  state.counters["tweens"] = static_cast<double>(app.state()->juggler().size());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

// CPU time of one frame without a GPU, as a window spends it: the application step (input,
// clock, enterFrame, jugglers), the pass over the tree into the kept render context's draw list,
// the comparison with the last frame's list, and the replay of the changed rectangles, for a
// stage of 500, 5 000 and 50 000 images over 20 atlas textures in 40 runs. The cost should grow
// no faster than the images.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/render/damage.h"
#include "engine/render/recording_backend.h"
#include "engine/render/render_context.h"
#include "engine/state/application.h"
#include "engine/state/state.h"

namespace {

constexpr int kAtlases = 20;
constexpr int kRuns = 40;
constexpr int kGroups = 5;  // images sit in containers, as a screen's layers do

std::shared_ptr<eng::TextureSource> atlasTexture(int i) {
  std::vector<std::uint8_t> px(256 * 256 * 4, static_cast<std::uint8_t>(i * 12));
  auto src = std::make_shared<eng::TextureSource>(256, 256, std::move(px));
  src->label = "bench atlas";
  return src;
}

// A screen of n images: run r (of 40) holds n / 40 consecutive images cut from atlas r % 20, so
// neighbouring runs never share a texture and each run is one draw call.
class BenchScreen : public eng::State {
 public:
  explicit BenchScreen(int images) : images_(images) {}
  void initialize() override {
    std::vector<std::shared_ptr<eng::TextureSource>> atlases;
    for (int a = 0; a < kAtlases; ++a) atlases.push_back(atlasTexture(a));
    std::vector<eng::Container*> groups;
    for (int g = 0; g < kGroups; ++g) {
      auto c = std::make_unique<eng::Container>();
      c->setPosition(static_cast<float>(g * 20), static_cast<float>(g * 10));
      groups.push_back(add(std::move(c)));
    }
    for (int i = 0; i < images_; ++i) {
      const int run = i * kRuns / images_;
      const int frame = i % 64;
      const eng::Rect region{static_cast<float>(frame % 8) * 32, static_cast<float>(frame / 8) * 32, 32, 32};
      auto img = std::make_unique<eng::Image>(eng::Texture(atlases[run % kAtlases], region));
      img->setPosition(static_cast<float>((i * 37) % 760), static_cast<float>((i * 53) % 440));
      img->setRotation(static_cast<float>(i % 7) * 5);
      // Runs stay whole: consecutive images go to the same group.
      groups[i * kGroups / images_]->addChild(std::move(img));
    }
    // A few tweens moving layers and images back and forth, restarted from their callbacks.
    for (int g = 0; g < kGroups; ++g) sway(groups[g], 1.0 + g * 0.25);
    for (int i = 0; i < 8; ++i) {
      auto* c = static_cast<eng::Container*>(groups[i % kGroups]);
      sway(c->childAt(i * 7), 0.5 + i * 0.1);
    }
  }

 private:
  const int images_;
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
  const int images = static_cast<int>(state.range(0));
  eng::Application app;
  app.setState(std::make_unique<BenchScreen>(images));
  app.stepFixed();  // applies the screen
  eng::RecordingBackend rec(false);
  eng::RenderContext ctx;  // one for the run, as the window keeps it
  ctx.setRecording(true);
  eng::StageMapping map;
  map.viewport = {0, 0, 1200, 720};
  map.targetWidth = 1200;
  map.targetHeight = 720;
  eng::DirtyRegion region;
  std::size_t quads = 0, changed = 0;
  long long area = 0;
  for (auto _ : state) {
    app.stepFixed();
    rec.clear();
    ctx.begin(&rec, 800, 480);
    app.render(ctx);
    region.clear();
    changed = eng::diffDrawLists(ctx.previous(), ctx.list(), map, 2, region);
    for (const eng::PixelRect& r : region.rects()) {
      const eng::Rect clip = map.toStage(r);
      ctx.replay(rec, &clip);
    }
    ctx.end();
    quads = ctx.quadCount();
    area = region.area();
    benchmark::DoNotOptimize(rec.calls().data());
  }
  state.counters["draw_calls"] = static_cast<double>(rec.drawCalls());
  state.counters["quads"] = static_cast<double>(quads);
  state.counters["changed"] = static_cast<double>(changed);
  state.counters["redrawn_px"] = static_cast<double>(area);
  state.counters["tweens"] = static_cast<double>(app.state()->juggler().size());
}
BENCHMARK(BM_Frame)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace

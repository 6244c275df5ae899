// Skeletal figures: one frame of the shared clock over a screenful of figures.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture_atlas.h"
#include "engine/core/log.h"
#include "engine/display/container.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "engine/skeleton/figure_factory.h"
#include "engine/skeleton/skeleton_data.h"

namespace {

// A figure of `bones` bones in a two-level tree (a spine of 4, limbs hanging from it), each bone
// with a picture; its looping animation keys every value of every bone, and a frame switch on
// every fourth bone, with mixed eases: more work per bone than any figure of the game.
std::string benchSkeleton(int bones) {
  std::string s = "<skeletons><skeleton name=\"Bench\">";
  for (int i = 0; i < bones; ++i) {
    s += "<bone name=\"b" + std::to_string(i) + "\"";
    if (i > 0) s += " parent=\"b" + std::to_string(i < 4 ? i - 1 : i % 4) + "\"";
    s += " frame=\"f" + std::to_string(i % 2) + "\" pivotX=\"8\" pivotY=\"8\" x=\"" + std::to_string(i * 3) +
         "\" y=\"-10\"" + (i % 5 == 4 ? " behind=\"true\"" : "") + "/>";
  }
  s += "<animation name=\"move\" duration=\"1.2\" loop=\"0\" fadeIn=\"0.2\">";
  static const char* eases[] = {"linear", "easeInOut", "easeIn", "easeOut"};
  for (int i = 0; i < bones; ++i) {
    s += "<timeline bone=\"b" + std::to_string(i) + "\">";
    for (int k = 0; k <= 6; ++k) {
      const double t = 0.2 * k;
      const int w = (k + i) % 3;
      s += "<key time=\"" + std::to_string(t) + "\" x=\"" + std::to_string(i * 3 + w) + "\" y=\"" +
           std::to_string(-10 - w) + "\" rotation=\"" + std::to_string(w * 7) + "\" scaleX=\"" +
           std::to_string(1 + 0.1 * w) + "\" scaleY=\"" + std::to_string(1 - 0.05 * w) + "\" alpha=\"" +
           std::to_string(1 - 0.2 * w) + "\" ease=\"" + eases[(k + i) % 4] + "\"";
      if (i % 4 == 0) s += " frame=\"f" + std::to_string(k % 2) + "\"";
      s += "/>";
    }
    s += "</timeline>";
  }
  return s + "</animation></skeleton></skeletons>";
}

struct Scene {
  Scene(int figures, int bones) {
    auto src = std::make_shared<eng::TextureSource>(64, 64, std::vector<std::uint8_t>(64 * 64 * 4));
    auto atlas = std::make_shared<eng::TextureAtlas>(eng::Texture(src), "bench");
    atlas->addRegion("f0", {0, 0, 16, 16});
    atlas->addRegion("f1", {16, 0, 16, 16});
    factory.addSkeleton(eng::SkeletonData::load(benchSkeleton(bones), "bench"));
    factory.addAtlas(atlas);
    for (int i = 0; i < figures; ++i) {
      eng::Figure* f = screen.add(factory.buildFigure("Bench"));
      f->setPosition(static_cast<float>(i * 16), 240);
      f->play("move");
      clock.add(f);
    }
    clock.advanceTime(eng::kNanosPerSecond / 2);  // past the fade: the steady state
  }
  eng::FigureFactory factory;
  eng::Container screen;
  eng::AnimationClock clock;
};

// Target: under 0.2 ms for 50 figures of 20 bones.
void BM_SkeletonAdvance50x20(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    scene.clock.advanceTime(16'666'667);  // one frame at 60 per second
    benchmark::ClobberMemory();
  }
  state.counters["bones"] = static_cast<double>(state.range(0) * state.range(1));
}
BENCHMARK(BM_SkeletonAdvance50x20)->Args({50, 20})->Unit(benchmark::kMicrosecond);

// The same figures while every one of them is cross-fading.
void BM_SkeletonAdvanceFading50x20(benchmark::State& state) {
  Scene scene(50, 20);
  // An hour-long fade: every measured frame lies inside it.
  for (const auto& c : scene.screen.children()) static_cast<eng::Figure*>(c.get())->play("move", 3600, -1, -1);
  for (auto _ : state) {
    scene.clock.advanceTime(16'666'667);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SkeletonAdvanceFading50x20)->Unit(benchmark::kMicrosecond);

// Parsing the same description, as a screen with compiled-in skeletons does on every build.
void BM_SkeletonParse20Bones(benchmark::State& state) {
  const std::string xml = benchSkeleton(20);
  for (auto _ : state) benchmark::DoNotOptimize(eng::SkeletonData::parse(xml, "bench"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_SkeletonParse20Bones)->Unit(benchmark::kMicrosecond);

// Bounds of a figure whose bones hang in one chain of `depth`, each with a picture: the cost
// should grow with the number of bones, not with 2 to the depth.
void BM_FigureBoundsChain(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  std::string xml = "<skeletons><skeleton name=\"Chain\">";
  for (int i = 0; i < depth; ++i) {
    xml += "<bone name=\"b" + std::to_string(i) + "\"";
    if (i > 0) xml += " parent=\"b" + std::to_string(i - 1) + "\"";
    xml += " frame=\"f0\" x=\"6\" y=\"2\" rotation=\"9\"/>";
  }
  xml += "<animation name=\"still\" duration=\"1\" loop=\"0\"/></skeleton></skeletons>";
  auto src = std::make_shared<eng::TextureSource>(16, 16, std::vector<std::uint8_t>(16 * 16 * 4));
  auto atlas = std::make_shared<eng::TextureAtlas>(eng::Texture(src), "bench");
  atlas->addRegion("f0", {0, 0, 16, 16});
  eng::FigureFactory factory;
  factory.addSkeleton(eng::SkeletonData::load(xml, "chain"));
  factory.addAtlas(atlas);
  eng::Container screen;
  eng::Figure* f = screen.add(factory.buildFigure("Chain"));
  f->setPosition(100, 100);
  for (auto _ : state) benchmark::DoNotOptimize(f->bounds(&screen));
  state.counters["bones"] = depth;
}
BENCHMARK(BM_FigureBoundsChain)->Arg(4)->Arg(8)->Arg(12)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace

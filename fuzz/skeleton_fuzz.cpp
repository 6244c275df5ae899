// Feeds arbitrary bytes to the skeleton parser; whatever parses is built, played and advanced, so
// the sanitizers also watch the runtime on every odd description the fuzzer invents.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture_atlas.h"
#include "engine/core/log.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "engine/skeleton/figure_factory.h"
#include "engine/skeleton/skeleton_data.h"

namespace {

constexpr std::size_t kMaxFigures = 4;
constexpr std::size_t kMaxAnimations = 8;

std::shared_ptr<eng::TextureSource> sheet() {
  static auto src = std::make_shared<eng::TextureSource>(64, 64, std::vector<std::uint8_t>(64 * 64 * 4));
  return src;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    eng::setLogSink([](std::string_view) {});
    return true;
  }();
  (void)quiet;

  const eng::SkeletonParseResult r = eng::SkeletonData::parse(data, size, "fuzz");
  if (!r) {
    if (r.error.empty()) __builtin_trap();  // a rejection must say why
    return 0;
  }

  // Every frame the file names exists, except those starting with "x": both paths get exercised.
  auto atlas = std::make_shared<eng::TextureAtlas>(eng::Texture(sheet()), "fuzz");
  for (const auto& fig : r.data->figures())
    for (const std::string& f : fig.frames)
      if (f[0] != 'x') atlas->addRegion(f, {static_cast<float>(f.size() % 32), 0, 16, static_cast<float>(f.size() % 17)});
  eng::FigureFactory factory;
  factory.addSkeleton(r.data);
  factory.addAtlas(atlas);

  eng::AnimationClock clock;
  const auto& figures = r.data->figures();
  for (std::size_t i = 0; i < figures.size() && i < kMaxFigures; ++i) {
    std::unique_ptr<eng::Figure> figure = factory.buildFigure(figures[i].name);
    if (!figure) __builtin_trap();  // parsed figures always build
    clock.add(figure.get());
    int completions = 0;
    figure->setOnComplete([&](eng::Figure&, const std::string&) { ++completions; });
    const auto& anims = figures[i].animations;
    for (std::size_t a = 0; a < anims.size() && a < kMaxAnimations; ++a) {
      figure->play(anims[a].name);
      for (eng::Nanos dt : {eng::Nanos{1}, eng::Nanos{16'666'667}, eng::Nanos{250'000'000}}) clock.advanceTime(dt);
      // Cross-fade into the next one from the middle of this one, with odd overrides.
      figure->play(anims[(a + 1) % anims.size()].name, 0.05 * static_cast<double>(a), 0.5 * static_cast<double>(a),
                   static_cast<int>(a % 3));
      clock.advanceTime(33'333'333);
      figure->stop();
      clock.advanceTime(1);
      figure->resume();
      clock.advanceTime(std::numeric_limits<eng::Nanos>::max());
      (void)figure->bounds(nullptr);
      (void)figure->hitTest({1, 1});
    }
    if (completions < 0) __builtin_trap();
    (void)figure->dumpPose();
  }
  return 0;
}

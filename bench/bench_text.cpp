/*
 * Times two costs of a 40-character text field: laying it out after a text change, and turning it
 * into quads in a render context that has no backend. Both benchmarks share one font and end with
 * an error instead of a figure when it is null.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/render/render_context.h"
#include "engine/text/font.h"
#include "engine/text/text_field.h"
#include "engine/text/text_layout.h"

namespace {

std::shared_ptr<eng::Font> gameFont() {
  // Loaded on the first call only, before a timed loop starts. A null result is kept too.
  static std::shared_ptr<eng::Font> font = [] {
    std::ifstream in(std::filesystem::path(BORQ_SOURCE_DIR) / "assets" / "fonts" / "Quicksand-Bold.ttf",
                     std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return eng::Font::fromMemory(bytes.data(), bytes.size(), "Quicksand-Bold");
  }();
  return font;
}

// 40 characters, wrapped into two lines.
constexpr const char* kText = "Selamat pagi, teman-teman! Skor 12345678";

void BM_LayoutTextField40(benchmark::State& state) {
  auto font = gameFont();
  if (!font) {
    state.SkipWithError("font not found");
    return;
  }
  eng::TextField field(font, 300, 25, kText);
  // Starts false so that the first pass already differs from the constructor's text.
  bool flip = false;
  for (auto _ : state) {
    // A changed text forces a fresh layout each time.
    field.setText(flip ? kText : "Sampai jumpa lagi, teman! Skor 765432 ya");
    flip = !flip;
    benchmark::DoNotOptimize(field.layout().glyphs.data());
  }
}
BENCHMARK(BM_LayoutTextField40);

// Drawing a laid-out 40-character field: glyph quads into the batcher.
void BM_RenderTextField40(benchmark::State& state) {
  auto font = gameFont();
  if (!font) {
    state.SkipWithError("font not found");
    return;
  }
  eng::TextField field(font, 300, 25, kText);
  for (auto _ : state) {
    // Built inside the loop, so its construction counts towards the time.
    eng::RenderContext ctx(nullptr, 800, 480);
    field.render(ctx);
    ctx.flush();
    benchmark::DoNotOptimize(ctx.quadCount());
  }
}
BENCHMARK(BM_RenderTextField40);

}  // namespace

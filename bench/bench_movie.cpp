// CPU time of one movie frame without a GPU: decoding the next picture of one of the game's
// movies (800 x 480 VP8) and turning it into the pixels of the texture that shows it; and a
// headless frame, which draws nothing and so decodes nothing.
//
// "Old" is the way frames were turned into pixels before they were converted in place, kept
// here only as a reference: a buffer of the movie's own cleared to zero, the scaler, a loop
// setting every alpha byte, then a full copy into the texture's pixels. "New" is what the game
// does: the scaler writes straight into the texture's pixels and the version is bumped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_backend.h"
#include "engine/movie/movie.h"
#include "engine/movie/movie_view.h"
#include "engine/render/recording_backend.h"
#include "engine/render/render_context.h"
#include "engine/render/texture.h"
#include "engine/state/application.h"

namespace {

const char* const kMovieFile = "AnimasiIntro.webm";

std::string appDir() { return std::string(BORQ_SOURCE_DIR) + "/assets/app"; }

// The game's movie, loaded and playing from frame 1; its sound decoded for `sound`, as in a
// headless run of the game.
std::unique_ptr<eng::Movie> openMovie(benchmark::State& state, eng::SoundBackend* sound = nullptr) {
  auto m = std::make_unique<eng::Movie>(appDir(), sound);
  if (!m->load(kMovieFile)) {
    state.SkipWithError("the game's movie does not load");
    return nullptr;
  }
  m->advanceFrame();  // the load report
  m->play();
  return m;
}

// Shows the next frame; past the last one the movie starts again, off the clock.
void nextFrame(benchmark::State& state, std::unique_ptr<eng::Movie>& m, eng::SoundBackend* sound = nullptr) {
  m->advanceFrame();
  if (!m->ended()) return;
  state.PauseTiming();
  m.reset();
  m = openMovie(state, sound);
  state.ResumeTiming();
}

std::shared_ptr<eng::TextureSource> textureFor(const eng::Movie& m) {
  const std::size_t bytes = static_cast<std::size_t>(m.width()) * static_cast<std::size_t>(m.height()) * 4;
  return std::make_shared<eng::TextureSource>(m.width(), m.height(), std::vector<std::uint8_t>(bytes));
}

void convertOld(eng::Movie& m, std::vector<std::uint8_t>& own, eng::TextureSource& tex) {
  own.assign(static_cast<std::size_t>(m.width()) * static_cast<std::size_t>(m.height()) * 4, 0);
  m.convertFrame(own.data(), m.width() * 4);
  for (std::size_t i = 3; i < own.size(); i += 4) own[i] = 255;
  tex.pixels = own;
  ++tex.version;
}

void convertNew(eng::Movie& m, eng::TextureSource& tex) {
  m.convertFrame(tex.pixels.data(), m.width() * 4);
  ++tex.version;
}

// Decoding alone: what any way of showing the frame adds to.
void BM_MovieDecode(benchmark::State& state) {
  auto m = openMovie(state);
  if (!m) return;
  for (auto _ : state) {
    nextFrame(state, m);
    m->decodeFrame();
  }
}
BENCHMARK(BM_MovieDecode)->Unit(benchmark::kMicrosecond);

// Turning the frame shown into the texture's pixels, again and again.
void BM_MovieConvertOld(benchmark::State& state) {
  auto m = openMovie(state);
  if (!m) return;
  auto tex = textureFor(*m);
  std::vector<std::uint8_t> own;
  for (auto _ : state) {
    convertOld(*m, own, *tex);
    benchmark::DoNotOptimize(tex->pixels.data());
  }
}
BENCHMARK(BM_MovieConvertOld)->Unit(benchmark::kMicrosecond);

void BM_MovieConvertNew(benchmark::State& state) {
  auto m = openMovie(state);
  if (!m) return;
  auto tex = textureFor(*m);
  for (auto _ : state) {
    convertNew(*m, *tex);
    benchmark::DoNotOptimize(tex->pixels.data());
  }
}
BENCHMARK(BM_MovieConvertNew)->Unit(benchmark::kMicrosecond);

// One whole movie frame: the next picture decoded, then turned into the texture's pixels.
void BM_MovieFrameOld(benchmark::State& state) {
  auto m = openMovie(state);
  if (!m) return;
  auto tex = textureFor(*m);
  std::vector<std::uint8_t> own;
  for (auto _ : state) {
    nextFrame(state, m);
    convertOld(*m, own, *tex);
    benchmark::DoNotOptimize(tex->pixels.data());
  }
}
BENCHMARK(BM_MovieFrameOld)->Unit(benchmark::kMicrosecond);

void BM_MovieFrameNew(benchmark::State& state) {
  auto m = openMovie(state);
  if (!m) return;
  auto tex = textureFor(*m);
  for (auto _ : state) {
    nextFrame(state, m);
    convertNew(*m, *tex);
    benchmark::DoNotOptimize(tex->pixels.data());
  }
}
BENCHMARK(BM_MovieFrameNew)->Unit(benchmark::kMicrosecond);

// The game's own path, headless: the movie on the overlay, its view drawing into a recording
// renderer; with its sound (argument 1) decoded into a recording sound backend's stream.
void BM_MovieFrameOnOverlay(benchmark::State& state) {
  eng::Application app;
  eng::RecordingSoundBackend sounds;
  eng::SoundBackend* sound = state.range(0) != 0 ? &sounds : nullptr;
  auto m = openMovie(state, sound);
  if (!m) return;
  auto* view = app.overlay().add(std::make_unique<eng::MovieView>(*m));
  eng::RecordingBackend rec(false);
  for (auto _ : state) {
    nextFrame(state, m, sound);
    if (view->movie() != m.get()) {
      state.PauseTiming();
      app.overlay().destroyChild(view);
      view = app.overlay().add(std::make_unique<eng::MovieView>(*m));
      state.ResumeTiming();
    }
    rec.clear();
    eng::RenderContext ctx(&rec, 800, 480);
    app.render(ctx);
    benchmark::DoNotOptimize(rec.calls().data());
  }
}
BENCHMARK(BM_MovieFrameOnOverlay)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A headless frame of the game's intro: the movie passes to its next frame and nothing draws
// it; with its sound (argument 1) decoded into a recording sound backend, as in a headless run
// of the game. "EveryFrame" also decodes each frame as it passes, which is what every movie
// frame cost before frames were decoded only when drawn; "OnDemand" is the game's.
void headlessFrames(benchmark::State& state, bool decodeEach) {
  eng::RecordingSoundBackend sounds;
  eng::SoundBackend* sound = state.range(0) != 0 ? &sounds : nullptr;
  auto m = openMovie(state, sound);
  if (!m) return;
  for (auto _ : state) {
    nextFrame(state, m, sound);
    if (decodeEach) m->decodeFrame();
  }
}
void BM_MovieHeadlessEveryFrame(benchmark::State& state) { headlessFrames(state, true); }
void BM_MovieHeadlessOnDemand(benchmark::State& state) { headlessFrames(state, false); }
BENCHMARK(BM_MovieHeadlessEveryFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovieHeadlessOnDemand)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

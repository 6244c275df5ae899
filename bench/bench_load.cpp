// The load phase: a plain decode of the app's pictures on one thread, against the asset registry
// loading the same folders to progress 1 with the game's budget, one advance() a frame at 30
// frames a second as in a window. Each registry run prints its ratio to the plain decode
// ("x_plain"): the load phase costs that many plain single-thread decodes of the same files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/asset_manager.h"
#include "engine/assets/files.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The folders the load screen queues, in its order.
const char* const kFolders[] = {"embed/background/",       "embed/Splash_Logo",        "embed/Report",
                                "embed/Splash_BuangSampah", "embed/Splash_Matematika", "embed/Splash_MenataKasur",
                                "embed/Splash_Wudhu",       "embed/UI"};

std::string appDir() { return std::string(BORQ_SOURCE_DIR) + "/assets/app"; }

std::vector<std::string> pictureFiles() {
  std::vector<std::string> out;
  for (const char* folder : kFolders) {
    const fs::path dir = fs::path(appDir()) / folder;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file() && it->path().extension() == ".png") out.push_back(it->path().string());
    }
  }
  return out;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Read and decode every picture, one after the other, on this thread.
double plainDecode(const std::vector<std::string>& files) {
  const auto t0 = Clock::now();
  for (const std::string& f : files) {
    const auto bytes = eng::readFile(f);
    if (!bytes) continue;
    auto src = eng::decodePng(bytes->data(), bytes->size(), f);
    benchmark::DoNotOptimize(src);
  }
  return seconds(Clock::now() - t0);
}

// The median of a few plain decodes, measured once for every registry run to compare with.
double plainSeconds() {
  static const double s = [] {
    const auto files = pictureFiles();
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) runs.push_back(plainDecode(files));
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
  }();
  return s;
}

void BM_LoadPlainSingleThreadDecode(benchmark::State& state) {
  eng::setLogSink([](std::string_view) {});
  const auto files = pictureFiles();
  for (auto _ : state) state.SetIterationTime(plainDecode(files));
  state.counters["pictures"] = static_cast<double>(files.size());
  eng::setLogSink({});
}
BENCHMARK(BM_LoadPlainSingleThreadDecode)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// From loadQueue() to the report of 1, advancing once a frame at 30 fps as a window does.
// Arguments: worker threads (0, or 1 for the registry's default, as the game runs), and whether
// the registry has the window's real-time clock (a headless run has none and takes the same
// items a frame as a single thread would).
void BM_LoadRegistryPacedAt30Fps(benchmark::State& state) {
  eng::setLogSink([](std::string_view) {});
  const bool workers = state.range(0) != 0;
  const bool timed = state.range(1) != 0;
  const double plain = plainSeconds();
  const auto period = std::chrono::nanoseconds(eng::kNanosPerSecond / 30);
  std::size_t frames = 0, items = 0;
  double total = 0;
  int threads = 0;
  for (auto _ : state) {
    eng::AssetManager assets(1.0, false, false);
    assets.setAppDir(appDir());
    if (!workers) assets.setWorkerThreads(0);
    threads = assets.workerThreads();
    if (timed) {
      assets.setTimeSource([] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
      });
    }
    for (const char* f : kFolders) assets.enqueue(f);
    bool done = false;
    const auto t0 = Clock::now();
    assets.loadQueue([&done](double p) { done = p >= 1.0; });
    // The first advance() comes with the next frame, as the load screen's pump does.
    auto next = t0;
    frames = 0;
    while (!done) {
      next += period;
      std::this_thread::sleep_until(next);
      assets.advance();
      ++frames;
    }
    const double took = seconds(Clock::now() - t0);
    state.SetIterationTime(took);
    total += took;
    items = assets.itemCount();
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["items"] = static_cast<double>(items);
  state.counters["threads"] = threads;
  state.counters["plain_ms"] = plain * 1e3;
  // The load phase over the plain decode: the figure it is judged by.
  state.counters["x_plain"] = total / static_cast<double>(state.iterations()) / plain;
  eng::setLogSink({});
}
BENCHMARK(BM_LoadRegistryPacedAt30Fps)
    ->ArgNames({"workers", "timed"})
    ->Args({0, 0})  // as the game loaded before: one thread, 4 items a frame
    ->Args({1, 0})  // headless pacing on workers: the same frames, deterministic
    ->Args({1, 1})  // the game in a window now
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

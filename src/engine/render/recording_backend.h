#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/render_context.h"

namespace eng {

// A backend that draws nothing and remembers what it was asked to draw: for tests, headless
// checks and the frame benchmark.
class RecordingBackend : public RenderBackend {
 public:
  struct Call {
    std::uint64_t textureId;  // 0 for quads without a texture
    BlendMode blend;
    std::size_t count;  // quads
    bool operator==(const Call&) const = default;
  };

  // `keepQuads`: copy every quad drawn into quads() (off for the benchmark).
  explicit RecordingBackend(bool keepQuads = true) : keepQuads_(keepQuads) {}

  void drawBatch(const Batch& b, const Quad* quads) override {
    calls_.push_back({b.texture ? b.texture->id : 0, b.blend, b.count});
    quadCount_ += b.count;
    if (keepQuads_ && quads) quads_.insert(quads_.end(), quads + b.first, quads + b.first + b.count);
  }

  const std::vector<Call>& calls() const { return calls_; }
  std::size_t drawCalls() const { return calls_.size(); }
  std::size_t quadCount() const { return quadCount_; }
  // Every quad drawn, in drawing order (empty without keepQuads).
  const std::vector<Quad>& quads() const { return quads_; }

  void clear() {
    calls_.clear();
    quads_.clear();
    quadCount_ = 0;
  }

 private:
  bool keepQuads_;
  std::vector<Call> calls_;
  std::vector<Quad> quads_;
  std::size_t quadCount_ = 0;
};

}  // namespace eng

#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/geom.h"
#include "engine/render/texture.h"

namespace eng {

enum class BlendMode { Normal, Add };

struct Vertex {
  float x, y;  // stage coordinates
  float u, v;
  float alpha;  // premultiplied: the texture's colour is multiplied by it
};

struct Quad {
  Vertex v[4];  // top-left, top-right, bottom-left, bottom-right
};

// A run of quads that share one texture and one blend mode: one draw call.
struct Batch {
  const TextureSource* texture;
  BlendMode blend;
  std::size_t first;
  std::size_t count;
};

// What draws: the GLES2 backend in a window, nothing (or a recorder) headless.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void drawBatch(const Batch& batch, const Quad* quads) = 0;
};

// Column-major 4x4, as GL takes it.
using Mat4 = std::array<float, 16>;

// Carries the drawing state down the display tree during one render pass.
class RenderContext {
 public:
  // `projection` maps stage coordinates to clip space (the logical stage size decides it).
  RenderContext(RenderBackend* backend, float stageWidth, float stageHeight);

  const Matrix& matrix() const { return stack_.back().matrix; }
  float alpha() const { return stack_.back().alpha; }
  BlendMode blend() const { return stack_.back().blend; }

  // Entered for each visible child: its transform, alpha and blend (Normal inherits the parent's).
  void push(const Matrix& local, float alpha, BlendMode mode);
  void pop();

  // Queues the texture drawn over the local rectangle (0, 0, w, h) of the current matrix.
  void drawTexture(const Texture& tex, float w, float h);
  // Queues a ready quad (already in stage coordinates).
  void addQuad(const TextureSource* tex, BlendMode mode, const Quad& q);

  // Sends every queued batch to the backend. Custom drawables call it before drawing themselves.
  void flush();

  // Projection times the current matrix, for custom drawables.
  Mat4 mvp() const;
  const Mat4& projection() const { return projection_; }
  RenderBackend* backend() const { return backend_; }

  int drawCalls() const { return drawCalls_; }
  std::size_t quadCount() const { return totalQuads_; }

 private:
  struct State {
    Matrix matrix;
    float alpha;
    BlendMode blend;
  };
  RenderBackend* backend_;
  Mat4 projection_;
  std::vector<State> stack_;
  std::vector<Quad> quads_;
  std::vector<Batch> batches_;
  int drawCalls_ = 0;
  std::size_t totalQuads_ = 0;
};

}  // namespace eng

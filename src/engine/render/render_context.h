#pragma once
#include <array>
#include <cstdint>
#include <memory>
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

// Column-major 4x4, as GL takes it.
using Mat4 = std::array<float, 16>;

class CustomPainter;

// What draws: the GLES2 backend in a window, nothing (or a recorder) headless.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void drawBatch(const Batch& batch, const Quad* quads) = 0;
  // Lets a custom drawable paint itself; here without a GPU context (its GPU calls raise).
  virtual void drawCustom(CustomPainter& painter, const Mat4& mvp, float alpha, BlendMode blend);
};

// One pass over the display tree, kept so that the next pass can be compared with it and so that
// it can be drawn again, whole or only where it meets a rectangle. Items are the quads and the
// custom drawables in drawing order; each has a key (what decides its pixels) and stage bounds.
struct DrawList {
  enum : std::uint32_t { kCustom = 1u << 31 };
  struct Key {
    std::uint64_t source;   // texture id (0: none), or the custom drawable's id
    std::uint64_t version;  // the texture's or the drawable's version
    std::uint32_t state;    // blend mode, sampling flags, kCustom
    std::uint32_t index;    // into quads, or into customs
    bool operator==(const Key&) const = default;
  };
  struct Custom {
    CustomPainter* painter;  // valid during the pass that recorded it only
    Mat4 mvp;
    float alpha;
    BlendMode blend;
    std::uint32_t firstPiece;  // its stage-space pieces in `pieces`
    std::uint32_t pieceCount;
  };
  // A draw call to make again: a run of quads, or one custom drawable (custom >= 0).
  struct Step {
    const TextureSource* texture;
    BlendMode blend;
    std::uint32_t first, count;  // quads
    std::int32_t custom;
  };

  std::vector<Key> keys;
  std::vector<Quad> quads;
  std::vector<Rect> quadBounds;  // parallel to quads
  std::vector<Custom> customs;
  std::vector<Rect> pieces;
  std::vector<Step> steps;
  // The textures the steps draw stay alive until the list is drawn: a text field may have its
  // glyph pages rebuilt by the next field in the same pass.
  std::vector<std::shared_ptr<const TextureSource>> held;

  void clear();
  void reserveLike(const DrawList& other);
  std::size_t size() const { return keys.size(); }
  // Whether item i here and item j of `other` put the same pixels in the same places.
  bool sameItem(std::size_t i, const DrawList& other, std::size_t j) const;
  // Calls add(rect) for each stage-space rectangle item i covers.
  template <class F>
  void forEachArea(std::size_t i, F&& add) const {
    const Key& k = keys[i];
    if (k.state & kCustom) {
      const Custom& c = customs[k.index];
      for (std::uint32_t p = 0; p < c.pieceCount; ++p) add(pieces[c.firstPiece + p]);
    } else {
      add(quadBounds[k.index]);
    }
  }
};

// Carries the drawing state down the display tree during one render pass. One context serves
// frame after frame (begin()), so its storage grows once and is then reused.
//
// Two ways to draw: at once (the default), where flush() sends the queued batches to the backend;
// or recording, where the whole pass is kept as a draw list, then compared with the pass before
// (previous()) and replayed, whole or clipped to the rectangles that changed.
class RenderContext {
 public:
  // `projection` maps stage coordinates to clip space (the logical stage size decides it).
  RenderContext(RenderBackend* backend, float stageWidth, float stageHeight);
  RenderContext() : RenderContext(nullptr, 800, 480) {}

  // Starts a new pass, keeping the storage: the stack, queue and counters start afresh and the
  // draw list of the pass just ended becomes previous().
  void begin(RenderBackend* backend, float stageWidth, float stageHeight);
  // The recorded pass has been drawn: lets go of the textures it kept alive.
  void end() { list_.held.clear(); }
  void setRecording(bool on) { recording_ = on; }
  bool recording() const { return recording_; }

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
  // A custom drawable's turn: drawn after everything queued before it, with the current matrix,
  // alpha and blend. `id` names the drawable for the run, `version` changes whenever what it
  // draws changes, and `localPieces` (in the current local coordinates) cover all it may draw.
  void drawCustom(CustomPainter& painter, std::uint64_t id, std::uint64_t version, const Rect* localPieces,
                  std::size_t pieceCount);

  // Drawing at once: sends every queued batch to the backend. Recording: does nothing.
  void flush();

  // The pass recorded so far, and the one before it.
  const DrawList& list() const { return list_; }
  const DrawList& previous() const { return previous_; }
  // Draws the recorded pass into `backend` again: everything, or only the quads and drawables
  // whose bounds meet `clip` (stage coordinates), in the same order.
  void replay(RenderBackend& backend, const Rect* clip = nullptr);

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
  void setProjection(float stageWidth, float stageHeight);
  void drawSteps(RenderBackend& backend, const DrawList& list, const Rect* clip);

  RenderBackend* backend_;
  Mat4 projection_;
  bool recording_ = false;
  std::vector<State> stack_;
  DrawList list_;
  DrawList previous_;
  std::vector<Quad> clipped_;  // scratch of replay()
  int drawCalls_ = 0;
  std::size_t totalQuads_ = 0;
};

}  // namespace eng

/*
 * Collects what a walk of the display tree draws and passes it to a backend in drawing order.
 * push() and pop() keep the stack whose top entry drawTexture() and drawCustom() draw with, and
 * quads land in list_, where neighbours of equal texture and blend share one step. Drawing at
 * once, flush() plays the list and empties it; recording, quads and custom drawables stay listed
 * with keys and bounds for replay(). begin() opens a pass and turns the last list into previous().
 */
#include "engine/render/render_context.h"

#include <cstring>

#include "engine/render/custom_draw.h"

namespace eng {

namespace {

// Looks at all four corners, because a rotated quad's first corner need not be its top left: x
// values 10, 30, 5, 25 give x = 5 and width 25.
Rect quadBounds(const Quad& q) {
  float minX = q.v[0].x, maxX = minX, minY = q.v[0].y, maxY = minY;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, q.v[i].x);
    maxX = std::max(maxX, q.v[i].x);
    minY = std::min(minY, q.v[i].y);
    maxY = std::max(maxY, q.v[i].y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

// The blend mode takes the lowest bit and the sampling flags start at 2: Add on a source with only
// smoothing set gives 1 | 8 = 9. A third blend mode would collide with the repeat bit.
std::uint32_t stateOf(const TextureSource* tex, BlendMode mode) {
  std::uint32_t s = static_cast<std::uint32_t>(mode);
  if (tex) s |= (tex->repeat ? 2u : 0u) | (tex->mipmaps ? 4u : 0u) | (tex->smoothing ? 8u : 0u);
  return s;
}

}  // namespace

void RenderBackend::drawCustom(CustomPainter& painter, const Mat4& mvp, float alpha, BlendMode blend) {
  CustomDrawContext dc(nullptr, mvp, alpha, blend);
  painter.paint(dc);
}

void DrawList::clear() {
  keys.clear();
  quads.clear();
  quadBounds.clear();
  customs.clear();
  pieces.clear();
  steps.clear();
  held.clear();
}

void DrawList::reserveLike(const DrawList& o) {
  keys.reserve(o.keys.capacity());
  quads.reserve(o.quads.capacity());
  quadBounds.reserve(o.quadBounds.capacity());
  customs.reserve(o.customs.capacity());
  pieces.reserve(o.pieces.capacity());
  steps.reserve(o.steps.capacity());
  held.reserve(o.held.capacity());
}

bool DrawList::sameItem(std::size_t i, const DrawList& o, std::size_t j) const {
  const Key& a = keys[i];
  const Key& b = o.keys[j];
  // The state holds kCustom, so past this line both items are of one kind and their indices point
  // into matching arrays.
  if (a.source != b.source || a.version != b.version || a.state != b.state) return false;
  if (a.state & kCustom) {
    const Custom& ca = customs[a.index];
    const Custom& cb = o.customs[b.index];
    if (ca.alpha != cb.alpha || ca.blend != cb.blend || ca.mvp != cb.mvp || ca.pieceCount != cb.pieceCount) return false;
    return std::memcmp(&pieces[ca.firstPiece], &o.pieces[cb.firstPiece], sizeof(Rect) * ca.pieceCount) == 0;
  }
  // Bitwise: -0 and 0 count as different, which only redraws a little more.
  return std::memcmp(&quads[a.index], &o.quads[b.index], sizeof(Quad)) == 0;
}

RenderContext::RenderContext(RenderBackend* backend, float stageWidth, float stageHeight) : backend_(backend) {
  setProjection(stageWidth, stageHeight);
  stack_.reserve(32);
  stack_.push_back({Matrix{}, 1.0f, BlendMode::Normal});
}

// For 800 x 480, the corner (800, 480) maps to x = 2 - 1 = 1 and y = -2 + 1 = -1.
void RenderContext::setProjection(float stageWidth, float stageHeight) {
  // Stage (0,0) top-left, y down -> clip space.
  projection_ = {2.0f / stageWidth, 0, 0, 0, 0, -2.0f / stageHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
}

void RenderContext::begin(RenderBackend* backend, float stageWidth, float stageHeight) {
  backend_ = backend;
  setProjection(stageWidth, stageHeight);
  stack_.clear();
  stack_.push_back({Matrix{}, 1.0f, BlendMode::Normal});
  // The pass just ended becomes the one to compare with; its storage comes back for this pass.
  std::swap(list_, previous_);
  list_.clear();
  list_.reserveLike(previous_);
  drawCalls_ = 0;
  totalQuads_ = 0;
}

void RenderContext::push(const Matrix& local, float alpha, BlendMode mode) {
  const State& top = stack_.back();
  // The new entry is computed in full before push_back can move the storage that top refers to.
  // Alpha multiplies down the tree: 0.5 inside 0.5 gives 0.25.
  stack_.push_back({local.then(top.matrix), top.alpha * alpha, mode == BlendMode::Normal ? top.blend : mode});
}

void RenderContext::pop() {
  // The bottom entry stays, so stack_.back() is valid even after one pop() too many.
  if (stack_.size() > 1) stack_.pop_back();
}

void RenderContext::drawTexture(const Texture& tex, float w, float h) {
  if (!tex.valid() || tex.width() <= 0 || tex.height() <= 0) return;
  const State& s = stack_.back();
  // The region sits inside the logical frame; scale the frame to w x h.
  const float sx = w / tex.width(), sy = h / tex.height();
  // A 100-wide frame with a 60-wide region at offset 20, drawn at w = 200, has sx = 2 and covers x
  // from 40 to 160.
  const float x0 = tex.offsetX() * sx, y0 = tex.offsetY() * sy;
  const float x1 = x0 + tex.region().width * sx, y1 = y0 + tex.region().height * sy;
  const Matrix& m = s.matrix;
  Quad q;
  const Point p0 = m.apply(x0, y0), p1 = m.apply(x1, y0), p2 = m.apply(x0, y1), p3 = m.apply(x1, y1);
  q.v[0] = {p0.x, p0.y, tex.u0(), tex.v0(), s.alpha};
  q.v[1] = {p1.x, p1.y, tex.u1(), tex.v0(), s.alpha};
  q.v[2] = {p2.x, p2.y, tex.u0(), tex.v1(), s.alpha};
  q.v[3] = {p3.x, p3.y, tex.u1(), tex.v1(), s.alpha};
  addQuad(tex.root().get(), s.blend, q);
}

void RenderContext::addQuad(const TextureSource* tex, BlendMode mode, const Quad& q) {
  DrawList& l = list_;
  const auto index = static_cast<std::uint32_t>(l.quads.size());
  // Only the last step can take the quad, since joining an earlier one would change the drawing
  // order: textures A, A, B, A make three steps.
  if (l.steps.empty() || l.steps.back().custom >= 0 || l.steps.back().texture != tex || l.steps.back().blend != mode) {
    l.steps.push_back({tex, mode, index, 0, -1});
    if (tex) {
      // The lock is null for a source that no shared_ptr owns; its creator must then keep it alive
      // until the list is drawn.
      if (auto held = tex->weak_from_this().lock()) l.held.push_back(std::move(held));
    }
  }
  l.quads.push_back(q);
  ++l.steps.back().count;
  ++totalQuads_;
  // A clipped replay reads quadBounds by quad index, so recording must not be switched while quads
  // are queued.
  if (recording_) {
    l.keys.push_back({tex ? tex->id : 0, tex ? tex->version : 0, stateOf(tex, mode), index});
    l.quadBounds.push_back(quadBounds(q));
  }
}

void RenderContext::drawCustom(CustomPainter& painter, std::uint64_t id, std::uint64_t version,
                               const Rect* localPieces, std::size_t pieceCount) {
  const State& s = stack_.back();
  if (!recording_) {
    // The quads queued so far lie beneath the drawable, so they must go out before it paints.
    flush();
    if (backend_) {
      backend_->drawCustom(painter, mvp(), s.alpha, s.blend);
    } else {
      CustomDrawContext dc(nullptr, mvp(), s.alpha, s.blend);
      painter.paint(dc);
    }
    return;
  }
  DrawList& l = list_;
  DrawList::Custom c{&painter, mvp(), s.alpha, s.blend, static_cast<std::uint32_t>(l.pieces.size()), 0};
  for (std::size_t i = 0; i < pieceCount; ++i) {
    l.pieces.push_back(transformRect(s.matrix, localPieces[i]));
    ++c.pieceCount;
  }
  const auto index = static_cast<std::uint32_t>(l.customs.size());
  l.customs.push_back(c);
  l.keys.push_back({id, version, DrawList::kCustom | static_cast<std::uint32_t>(s.blend), index});
  l.steps.push_back({nullptr, s.blend, 0, 0, static_cast<std::int32_t>(index)});
}

void RenderContext::flush() {
  if (recording_) return;
  if (backend_) drawSteps(*backend_, list_, nullptr);
  else drawCalls_ += static_cast<int>(list_.steps.size());
  list_.clear();
}

void RenderContext::replay(RenderBackend& backend, const Rect* clip) { drawSteps(backend, list_, clip); }

void RenderContext::drawSteps(RenderBackend& backend, const DrawList& l, const Rect* clip) {
  for (const DrawList::Step& s : l.steps) {
    if (s.custom >= 0) {
      const DrawList::Custom& c = l.customs[static_cast<std::size_t>(s.custom)];
      if (clip) {
        // A drawable recorded with no pieces never meets a clip; only a whole replay paints it.
        bool meets = false;
        for (std::uint32_t p = 0; p < c.pieceCount && !meets; ++p) meets = l.pieces[c.firstPiece + p].intersects(*clip);
        if (!meets) continue;
      }
      backend.drawCustom(*c.painter, c.mvp, c.alpha, c.blend);
      continue;
    }
    if (!clip) {
      backend.drawBatch({s.texture, s.blend, s.first, s.count}, l.quads.data());
      ++drawCalls_;
      continue;
    }
    // Only the quads that can reach the clip, kept in order: the others put no pixel inside it.
    clipped_.clear();
    for (std::uint32_t q = s.first; q < s.first + s.count; ++q) {
      if (l.quadBounds[q].intersects(*clip)) clipped_.push_back(l.quads[q]);
    }
    if (clipped_.empty()) continue;
    // The batch starts at 0 because clipped_ holds just the surviving quads. They are passed on
    // whole; nothing here cuts them to the clip.
    backend.drawBatch({s.texture, s.blend, 0, clipped_.size()}, clipped_.data());
    ++drawCalls_;
  }
}

Mat4 RenderContext::mvp() const {
  const Matrix& m = stack_.back().matrix;
  const Mat4& p = projection_;
  // p is diagonal-plus-translation in x/y; compose with the 2D affine m.
  Mat4 r{};
  // Only the terms of p that setProjection() makes non-zero are used, so the two must change
  // together. With a stage width of 800 and tx = 400, r[12] is 1 - 1 = 0, the middle of the stage.
  r[0] = p[0] * m.a;
  r[1] = p[5] * m.b;
  r[4] = p[0] * m.c;
  r[5] = p[5] * m.d;
  r[10] = 1;
  r[12] = p[0] * m.tx + p[12];
  r[13] = p[5] * m.ty + p[13];
  r[15] = 1;
  return r;
}

}  // namespace eng

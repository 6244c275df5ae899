#include "engine/render/render_context.h"

namespace eng {

RenderContext::RenderContext(RenderBackend* backend, float stageWidth, float stageHeight) : backend_(backend) {
  // Stage (0,0) top-left, y down -> clip space.
  projection_ = {2.0f / stageWidth, 0, 0, 0, 0, -2.0f / stageHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  stack_.push_back({Matrix{}, 1.0f, BlendMode::Normal});
}

void RenderContext::push(const Matrix& local, float alpha, BlendMode mode) {
  const State& top = stack_.back();
  stack_.push_back({local.then(top.matrix), top.alpha * alpha, mode == BlendMode::Normal ? top.blend : mode});
}

void RenderContext::pop() {
  if (stack_.size() > 1) stack_.pop_back();
}

void RenderContext::drawTexture(const Texture& tex, float w, float h) {
  if (!tex.valid() || tex.width() <= 0 || tex.height() <= 0) return;
  const State& s = stack_.back();
  // The region sits inside the logical frame; scale the frame to w x h.
  const float sx = w / tex.width(), sy = h / tex.height();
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
  if (batches_.empty() || batches_.back().texture != tex || batches_.back().blend != mode) {
    batches_.push_back({tex, mode, quads_.size(), 0});
  }
  quads_.push_back(q);
  ++batches_.back().count;
  ++totalQuads_;
}

void RenderContext::flush() {
  for (const Batch& b : batches_) {
    if (backend_) backend_->drawBatch(b, quads_.data());
    ++drawCalls_;
  }
  batches_.clear();
  quads_.clear();
}

Mat4 RenderContext::mvp() const {
  const Matrix& m = stack_.back().matrix;
  const Mat4& p = projection_;
  // p is diagonal-plus-translation in x/y; compose with the 2D affine m.
  Mat4 r{};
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

#include "Rivers/River.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/render/gl_backend.h"
#include "engine/render/shader_programs.h"

namespace {

// Vertex constants: vc[0..3] the model-view-projection matrix (one column each), vc[4] the
// colour factor (1, 1, 1, alpha), vc[5] the texture offset (-textureOffset, 0, 0, 0).
constexpr const char* kPlainVertex = R"(#version 100
attribute vec2 va0;
attribute vec4 va1;
uniform vec4 vc[6];
varying vec4 v0;
void main() {
  gl_Position = mat4(vc[0], vc[1], vc[2], vc[3]) * vec4(va0, 0.0, 1.0);
  v0 = va1 * vc[4];
})";

constexpr const char* kPlainFragment = R"(#version 100
precision mediump float;
varying vec4 v0;
void main() {
  gl_FragColor = v0;
})";

constexpr const char* kTexturedVertex = R"(#version 100
attribute vec2 va0;
attribute vec4 va1;
attribute vec2 va2;
uniform vec4 vc[6];
varying vec4 v0;
varying vec2 v1;
void main() {
  gl_Position = mat4(vc[0], vc[1], vc[2], vc[3]) * vec4(va0, 0.0, 1.0);
  v0 = va1 * vc[4];
  v1 = va2 + vc[5].xy;
})";

// u grows with the band's length and the flow, so keep full precision where the GPU has it.
// Pictures are kept premultiplied; the band blends straight colours, so the sample is divided
// back by its alpha first.
constexpr const char* kTexturedFragment = R"(#version 100
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D fs0;
varying vec4 v0;
varying vec2 v1;
void main() {
  vec4 s = texture2D(fs0, v1);
  if (s.a > 0.0) s.rgb /= s.a;
  gl_FragColor = s * v0;
})";

// Indices are 16-bit: a band can hold this many points per edge.
constexpr std::size_t kMaxEdgePoints = (std::numeric_limits<std::uint16_t>::max() + 1) / 2;

double distance(const CurvePoint& a, const CurvePoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

River::River() = default;

River::~River() = default;

void River::setCurve(QuadricBezierCurve curve) {
  curve_ = std::move(curve);
  updateShape();
}

void River::setThickness(double thickness) {
  thickness_ = thickness;
  if (curve_) updateShape();
}

void River::setTexture(eng::Texture texture) {
  texture_ = std::move(texture);
  if (curve_) updateShape();
}

void River::updateShape() {
  setupVertices();
  setupCoverage();
  createBuffers();
  registerPrograms();
  contentChanged();
}

void River::setupCoverage() {
  // Each piece holds a few consecutive steps of the band (both edges), so its box stays small.
  constexpr int kStepsPerPiece = 4;
  pieces_.clear();
  const int pairs = numVertices_ / 2;
  for (int first = 0; first + 1 < pairs; first += kStepsPerPiece) {
    const int last = std::min(first + kStepsPerPiece, pairs - 1);
    eng::RectUnion box;
    for (int v = 2 * first; v <= 2 * last + 1; ++v) {
      const float* p = &vertexData_[static_cast<std::size_t>(v) * FLOATS_PER_VERTEX];
      box.add({p[0], p[1], 0, 0});
    }
    pieces_.push_back(box.box());
  }
}

void River::coverage(std::vector<eng::Rect>& out) const {
  if (!curve_ || numVertices_ == 0) return;
  out.insert(out.end(), pieces_.begin(), pieces_.end());
}

void River::setupVertices() {
  ++shapeBuilds_;
  std::vector<CurvePoint> right = curve_->offsetedCurve(-thickness_).convertToPoints(QUALITY);
  std::vector<CurvePoint> left = curve_->offsetedCurve(thickness_).convertToPoints(QUALITY);
  std::size_t m = std::min(right.size(), left.size());
  if (m > kMaxEdgePoints) {
    eng::logLine("river \"" + name + "\": " + std::to_string(m) + " points per edge, drawing the first " +
                 std::to_string(kMaxEdgePoints));
    m = kMaxEdgePoints;
  }

  numVertices_ = static_cast<int>(2 * m);
  numTriangles_ = m >= 2 ? static_cast<int>(2 * (m - 1)) : 0;
  vertexData_.assign(static_cast<std::size_t>(numVertices_) * FLOATS_PER_VERTEX, 0.0f);

  const bool textured = hasTexture();
  const double repeat = textured ? 2.0 * texture_.width() : 1.0;
  double u = 0;
  for (std::size_t i = 0; i < m; ++i) {
    // One texture width of band length per repeat, measured as the mean of the two edges' steps.
    if (i > 0 && textured) u += (distance(right[i - 1], right[i]) + distance(left[i - 1], left[i])) / repeat;
    const CurvePoint* edge[2] = {&right[i], &left[i]};
    for (int side = 0; side < 2; ++side) {
      float* v = &vertexData_[(2 * i + side) * FLOATS_PER_VERTEX];
      v[0] = static_cast<float>(edge[side]->x);
      v[1] = static_cast<float>(edge[side]->y);
      v[2] = v[3] = v[4] = v[5] = 1.0f;  // opaque white
      v[6] = static_cast<float>(u);
      v[7] = static_cast<float>(side);  // 0 along the right edge, 1 along the left
    }
  }

  indices_.clear();
  if (m >= 2) {
    indices_.reserve(6 * (m - 1));
    for (std::size_t k = 0; k + 3 < 2 * m; k += 2) {
      const auto i = static_cast<std::uint16_t>(k);
      indices_.insert(indices_.end(), {i, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 2),
                                       static_cast<std::uint16_t>(i + 2), static_cast<std::uint16_t>(i + 3),
                                       static_cast<std::uint16_t>(i + 1)});
    }
  }
}

void River::createBuffers() {
  // New buffers each time: the backend frees the GPU copies of the old ones once they are dropped.
  vertexBuffer_ = std::make_unique<eng::VertexBuffer>(FLOATS_PER_VERTEX);
  vertexBuffer_->setData(vertexData_);
  indexBuffer_ = std::make_unique<eng::IndexBuffer>();
  indexBuffer_->setData(indices_);
}

void River::registerPrograms() {
  shaderProgramName_ = std::string(PROGRAM_NAME) + (hasTexture() ? TEXTURED_SUFFIX : "");
  wantedPrograms_.insert(shaderProgramName_);
}

void River::registerPrograms(eng::ShaderPrograms& registry) {
  const std::string textured = std::string(PROGRAM_NAME) + TEXTURED_SUFFIX;
  for (const std::string& program : wantedPrograms_) {
    if (registry.has(program)) continue;
    if (program == textured) {
      registry.add(program, kTexturedVertex, kTexturedFragment, {"va0", "va1", "va2"});
    } else {
      registry.add(program, kPlainVertex, kPlainFragment, {"va0", "va1"});
    }
  }
}

void River::draw(eng::CustomDrawContext& dc) {
  if (!curve_ || !vertexBuffer_ || !indexBuffer_) return;
  // Without a GPU context the first of these calls raises; the base logs it once and goes on.
  registerPrograms(dc.programs());
  dc.setBlendFactors(dc.blendMode(), eng::AlphaMode::Straight);
  if (!dc.useProgram(shaderProgramName_)) return;

  const bool textured = hasTexture();
  dc.setVertexInput(0, *vertexBuffer_, 0, 2);
  dc.setVertexInput(1, *vertexBuffer_, 2, 4);
  if (textured) dc.setVertexInput(2, *vertexBuffer_, 6, 2);

  dc.setVertexConstants(0, dc.mvp());
  const float alpha[4] = {1, 1, 1, dc.alpha()};
  dc.setVertexConstants(4, alpha, 1);
  const float offset[4] = {static_cast<float>(-textureOffset_), 0, 0, 0};
  dc.setVertexConstants(5, offset, 1);
  if (textured) dc.setTexture(0, texture_);

  dc.drawTriangles(*indexBuffer_, 0, numTriangles_);
  // The draw context disables the vertex inputs it enabled when it ends.
}

eng::Rect River::localBounds() const {
  if (!curve_ || numVertices_ == 0) return {0, 0, 0, 0};
  float minX = vertexData_[0], maxX = minX, minY = vertexData_[1], maxY = minY;
  for (std::size_t i = 0; i + 1 < vertexData_.size(); i += FLOATS_PER_VERTEX) {
    minX = std::min(minX, vertexData_[i]);
    maxX = std::max(maxX, vertexData_[i]);
    minY = std::min(minY, vertexData_[i + 1]);
    maxY = std::max(maxY, vertexData_[i + 1]);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

void River::onContextCreated() {
  if (!curve_ || released()) return;
  // The kept vertices serve again; only the GPU side is made anew.
  createBuffers();
  registerPrograms();
}

void River::release() {
  if (released()) return;
  vertexBuffer_.reset();
  indexBuffer_.reset();
  eng::CustomDrawable::release();
}

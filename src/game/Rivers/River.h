#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Rivers/QuadricBezierCurve.h"
#include "engine/display/custom_drawable.h"
#include "engine/render/texture.h"

namespace eng {
class ShaderPrograms;
}

// A band of triangles laid along a Bezier chain, drawn plain (white) or with a texture repeated
// along it that flows as `textureOffset` grows. The geometry is built when the curve, thickness or
// texture change; the flow is a vertex constant, so moving it costs no upload.
class River : public eng::CustomDrawable {
 public:
  // Step count of each edge chain.
  static constexpr int QUALITY = 40;
  // Base name of the two shader programs: "river" plain, "river_textured" with a texture.
  static constexpr const char* PROGRAM_NAME = "river";
  static constexpr const char* TEXTURED_SUFFIX = "_textured";
  // Floats per vertex: position x, y; colour r, g, b, a; texture coordinates u, v.
  static constexpr int FLOATS_PER_VERTEX = 8;

  River();
  ~River() override;

  // Null until a curve is set.
  const QuadricBezierCurve* curve() const { return curve_ ? &*curve_ : nullptr; }
  void setCurve(QuadricBezierCurve curve);
  // Half the band's width. Before a curve is set it is only stored.
  double thickness() const { return thickness_; }
  void setThickness(double thickness);
  // Used whole, with wrap-around: a picture of its own, not an atlas frame. An invalid texture
  // counts as none. Before a curve is set it is only stored.
  const eng::Texture& texture() const { return texture_; }
  void setTexture(eng::Texture texture);
  // How far the texture has flowed along the band, in texture widths; read at the next drawing.
  double textureOffset() const { return textureOffset_; }
  void setTextureOffset(double offset) {
    if (offset == textureOffset_) return;
    textureOffset_ = offset;
    contentChanged();
  }

  bool hasTexture() const { return texture_.valid() && texture_.width() > 0; }
  // The program this drawable draws with: PROGRAM_NAME, plus TEXTURED_SUFFIX with a texture.
  const std::string& shaderProgramName() const { return shaderProgramName_; }

  // What the last rebuild kept (empty before a curve is set).
  const std::vector<float>& vertexData() const { return vertexData_; }
  const std::vector<std::uint16_t>& indexData() const { return indices_; }
  int numVertices() const { return numVertices_; }
  int numTriangles() const { return numTriangles_; }
  // The GPU-side buffers (null before a curve is set and after release).
  const eng::VertexBuffer* vertexBuffer() const { return vertexBuffer_.get(); }
  const eng::IndexBuffer* indexBuffer() const { return indexBuffer_.get(); }
  // How many times the vertices have been computed (a new context must not add to it).
  int shapeBuilds() const { return shapeBuilds_; }

  // Adds to `registry` every program this drawable has asked for and the registry lacks.
  // Needs no GPU: the registry keeps sources and compiles on first use.
  void registerPrograms(eng::ShaderPrograms& registry);

  eng::Rect localBounds() const override;
  // Frees the buffers and stops rebuilding on a new context.
  void release() override;

 protected:
  void draw(eng::CustomDrawContext& dc) override;
  void onContextCreated() override;
  // The band piece by piece: a few steps of both edges each, far tighter than its box.
  void coverage(std::vector<eng::Rect>& out) const override;

 private:
  void updateShape();
  void setupVertices();
  void setupCoverage();
  void createBuffers();
  // Notes the current program as wanted; it enters the backend's registry at the next drawing,
  // the only time the drawable can reach it.
  void registerPrograms();

  std::optional<QuadricBezierCurve> curve_;
  double thickness_ = 100;
  eng::Texture texture_;
  double textureOffset_ = 0;
  std::string shaderProgramName_ = PROGRAM_NAME;
  std::set<std::string> wantedPrograms_;

  std::vector<float> vertexData_;
  std::vector<std::uint16_t> indices_;
  std::vector<eng::Rect> pieces_;
  int numVertices_ = 0;
  int numTriangles_ = 0;
  std::unique_ptr<eng::VertexBuffer> vertexBuffer_;
  std::unique_ptr<eng::IndexBuffer> indexBuffer_;
  int shapeBuilds_ = 0;
};

#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/gl_backend.h"
#include "engine/render/render_context.h"

namespace eng {

// What a custom drawable's GPU calls raise when there is no GPU context (headless runs).
class NoGpuContextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Vertex data of a custom drawable: `floatsPerVertex` floats per vertex. Kept on the CPU, so the
// GPU copy is made on first use and made again after a lost context.
class VertexBuffer {
 public:
  explicit VertexBuffer(int floatsPerVertex);
  // New contents; uploaded at the next draw that uses them.
  void setData(std::vector<float> data);
  const std::vector<float>& data() const { return data_->vertices; }
  int floatsPerVertex() const { return stride_; }
  int vertexCount() const { return stride_ > 0 ? static_cast<int>(data_->vertices.size()) / stride_ : 0; }
  bool empty() const { return data_->vertices.empty(); }
  // Drops the contents; the GPU copy is freed at the next frame.
  void clear() { setData({}); }
  const std::shared_ptr<GpuBufferData>& gpuData() const { return data_; }

 private:
  int stride_;
  std::shared_ptr<GpuBufferData> data_;
};

// 16-bit triangle indices of a custom drawable, kept on the CPU like VertexBuffer.
class IndexBuffer {
 public:
  IndexBuffer();
  void setData(std::vector<std::uint16_t> indices);
  const std::vector<std::uint16_t>& data() const { return data_->indices; }
  int count() const { return static_cast<int>(data_->indices.size()); }
  int triangleCount() const { return count() / 3; }
  bool empty() const { return data_->indices.empty(); }
  void clear() { setData({}); }
  const std::shared_ptr<GpuBufferData>& gpuData() const { return data_; }

 private:
  std::shared_ptr<GpuBufferData> data_;
};

// The drawing state handed to CustomDrawable::draw, and the GPU calls a drawable makes with it.
// Every call below except the getters throws NoGpuContextError when gl() is null.
// On entry the blend factors of blendMode() for premultiplied colours are set; on exit the vertex
// inputs it enabled are disabled again, so the batched quads draw on unaffected.
class CustomDrawContext {
 public:
  CustomDrawContext(GlBackend* gl, const Mat4& mvp, float alpha, BlendMode blend);
  ~CustomDrawContext();
  CustomDrawContext(const CustomDrawContext&) = delete;
  CustomDrawContext& operator=(const CustomDrawContext&) = delete;

  // The GL backend, or null when there is no GPU context.
  GlBackend* gl() const { return gl_; }
  // Stage projection times the drawable's place in the tree (its own transform included).
  const Mat4& mvp() const { return mvp_; }
  // Inherited alpha times the drawable's own.
  float alpha() const { return alpha_; }
  // The drawable's blend mode, or its parent's where it sets Normal.
  BlendMode blendMode() const { return blend_; }

  // The backend's program registry: register a program there before using it.
  ShaderPrograms& programs();
  // Sets the blend factors of `mode` for colours premultiplied by alpha or straight.
  void setBlendFactors(BlendMode mode, AlphaMode colours);
  // Makes the named program current. False when it is not registered or does not build (logged
  // by the registry); the calls below then do nothing until a program is in use.
  bool useProgram(const std::string& name);
  // Vertex input `index` (the program's attribute at that location) reads `components` floats
  // from `offsetFloats` within each vertex of `vb`.
  void setVertexInput(int index, const VertexBuffer& vb, int offsetFloats, int components);
  // Vertex-program constants: `registers` vec4 values from `first` of the program's
  // `uniform vec4 vc[N];`. A matrix takes four registers, one column each, so that
  // `mat4(vc[0], vc[1], vc[2], vc[3])` rebuilds it.
  void setVertexConstants(int first, const float* values, int registers);
  void setVertexConstants(int first, const Mat4& m) { setVertexConstants(first, m.data(), 4); }
  // Named uniforms of the current program (ignored when it has none of that name).
  void setUniform(const std::string& name, float x, float y = 0, float z = 0, float w = 0);
  void setUniformMatrix(const std::string& name, const Mat4& m);
  // Binds the root picture of `tex` to texture unit `sampler` with 2D, linear, no-mipmap,
  // wrap-around sampling, and points the sampler uniform `fs<sampler>` (fs0, fs1...) at it when
  // the program has one. An invalid texture logs one line and binds nothing.
  void setTexture(int sampler, const Texture& tex);
  // Draws `triangles` triangles (all from `firstIndex` when negative) of `ib`.
  void drawTriangles(const IndexBuffer& ib, int firstIndex = 0, int triangles = -1);

 private:
  GlBackend& need(const char* what);
  GlBackend* gl_;
  Mat4 mvp_;
  float alpha_;
  BlendMode blend_;
  ShaderProgram* program_ = nullptr;
  std::uint32_t enabledInputs_ = 0;  // bit i: vertex input i enabled here
};

// What a custom drawable hands the render pass: it paints itself when its turn comes, now or
// when the pass is drawn again by parts.
class CustomPainter {
 public:
  virtual void paint(CustomDrawContext& dc) = 0;

 protected:
  ~CustomPainter() = default;
};

}  // namespace eng

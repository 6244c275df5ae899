/*
 * Lets a custom drawable issue its own GL calls through a scoped context, with vertex and index
 * data held in shared CPU blocks. A drawable picks a program with useProgram, then sets inputs,
 * constants and textures and calls drawTriangles; without a program, inputs, uniforms and draws
 * are ignored, so that order matters. setData only replaces the contents and raises a version, and
 * the backend uploads when a bind meets a version it has not stored. The constructor and
 * destructor bracket the GL state.
 */
#include "engine/render/custom_draw.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "engine/core/log.h"

namespace eng {

// The stride is at least 1 even for zero or negative input. Copies of a VertexBuffer share one
// data block, so setData through one shows in the others.
VertexBuffer::VertexBuffer(int floatsPerVertex)
    : stride_(std::max(floatsPerVertex, 1)), data_(std::make_shared<GpuBufferData>()) {}

void VertexBuffer::setData(std::vector<float> data) {
  data_->vertices = std::move(data);
  ++data_->version;
}

IndexBuffer::IndexBuffer() : data_(std::make_shared<GpuBufferData>()) {}

void IndexBuffer::setData(std::vector<std::uint16_t> indices) {
  data_->indices = std::move(indices);
  ++data_->version;
}

CustomDrawContext::CustomDrawContext(GlBackend* gl, const Mat4& mvp, float alpha, BlendMode blend)
    : gl_(gl), mvp_(mvp), alpha_(alpha), blend_(blend) {
  if (gl_) applyBlend(blend_, AlphaMode::Premultiplied);
}

CustomDrawContext::~CustomDrawContext() {
  if (!gl_) return;
  // Only inputs recorded in the mask are switched off: after inputs 0 and 2 the mask is 5, and
  // just those two are disabled.
  for (GLuint i = 0; i < 32; ++i) {
    if (enabledInputs_ & (1u << i)) glDisableVertexAttribArray(i);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glActiveTexture(GL_TEXTURE0);
}

GlBackend& CustomDrawContext::need(const char* what) {
  if (!gl_) throw NoGpuContextError(std::string("no GPU context for ") + what);
  return *gl_;
}

ShaderPrograms& CustomDrawContext::programs() { return need("the shader programs").programs(); }

void CustomDrawContext::setBlendFactors(BlendMode mode, AlphaMode colours) {
  need("blending");
  applyBlend(mode, colours);
}

bool CustomDrawContext::useProgram(const std::string& name) {
  program_ = need("a shader program").programs().program(name);
  if (!program_) return false;
  glUseProgram(program_->handle());
  return true;
}

void CustomDrawContext::setVertexInput(int index, const VertexBuffer& vb, int offsetFloats, int components) {
  GlBackend& gl = need("a vertex buffer");
  if (!program_) return;
  if (index < 0 || index >= 32 || components < 1 || components > 4 || offsetFloats < 0 ||
      offsetFloats + components > vb.floatsPerVertex()) {
    logLine("custom drawable: bad vertex input " + std::to_string(index));
    return;
  }
  // glVertexAttribPointer captures the buffer bound at that moment, so this bind must come first.
  // Stride and offset go in as bytes: 5 floats per vertex and offsetFloats 2 become 20 and 8.
  gl.bindBuffer(vb.gpuData(), false);
  const auto i = static_cast<GLuint>(index);
  glEnableVertexAttribArray(i);
  enabledInputs_ |= 1u << i;
  glVertexAttribPointer(i, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(vb.floatsPerVertex() * sizeof(float)),
                        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offsetFloats) * sizeof(float)));
}

void CustomDrawContext::setVertexConstants(int first, const float* values, int registers) {
  need("vertex constants");
  if (!program_ || !values || registers <= 0 || first < 0) return;
  // Asking for the location of the first element lets one call fill a run: first 4 with 4
  // registers sets vc[4] to vc[7].
  const int loc = program_->uniform("vc[" + std::to_string(first) + "]");
  if (loc < 0) return;
  glUniform4fv(loc, registers, values);
}

void CustomDrawContext::setUniform(const std::string& name, float x, float y, float z, float w) {
  need("a uniform");
  if (!program_) return;
  const int loc = program_->uniform(name);
  if (loc >= 0) glUniform4f(loc, x, y, z, w);
}

void CustomDrawContext::setUniformMatrix(const std::string& name, const Mat4& m) {
  need("a uniform");
  if (!program_) return;
  const int loc = program_->uniform(name);
  if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.data());
}

void CustomDrawContext::setTexture(int sampler, const Texture& tex) {
  GlBackend& gl = need("a texture");
  if (!tex.valid() || sampler < 0 || sampler >= 8) {
    logLine("custom drawable: no texture to bind at sampler " + std::to_string(sampler));
    return;
  }
  gl.bindTexture(*tex.root(), Sampling{true, false, true}, sampler);
  if (program_) {
    const int loc = program_->uniform("fs" + std::to_string(sampler));
    if (loc >= 0) glUniform1i(loc, sampler);
  }
}

void CustomDrawContext::drawTriangles(const IndexBuffer& ib, int firstIndex, int triangles) {
  GlBackend& gl = need("drawing");
  if (!program_ || ib.empty()) return;
  firstIndex = std::clamp(firstIndex, 0, ib.count());
  // Clamps the request to whole triangles that exist: 12 indices from firstIndex 6 leave 2
  // triangles, so both -1 and 5 draw 2, starting at byte 12.
  const int available = (ib.count() - firstIndex) / 3;
  if (triangles < 0 || triangles > available) triangles = available;
  if (triangles == 0) return;
  gl.bindBuffer(ib.gpuData(), true);
  glDrawElements(GL_TRIANGLES, triangles * 3, GL_UNSIGNED_SHORT,
                 reinterpret_cast<const void*>(static_cast<std::uintptr_t>(firstIndex) * sizeof(std::uint16_t)));
}

}  // namespace eng

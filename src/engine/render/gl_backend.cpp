/*
 * Owns the GL objects behind pictures, buffers and offscreen frames, and draws batches of quads
 * with them. Textures and buffers are cached by source id and uploaded lazily: a bind compares the
 * stored version with the source's and sends data only when they differ. beginFrame advances the
 * frame count and sweeps out entries whose owner is gone or whose picture lies idle. Batches,
 * custom painters and offscreen copies share the same GL state, so each path sets the program,
 * blending and texture it needs. After a lost context the handles are forgotten, and later binds
 * build them again from the sources.
 */
#include "engine/render/gl_backend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/custom_draw.h"

namespace eng {

namespace {

// Ids start at 1 and are not reused, so a new block placed at a freed block's address cannot pick
// up the old one's cache entry. The atomic counter keeps them distinct across threads.
std::uint64_t nextBufferId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

// Whether texture sources can hand out weak references to themselves; without that the backend
// falls back to dropping GPU copies that have not been drawn for a while.
template <class T>
concept SharesFromThis = requires(const T& t) { t.weak_from_this(); };

// Gives an empty pointer when the type cannot share itself, and also when this particular object
// is not held by a shared_ptr. bindTexture reads an expired result as untracked.
template <class T>
std::weak_ptr<const T> weakOf(const T& src) {
  if constexpr (SharesFromThis<T>) {
    return src.weak_from_this();
  } else {
    (void)src;
    return {};
  }
}

// Vertex stage of both quad programs; the copy program's fragment stage leaves vAlpha unused.
constexpr const char* kQuadVertex = R"(#version 100
attribute vec2 aPosition;
attribute vec2 aTexCoord;
attribute float aAlpha;
uniform mat4 uProjection;
varying vec2 vTexCoord;
varying float vAlpha;
void main() {
  vTexCoord = aTexCoord;
  vAlpha = aAlpha;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Premultiplied texels: the vertex alpha scales all four channels.
constexpr const char* kQuadFragment = R"(#version 100
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vTexCoord;
varying float vAlpha;
void main() {
  gl_FragColor = texture2D(uTexture, vTexCoord) * vAlpha;
}
)";

// Texels as they are: the program for copying a frame and for opaque pictures at full alpha,
// simple enough for a software rasteriser's fast copy path.
constexpr const char* kCopyFragment = R"(#version 100
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vTexCoord;
varying float vAlpha;
void main() {
  gl_FragColor = texture2D(uTexture, vTexCoord);
}
)";

// drawQuads uploads Quad arrays as raw bytes, so padding in either type would shift the
// attributes.
static_assert(sizeof(Vertex) == 5 * sizeof(float), "the quad layout below assumes five packed floats");
static_assert(sizeof(Quad) == 4 * sizeof(Vertex));

// 16-bit indices reach 65536 vertices: 16384 quads per draw call.
constexpr std::size_t kMaxQuadsPerDraw = 16384;

// A power of two has a single bit set: 8 & 7 is 0, while 6 & 5 is 4.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

GpuBufferData::GpuBufferData() : id(nextBufferId()) {}

// Premultiplied colours already carry their alpha, so the source factor is one; straight ones are
// scaled here. Straight red 1 at alpha 0.5 over 0.2 gives 0.5 + 0.1 = 0.6 in Normal mode and 0.5 +
// 0.2 = 0.7 in Add.
void applyBlend(BlendMode mode, AlphaMode colours) {
  const GLenum src = colours == AlphaMode::Premultiplied ? GL_ONE : GL_SRC_ALPHA;
  const GLenum dst = mode == BlendMode::Add ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA;
  glEnable(GL_BLEND);
  // Alpha: over an opaque framebuffer the result stays opaque.
  glBlendFuncSeparate(src, dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// The attribute names are in the order of the locations 0, 1 and 2 that drawQuads feeds, so the
// two must change together. Registering under fixed names lets useQuadProgram look them up at draw
// time.
GlBackend::GlBackend() {
  programs_.add(kQuadProgram, kQuadVertex, kQuadFragment, {"aPosition", "aTexCoord", "aAlpha"});
  programs_.add(kCopyProgram, kQuadVertex, kCopyFragment, {"aPosition", "aTexCoord", "aAlpha"});
}

GlBackend::~GlBackend() = default;

// Needs a current context, which is why it runs on first use and not in the constructor. The
// answer is kept until contextLost clears it.
void GlBackend::ensureCaps() {
  if (capsKnown_) return;
  npotFull_ = epoxy_is_desktop_gl() || epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_OES_texture_npot");
  capsKnown_ = true;
}

void GlBackend::beginFrame() {
  ++frame_;
  ensureCaps();
  // Quads are painted in list order, so depth testing and culling must not reject them, and a
  // scissor left on would clip the frame.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  sweep();
}

// Stamps pictures that appear in a list even if their part of the frame is not drawn again, so a
// still picture on stage does not look idle. Neighbouring steps with the same texture are looked
// up once. Pictures without an entry are skipped; bindTexture stamps them when it makes one.
void GlBackend::noteListed(const DrawList& list) {
  ++listed_;
  const TextureSource* last = nullptr;
  for (const DrawList::Step& step : list.steps) {
    if (!step.texture || step.texture == last) continue;
    last = step.texture;
    auto it = textures_.find(step.texture->id);
    if (it != textures_.end()) it->second.lastListed = listed_;
  }
}

bool GlBackend::idlePicture(const GpuTexture& t) const {
  if (idlePictureLimit_ == 0 || !t.tracked || !t.handle) return false;
  // Both ages must pass the limit. With a limit of 100, a picture last bound 110 frames ago but
  // listed 50 lists ago stays.
  if (frame_ - t.lastFrame <= idlePictureLimit_ || listed_ - t.lastListed <= idlePictureLimit_) return false;
  // Only a picture that can produce its pixels again may go, because its CPU copy may have been
  // dropped after the upload.
  const auto src = t.owner.lock();
  return src && src->reloadable();
}

void GlBackend::sweep() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    GpuTexture& t = it->second;
    // A tracked texture lives as long as its source. An untracked one has no owner to ask, so it
    // goes after unusedFrames_ frames without a bind, and a later bind uploads it afresh.
    const bool dead = t.tracked ? t.owner.expired() : frame_ - t.lastFrame > unusedFrames_;
    if (dead || idlePicture(t)) {
      // Counts only idle pictures and aged-out entries are left out, as those are dead.
      if (!dead) ++evictions_;
      if (t.handle) glDeleteTextures(1, &t.handle);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.owner.expired()) {
      glDeleteBuffers(1, &it->second.handle);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

// Acts on the texture bound to the active unit, so t must be bound there first. The parameters
// belong to the texture object, which is why remembering the last set is enough to skip repeated
// calls.
void GlBackend::applySampling(GpuTexture& t, const Sampling& want) {
  Sampling s = want;
  // A mipmap filter on a texture without its full chain makes it incomplete, and it would sample
  // as black.
  s.mipmaps = s.mipmaps && t.hasMipmaps;
  if (t.paramsSet && t.sampling == s) return;
  const GLint mag = s.smoothing ? GL_LINEAR : GL_NEAREST;
  const GLint min = s.mipmaps ? (s.smoothing ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
  const GLint wrap = s.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  t.sampling = s;
  t.paramsSet = true;
}

unsigned GlBackend::bindTexture(const TextureSource& src, const Sampling& sampling, int unit) {
  ensureCaps();
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  auto it = textures_.find(src.id);
  const bool fresh = it == textures_.end();
  if (fresh) {
    it = textures_.emplace(src.id, GpuTexture{}).first;
    it->second.owner = weakOf(src);
    // A source that cannot be watched through a weak pointer is marked untracked here, and sweep
    // judges it by age.
    it->second.tracked = !it->second.owner.expired();
    it->second.lastListed = listed_;
  }
  GpuTexture& t = it->second;
  t.lastFrame = frame_;
  if (t.broken && !t.dirty) {
    glBindTexture(GL_TEXTURE_2D, whiteTexture());
    return 0;
  }
  if (fresh || t.dirty || t.uploadedVersion != src.version) {
    t.uploadedVersion = src.version;
    // Bytes for tightly packed RGBA: 256 by 128 needs 131072. Negative sizes count as zero, and
    // the product is formed in size_t to avoid int overflow.
    const std::size_t need = static_cast<std::size_t>(std::max(src.width, 0)) * std::max(src.height, 0) * 4;
    // A decoded picture whose pixels were dropped is decoded again from its file or bytes.
    std::vector<std::uint8_t> reread;
    if (src.pixels.size() < need && src.reloadable() && src.width > 0 && src.height > 0) reread = src.readPixels();
    const std::vector<std::uint8_t>& px = reread.empty() ? src.pixels : reread;
    if (src.width <= 0 || src.height <= 0 || px.size() < need) {
      // Logged once (readPixels names its own failure); the entry remembers the failure until
      // the pixels are invalidated again.
      if (!t.broken && !src.reloadable()) logLine("texture \"" + src.label + "\" has no pixels to upload");
      t.broken = true;
      t.dirty = false;
      glBindTexture(GL_TEXTURE_2D, whiteTexture());
      return 0;
    }
    t.broken = false;
    if (!t.handle) glGenTextures(1, &t.handle);
    glBindTexture(GL_TEXTURE_2D, t.handle);
    // Remembered so that drawBatch can turn blending off. A source not flagged opaque has its
    // pixels checked at each upload.
    t.opaque = src.opaque || allOpaque(px.data(), src.width * 4, src.width, src.height);
    if (!fresh && !t.dirty && t.width == src.width && t.height == src.height) {
      // A new version at the same size (a movie frame): rewrite the pixels in place.
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, src.width, src.height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, src.width, src.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    }
    t.width = src.width;
    t.height = src.height;
    // Must follow the upload, since px may refer to src.pixels itself.
    src.dropPixels();  // the GPU holds them now; the origin makes them again after a lost context
    t.hasMipmaps = false;
    if (src.mipmaps) {
      // Without full NPOT support mipmaps are built only when both sides are powers of two;
      // otherwise hasMipmaps stays false and applySampling picks a plain filter.
      if (npotFull_ || (isPowerOfTwo(src.width) && isPowerOfTwo(src.height))) {
        glGenerateMipmap(GL_TEXTURE_2D);
        t.hasMipmaps = true;
      }
    }
    // The upload may have changed hasMipmaps, so the remembered filters no longer count.
    t.paramsSet = false;
    t.dirty = false;
    ++textureUploads_;
  } else {
    glBindTexture(GL_TEXTURE_2D, t.handle);
  }
  Sampling s = sampling;
  if (s.repeat && !npotFull_ && !(isPowerOfTwo(src.width) && isPowerOfTwo(src.height))) {
    // ES 2.0 without NPOT support samples such a texture as black; clamp instead.
    s.repeat = false;
  }
  applySampling(t, s);
  return t.handle;
}

// Only marks the entry; the next bind does the upload, and also retries one that had failed. An
// unknown id needs nothing, as its first bind uploads anyway.
void GlBackend::invalidateTexture(std::uint64_t sourceId) {
  auto it = textures_.find(sourceId);
  if (it != textures_.end()) it->second.dirty = true;
}

// Binds the GL copy of data, uploading when it is new or its version moved on. The indices flag
// chooses both the target and which of the two vectors is sent, so a block should be bound in one
// role. The cache holds a weak owner, leaving the lifetime to the drawable's buffer.
unsigned GlBackend::bindBuffer(const std::shared_ptr<GpuBufferData>& data, bool indices) {
  const GLenum target = indices ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
  if (!data) {
    glBindBuffer(target, 0);
    return 0;
  }
  auto it = buffers_.find(data->id);
  const bool fresh = it == buffers_.end();
  if (fresh) {
    it = buffers_.emplace(data->id, GpuBuffer{}).first;
    glGenBuffers(1, &it->second.handle);
    it->second.owner = data;
  }
  GpuBuffer& b = it->second;
  glBindBuffer(target, b.handle);
  if (fresh || b.version != data->version) {
    const void* bytes = indices ? static_cast<const void*>(data->indices.data()) : data->vertices.data();
    const std::size_t size = indices ? data->indices.size() * sizeof(std::uint16_t) : data->vertices.size() * sizeof(float);
    glBufferData(target, static_cast<GLsizeiptr>(size), size ? bytes : nullptr, GL_STATIC_DRAW);
    b.version = data->version;
  }
  return b.handle;
}

// Made on first use and then kept. Creating it replaces the binding on the active unit, so callers
// bind the result after the call.
unsigned GlBackend::whiteTexture() {
  if (!white_) {
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  return white_;
}

// Leaves the index buffer bound, which drawQuads relies on, even when no growth is needed. A
// request for 300 quads grows the capacity to 512, or 3072 indices.
bool GlBackend::ensureQuadIndices(std::size_t quads) {
  quads = std::min(quads, kMaxQuadsPerDraw);
  if (!quadIndices_) glGenBuffers(1, &quadIndices_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
  if (quads <= quadIndexCapacity_) return true;
  // Grow in powers of two so the buffer is rebuilt only a few times in a run.
  std::size_t cap = std::max<std::size_t>(quadIndexCapacity_, 256);
  while (cap < quads) cap *= 2;
  cap = std::min(cap, kMaxQuadsPerDraw);
  std::vector<std::uint16_t> idx(cap * 6);
  for (std::size_t q = 0; q < cap; ++q) {
    // The last quad, 16383, has base 65532 and corners up to 65535, just within 16 bits. Quad 2
    // has base 8 and yields 8, 9, 10 and 9, 11, 10.
    const auto base = static_cast<std::uint16_t>(q * 4);
    // Corners: top-left, top-right, bottom-left, bottom-right.
    const std::uint16_t tri[6] = {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
                                  static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 3),
                                  static_cast<std::uint16_t>(base + 2)};
    std::copy(tri, tri + 6, idx.begin() + static_cast<std::ptrdiff_t>(q * 6));
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint16_t)), idx.data(),
               GL_STATIC_DRAW);
  quadIndexCapacity_ = cap;
  return true;
}

// A failure of either program stops quad drawing until contextLost or releaseGl clears the flag.
// The projection is sent on each call because it can change between batches.
bool GlBackend::useQuadProgram(bool copy) {
  ShaderProgram* prog = programFailed_ ? nullptr : programs_.program(copy ? kCopyProgram : kQuadProgram);
  if (!prog) {
    programFailed_ = true;  // logged by the registry; drawing nothing beats a log line per batch
    return false;
  }
  glUseProgram(prog->handle());
  glUniformMatrix4fv(prog->uniform("uProjection"), 1, GL_FALSE, projection_.data());
  glUniform1i(prog->uniform("uTexture"), 0);
  return true;
}

// Expects the program, texture and blending to be set already. The vertex attributes stay enabled
// afterwards.
void GlBackend::drawQuads(const Quad* quads, std::size_t count) {
  if (!quadVertices_) glGenBuffers(1, &quadVertices_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVertices_);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);

  for (std::size_t done = 0; done < count;) {
    // Splits long runs: 20000 quads become draws of 16384 and 3616. Each part refills the vertex
    // buffer from its start, so the same indices from 0 serve them all.
    const std::size_t n = std::min(count - done, kMaxQuadsPerDraw);
    ensureQuadIndices(n);
    glBindBuffer(GL_ARRAY_BUFFER, quadVertices_);
    // Orphan and refill: the driver need not wait for the previous draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Quad)), quads + done, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, alpha)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    done += n;
  }
}

void GlBackend::drawBatch(const Batch& batch, const Quad* quads) {
  if (batch.count == 0 || !quads) return;
  if (!useQuadProgram()) return;

  bool opaque = false;
  if (batch.texture) {
    // A picture that could not be uploaded is left out instead of showing as a white box.
    if (!bindTexture(*batch.texture, Sampling::of(*batch.texture), 0)) return;
    auto it = textures_.find(batch.texture->id);
    // For an opaque texel at alpha 1, normal blending gives source times 1 plus target times 0, so
    // skipping it changes nothing. Add mode still needs the target's colour, and one corner with a
    // lower alpha brings blending back for the whole batch.
    opaque = it != textures_.end() && it->second.opaque && batch.blend == BlendMode::Normal;
    for (std::size_t q = batch.first; opaque && q < batch.first + batch.count; ++q) {
      const Quad& qd = quads[q];
      opaque = qd.v[0].alpha == 1 && qd.v[1].alpha == 1 && qd.v[2].alpha == 1 && qd.v[3].alpha == 1;
    }
  } else {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, whiteTexture());
  }
  if (opaque) {
    glDisable(GL_BLEND);
  } else {
    applyBlend(batch.blend, AlphaMode::Premultiplied);
  }
  drawQuads(quads + batch.first, batch.count);
}

void GlBackend::drawCustom(CustomPainter& painter, const Mat4& mvp, float alpha, BlendMode blend) {
  // The context lives for this one paint, so its destructor restores the state even if paint
  // throws.
  CustomDrawContext dc(this, mvp, alpha, blend);
  painter.paint(dc);
}

// Binds the offscreen frame of a slot, remaking it when the size changes. When fresh comes back
// true the contents are undefined and must be painted in full. On false no offscreen frame is
// bound.
bool GlBackend::bindTarget(int slot, int w, int h, bool& fresh) {
  fresh = false;
  if (slot < 0 || slot >= kTargetSlots || w <= 0 || h <= 0) return false;
  Target& t = targets_[slot];
  if (t.fbo && t.width == w && t.height == h) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    return true;
  }
  // A size that failed is not tried again, which avoids repeating the allocation and the log line;
  // another size gets a new attempt.
  if (t.failed && t.width == w && t.height == h) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.colour) glDeleteTextures(1, &t.colour);
  t = Target{};
  // Set before the attempt so that a failure is remembered together with its size.
  t.width = w;
  t.height = h;
  const bool bgra = windowOrder_ && epoxy_has_gl_extension("GL_EXT_texture_format_BGRA8888");
  // Tries BGRA first where window order is wanted and the extension exists, then RGBA. An
  // incomplete framebuffer is deleted and its handles zeroed, so a zero fbo after the loop means
  // no format worked.
  for (const GLenum format : {GLenum{GL_BGRA_EXT}, GLenum{GL_RGBA}}) {
    if (format == GL_BGRA_EXT && !bgra) continue;
    glGenTextures(1, &t.colour);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE, nullptr);
    // Copied pixel for pixel: no filtering, no wrap.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) break;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.colour);
    t.fbo = t.colour = 0;
  }
  if (!t.fbo) {
    logLine("no offscreen frame of " + std::to_string(w) + "x" + std::to_string(h));
    t.failed = true;
    return false;
  }
  fresh = true;
  return true;
}

// Draws into whichever framebuffer is bound, so the destination must be bound before the call.
// Viewport and scissor are x, y, width and height in GL's bottom-up coordinates, and a null
// scissor means the whole viewport.
void GlBackend::stretchTarget(int slot, const int* viewport, const int* scissor) {
  if (slot < 0 || slot >= kTargetSlots || !targets_[slot].colour) return;
  const Target& t = targets_[slot];
  // useQuadProgram sends projection_, so it is swapped for the identity during that call and put
  // back even when the program fails.
  const Mat4 keep = projection_;
  // The target's texels straight onto clip space; its row 0 is GL's bottom row.
  projection_ = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const bool ok = useQuadProgram(true);
  projection_ = keep;
  if (!ok) return;
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  if (scissor) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t.colour);
  // At equal size each texel lands on one pixel and nearest is exact; any other size is smoothed.
  const GLint filter = viewport[2] == t.width && viewport[3] == t.height ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  Quad q;
  q.v[0] = {-1, 1, 0, 1, 1};
  q.v[1] = {1, 1, 1, 1, 1};
  q.v[2] = {-1, -1, 0, 0, 1};
  q.v[3] = {1, -1, 1, 0, 1};
  drawQuads(&q, 1);
  glDisable(GL_SCISSOR_TEST);
}

// The handles died with the context, so they are dropped without GL deletes, which could hit
// objects of a new context under the same numbers. With the caches empty, the next binds count as
// fresh and upload again.
void GlBackend::contextLost() {
  textures_.clear();
  buffers_.clear();
  programs_.contextLost();
  white_ = quadVertices_ = quadIndices_ = 0;
  for (Target& t : targets_) t = Target{};
  quadIndexCapacity_ = 0;
  capsKnown_ = false;
  programFailed_ = false;
  ++generation_;
}

// Deletes the objects for real, so the context that made them must still be current. Sources and
// buffer blocks on the CPU are untouched, and a later bind can create the GL copies again.
void GlBackend::releaseGl() {
  for (auto& [id, t] : textures_) {
    if (t.handle) glDeleteTextures(1, &t.handle);
  }
  for (auto& [id, b] : buffers_) glDeleteBuffers(1, &b.handle);
  if (white_) glDeleteTextures(1, &white_);
  if (quadVertices_) glDeleteBuffers(1, &quadVertices_);
  if (quadIndices_) glDeleteBuffers(1, &quadIndices_);
  for (Target& t : targets_) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.colour) glDeleteTextures(1, &t.colour);
    t = Target{};
  }
  programs_.releaseGl();
  textures_.clear();
  buffers_.clear();
  white_ = quadVertices_ = quadIndices_ = 0;
  quadIndexCapacity_ = 0;
  programFailed_ = false;
}

}  // namespace eng

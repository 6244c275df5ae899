#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/render_context.h"
#include "engine/render/shader_programs.h"

namespace eng {

// How a texture is sampled. Quads use their source's own flags; custom drawables ask for theirs.
struct Sampling {
  bool repeat = false;     // wrap-around, else clamp to the edge
  bool mipmaps = false;    // use the mipmaps (made at upload when the source asks for them)
  bool smoothing = true;   // linear, else nearest
  bool operator==(const Sampling&) const = default;
  static Sampling of(const TextureSource& s) { return {s.repeat, s.mipmaps, s.smoothing}; }
};

// The CPU copy of a GPU buffer, shared by its owner and the backend. The backend uploads it on
// first use and again after a lost context or a change of `version`, and frees the GPU copy once
// every owner has dropped the data.
struct GpuBufferData {
  GpuBufferData();
  GpuBufferData(const GpuBufferData&) = delete;
  GpuBufferData& operator=(const GpuBufferData&) = delete;

  const std::uint64_t id;  // unique for the run
  std::uint64_t version = 0;  // bump after changing the contents
  std::vector<float> vertices;          // for a vertex buffer
  std::vector<std::uint16_t> indices;   // for an index buffer
};

// Draws batches of quads with OpenGL ES 2.0 through libepoxy. Every GL object it makes (textures,
// buffers, programs) is rebuilt on demand from CPU copies, so a lost context costs only the
// re-uploads. All calls but contextLost() and the counters need the GL context current.
// The destructor makes no GL calls: a host calls releaseGl() (or contextLost()) first.
class GlBackend : public RenderBackend {
 public:
  GlBackend();
  ~GlBackend() override;
  GlBackend(const GlBackend&) = delete;
  GlBackend& operator=(const GlBackend&) = delete;

  // Stage coordinates to clip space for the coming batches (RenderContext::projection()).
  void setProjection(const Mat4& p) { projection_ = p; }
  const Mat4& projection() const { return projection_; }

  // Starts a frame: sets the fixed GL state and frees GPU copies whose sources have died.
  void beginFrame();
  // Quads of a texture known to be opaque everywhere, at full alpha and Normal blend, are drawn
  // without blending: the result is the same, and the framebuffer is not read.
  void drawBatch(const Batch& batch, const Quad* quads) override;
  void drawCustom(CustomPainter& painter, const Mat4& mvp, float alpha, BlendMode blend) override;

  // An offscreen colour target of w x h, kept across frames and bound on return: slot 0 holds
  // the composed frame, the others are the host's. `fresh` is set when its pixels are undefined (just
  // made, resized, or after a lost context). False, logged once per size, when it cannot be had.
  static constexpr int kTargetSlots = 4;
  bool bindTarget(int slot, int w, int h, bool& fresh);
  // Targets made from now on are kept in the window's byte order (BGRA) where the driver takes
  // it: a software rasteriser then blends into them and stretches them onto the window on its
  // fast paths. Off by default: those paths round some blends a unit apart, and headless
  // screenshots stay byte for byte what they were.
  void setWindowOrderTargets(bool on) { windowOrder_ = on; }
  // Draws target `slot` stretched over `viewport` (x, y from the bottom-left, width, height) of
  // the bound framebuffer, only inside `scissor` when given: filtered linearly, or copied texel
  // for texel when the sizes match.
  void stretchTarget(int slot, const int* viewport, const int* scissor = nullptr);

  // The context is gone: forget every GL handle without calling GL. Next use re-uploads
  // textures and buffers and recompiles programs.
  void contextLost();
  // Deletes every GL object made so far (context current); later use makes them again.
  void releaseGl();
  // Increases with each context loss; GL handles of an older generation are dead.
  std::uint64_t generation() const { return generation_; }

  ShaderPrograms& programs() { return programs_; }

  // The GL texture of `src` bound to texture unit `unit`, uploaded if needed and set to sample as
  // asked. Returns the GL name (0 on failure, logged).
  unsigned bindTexture(const TextureSource& src, const Sampling& sampling, int unit = 0);
  // The GL buffer of `data` bound to GL_ARRAY_BUFFER (vertices) or GL_ELEMENT_ARRAY_BUFFER
  // (indices), uploaded if needed. The data must outlive the call only.
  unsigned bindBuffer(const std::shared_ptr<GpuBufferData>& data, bool indices);
  // The pixels of the source changed: upload again at its next use.
  void invalidateTexture(std::uint64_t sourceId);

  // Frames after which the GPU copy of a texture that is no longer drawn is dropped, when the
  // backend cannot tell whether its source still lives. The CPU pixels make it again if needed.
  void setUnusedTextureFrames(std::uint64_t frames) { unusedFrames_ = frames; }

  // The frame's draw list, every frame it is recorded: its textures count as in use even where
  // only other parts of the frame are drawn again.
  void noteListed(const DrawList& list);
  // Passes (recorded lists, and drawn frames) after which the GPU copy of a decoded picture that
  // neither list nor draw has used is freed; its origin makes it again when it is next drawn.
  // 0 keeps every copy.
  void setIdlePictureLimit(std::uint64_t passes) { idlePictureLimit_ = passes; }
  std::uint64_t evictions() const { return evictions_; }

  // Counters for tests and logs.
  std::size_t textureCount() const { return textures_.size(); }
  std::size_t bufferCount() const { return buffers_.size(); }
  std::uint64_t textureUploads() const { return textureUploads_; }
  std::uint64_t drawCalls() const { return drawCalls_; }

  // Name of the program the quads are drawn with (registered in programs()).
  static constexpr const char* kQuadProgram = "engine.quad";
  static constexpr const char* kCopyProgram = "engine.copy";

 private:
  struct GpuTexture {
    unsigned handle = 0;
    Sampling sampling;
    bool hasMipmaps = false;
    bool dirty = false;
    bool paramsSet = false;
    bool broken = false;  // the source had no pixels to upload
    std::uint64_t lastFrame = 0;
    std::uint64_t lastListed = 0;
    std::weak_ptr<const TextureSource> owner;
    bool tracked = false;  // owner is set, so death is seen at once
    std::uint64_t uploadedVersion = 0;
    int width = 0, height = 0;  // as last uploaded
    bool opaque = false;        // every uploaded pixel has alpha 255
  };
  struct Target {
    unsigned fbo = 0, colour = 0;
    int width = 0, height = 0;
    bool failed = false;  // at this size
  };
  struct GpuBuffer {
    unsigned handle = 0;
    std::uint64_t version = 0;
    std::weak_ptr<GpuBufferData> owner;
  };
  void applySampling(GpuTexture& t, const Sampling& s);
  void ensureCaps();
  unsigned whiteTexture();
  bool ensureQuadIndices(std::size_t quads);
  void sweep();
  bool idlePicture(const GpuTexture& t) const;
  bool useQuadProgram(bool copy = false);
  void drawQuads(const Quad* quads, std::size_t count);

  ShaderPrograms programs_;
  Mat4 projection_{};
  std::unordered_map<std::uint64_t, GpuTexture> textures_;
  std::unordered_map<std::uint64_t, GpuBuffer> buffers_;
  Target targets_[kTargetSlots];
  unsigned white_ = 0;
  unsigned quadVertices_ = 0;
  unsigned quadIndices_ = 0;
  std::size_t quadIndexCapacity_ = 0;  // quads the index buffer covers
  bool npotFull_ = false;              // wrap-around and mipmaps work on any size
  bool capsKnown_ = false;
  bool windowOrder_ = false;
  bool programFailed_ = false;
  std::uint64_t generation_ = 0;
  std::uint64_t frame_ = 0;
  std::uint64_t unusedFrames_ = 600;
  std::uint64_t listed_ = 0;
  std::uint64_t idlePictureLimit_ = 90;  // three seconds at 30 frames a second
  std::uint64_t evictions_ = 0;
  std::uint64_t textureUploads_ = 0;
  std::uint64_t drawCalls_ = 0;
};

// The blend factors of `mode` for colours premultiplied by alpha or straight; the framebuffer's
// alpha is kept opaque either way, so screenshots come out solid.
enum class AlphaMode { Premultiplied, Straight };
void applyBlend(BlendMode mode, AlphaMode colours);

}  // namespace eng

#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/damage.h"
#include "engine/render/render_context.h"

namespace eng {

class Application;
class GlBackend;

// What the hosts share: drawing frames by parts, announcing a new GPU context, writing screenshots.

// A GL viewport: from the bottom-left, as glViewport takes it.
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Viewport&) const = default;
};

// Where the composed frame is drawn and how it reaches the window. The art is made at the stage's
// own size, so a window larger than the stage gets a frame of the stage's size, stretched over
// the viewport when put on screen (fill costs the frame's pixels, not the window's); a viewport
// of at most the stage's pixels is drawn into pixel for pixel (`direct`).
struct FrameLayout {
  int targetWidth = 0, targetHeight = 0;  // the composed frame's pixels
  Viewport targetViewport;                // where the stage lies in it
  Viewport shownViewport;                 // where the whole target lies in the window
  int windowWidth = 0, windowHeight = 0;
  bool direct = true;                     // target and window pixels are the same

  static FrameLayout of(float stageWidth, float stageHeight, const Viewport& viewport, int windowWidth,
                        int windowHeight);
  // The window pixels (x, y from the bottom-left, width, height) that show the target's pixels
  // `r` (top-down): grown by the reach of the stretch's linear filter and clipped to where the
  // target is shown.
  std::array<int, 4> shown(const PixelRect& r) const;
  bool operator==(const FrameLayout&) const = default;
};

// Draws the application's frames into an offscreen target that keeps the composed frame. Each
// frame the stage and overlay are walked once into a draw list; the list is compared with the
// last one drawn, and only the pixels of items that moved, changed, came or went are cleared and
// drawn again (scissored, with only the items that reach them). The result is the same, pixel
// for pixel, as drawing everything. One render context serves every frame.
class FramePainter {
 public:
  enum class Result {
    Unchanged,  // nothing differed: nothing was drawn
    Drawn,      // the target holds the new frame
    NoTarget,   // no offscreen target could be had; nothing was drawn
  };

  // Draws the frame into backend target 0 of w x h pixels, the stage stretched over `vp`, or,
  // with `intoBound`, into the bound framebuffer, which the caller keeps from frame to frame
  // (a back buffer that is never swapped). Everything is drawn after invalidate(), a new size,
  // viewport, stage size, GPU context or kind of target. The GL context must be current; the
  // target is left bound.
  Result paint(Application& app, GlBackend& gl, int w, int h, const Viewport& vp, bool intoBound = false);
  // Clears the bound framebuffer to opaque black and draws everything into it, leaving the kept
  // frame and what it is compared with alone.
  void paintAll(Application& app, GlBackend& gl, const Viewport& vp);
  // The next paint() draws everything.
  void invalidate() { full_ = true; }

  // What the last paint() drew: the rectangles (top-down target pixels) and their area.
  const std::vector<PixelRect>& lastRects() const { return region_.rects(); }
  long long lastArea() const { return lastArea_; }
  bool lastWasFull() const { return lastFull_; }
  RenderContext& context() { return ctx_; }

  // Pixels of margin around each changed item, against rounding at its edges.
  static constexpr int kMargin = 2;

 private:
  RenderContext ctx_;
  // Enough rectangles to follow a flowing band and a few moving figures without joining them all.
  DirtyRegion region_{24};
  bool full_ = true;
  bool intoBound_ = false;
  bool lastFull_ = false;
  long long lastArea_ = 0;
  int width_ = 0, height_ = 0;
  Viewport viewport_;
  float stageW_ = 0, stageH_ = 0;
  std::uint64_t generation_ = ~std::uint64_t{0};
};

// Stretches target `slot` (a composed frame) onto the bound framebuffer as `l` lays it out: only
// inside `scissor` (window pixels, x, y from the bottom-left, width, height), or all of it, the
// window black around a shown viewport that leaves part of it.
void putFrame(GlBackend& gl, int slot, const FrameLayout& l, const int* scissor = nullptr);
// What `painter`'s last paint changed (all of it after a full paint), put as putFrame does.
void putChanged(GlBackend& gl, int slot, const FrameLayout& l, const FramePainter& painter);

// A GPU context was created: Application::onContextCreated, then the contextCreated event to
// every listener in the stage and overlay trees.
void notifyContextCreated(Application& app);

// RGBA8 pixels, the top row first.
struct Snapshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  bool empty() const { return rgba.empty(); }
  // Pixel (x, y) from the top-left, channel c (0 red .. 3 alpha).
  std::uint8_t at(int x, int y, int c) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c]; }
};

// Reads the bound framebuffer's (0, 0, w, h) into a snapshot, turning GL's bottom-up rows over.
Snapshot readPixels(int width, int height);
// False and one logged line when the file cannot be written.
bool writePng(const std::string& path, const Snapshot& shot);

}  // namespace eng

/*
 * Composes the application's frame, redraws only what changed, and carries the same changes on to
 * the window. FrameLayout::of picks the target's size, paint records a draw list, diffs it with
 * the previous one and replays it inside the dirty rectangles, and putChanged then stretches those
 * rectangles onto the window. putChanged reads the result of the last paint, so it has to follow
 * that paint. Rectangles are top-down in the target and bottom-up in GL calls, so rows are flipped
 * at each crossing. Context notices and screenshots are separate helpers.
 */
#include "engine/platform/frame.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/log.h"
#include "engine/display/custom_drawable.h"
#include "engine/render/gl_backend.h"
#include "engine/state/application.h"

namespace eng {

// Each axis is capped on its own. A stage of 800x600 in a 1600x1200 viewport gets an 800x600
// target that is stretched; in a 640x480 viewport it is direct, and the target takes the whole
// window's size, bars included. A stage size of 0 falls back to the viewport's.
FrameLayout FrameLayout::of(float stageWidth, float stageHeight, const Viewport& viewport, int windowWidth,
                            int windowHeight) {
  FrameLayout l;
  l.windowWidth = windowWidth;
  l.windowHeight = windowHeight;
  const int sw = stageWidth > 0 ? static_cast<int>(std::ceil(stageWidth)) : viewport.width;
  const int sh = stageHeight > 0 ? static_cast<int>(std::ceil(stageHeight)) : viewport.height;
  const int fw = std::min(sw, viewport.width), fh = std::min(sh, viewport.height);
  l.direct = fw == viewport.width && fh == viewport.height;
  if (l.direct) {
    l.targetWidth = windowWidth;
    l.targetHeight = windowHeight;
    l.targetViewport = viewport;
    l.shownViewport = {0, 0, windowWidth, windowHeight};
  } else {
    l.targetWidth = fw;
    l.targetHeight = fh;
    l.targetViewport = {0, 0, fw, fh};
    l.shownViewport = viewport;
  }
  return l;
}

std::array<int, 4> FrameLayout::shown(const PixelRect& r) const {
  const Viewport& v = shownViewport;
  if (direct) return {r.x, windowHeight - r.bottom(), r.width, r.height};
  // A window pixel mixes the two target pixels nearest its centre: one target pixel more on
  // each side reaches every window pixel that any pixel of `r` touches.
  const double sx = static_cast<double>(v.width) / targetWidth, sy = static_cast<double>(v.height) / targetHeight;
  // With a target 800 wide shown 1600 wide, columns 10 to 14 cover window columns 20 to 29; the
  // extra pixel on each side makes that 18 to 31.
  const int x0 = std::max(0, static_cast<int>(std::floor((r.x - 1) * sx)));
  const int x1 = std::min(v.width, static_cast<int>(std::ceil((r.right() + 1) * sx)));
  // Rows counted from the target's top, then turned into GL's bottom-up window rows.
  const int y0 = std::max(0, static_cast<int>(std::floor((r.y - 1) * sy)));
  const int y1 = std::min(v.height, static_cast<int>(std::ceil((r.bottom() + 1) * sy)));
  if (x1 <= x0 || y1 <= y0) return {v.x, v.y, 0, 0};
  return {v.x + x0, v.y + (v.height - y1), x1 - x0, y1 - y0};
}

FramePainter::Result FramePainter::paint(Application& app, GlBackend& gl, int w, int h, const Viewport& vp,
                                         bool intoBound) {
  bool fresh = false;
  if (intoBound) {
    fresh = !intoBound_;
  } else if (!gl.bindTarget(0, w, h, fresh)) {
    // The request for a full draw stays set until a paint succeeds.
    full_ = true;
    return Result::NoTarget;
  }
  fresh = fresh || intoBound != intoBound_;
  intoBound_ = intoBound;
  const float sw = app.stage().stageWidth(), sh = app.stage().stageHeight();
  // After any of these changes the kept pixels no longer match the previous draw list, so a diff
  // against it would leave stale areas. This only ever sets full_, so an earlier invalidate()
  // still counts.
  if (fresh || w != width_ || h != height_ || !(vp == viewport_) || sw != stageW_ || sh != stageH_ ||
      gl.generation() != generation_) {
    full_ = true;
  }
  width_ = w, height_ = h, viewport_ = vp, stageW_ = sw, stageH_ = sh;
  generation_ = gl.generation();

  ctx_.begin(&gl, sw, sh);
  ctx_.setRecording(true);
  app.render(ctx_);
  gl.noteListed(ctx_.list());

  StageMapping map;
  map.stageWidth = sw;
  map.stageHeight = sh;
  // GL's bottom-up viewport becomes top-down: with h 600, y 50 and height 400, its top is row 150.
  map.viewport = {vp.x, h - vp.y - vp.height, vp.width, vp.height};
  map.targetWidth = w;
  map.targetHeight = h;
  region_.clear();
  lastFull_ = full_;
  if (full_) {
    region_.add({0, 0, w, h});
  } else {
    diffDrawLists(ctx_.previous(), ctx_.list(), map, kMargin, region_);
  }
  if (!full_ && region_.rects().size() > 1) {
    // When the rectangles nearly fill their box, one pass over the box costs less than one per
    // rectangle, each drawing every item that reaches it; otherwise filling the gaps costs more.
    PixelRect box;
    for (const PixelRect& r : region_.rects()) box = unite(box, r);
    // Merges when the rectangles fill at least 80% of the box: for a 100x100 box, from an area of
    // 8000 up.
    if (static_cast<long long>(box.width) * box.height * 4 <= region_.area() * 5) {
      region_.clear();
      region_.add(box);
    }
  }
  lastArea_ = region_.area();
  if (region_.empty()) {
    ctx_.end();
    return Result::Unchanged;
  }

  gl.beginFrame();
  gl.setProjection(ctx_.projection());
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glClearColor(0, 0, 0, 1);
  if (full_) {
    glClear(GL_COLOR_BUFFER_BIT);
    ctx_.replay(gl);
  } else {
    glEnable(GL_SCISSOR_TEST);
    for (const PixelRect& r : region_.rects()) {
      // The scissor bounds the clear as well as the drawing; without it glClear would wipe the
      // kept pixels outside r.
      glScissor(r.x, h - r.bottom(), r.width, r.height);
      glClear(GL_COLOR_BUFFER_BIT);
      const Rect clip = map.toStage(r);
      ctx_.replay(gl, &clip);
    }
    glDisable(GL_SCISSOR_TEST);
  }
  ctx_.end();
  full_ = false;
  return Result::Drawn;
}

void FramePainter::paintAll(Application& app, GlBackend& gl, const Viewport& vp) {
  // A context of its own leaves ctx_ and its draw lists untouched, so the next paint still diffs
  // against the frame it kept.
  RenderContext ctx(&gl, app.stage().stageWidth(), app.stage().stageHeight());
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  gl.beginFrame();
  gl.setProjection(ctx.projection());
  glViewport(vp.x, vp.y, vp.width, vp.height);
  app.render(ctx);
}

void putFrame(GlBackend& gl, int slot, const FrameLayout& l, const int* scissor) {
  const Viewport& v = l.shownViewport;
  if (!scissor && !(v == Viewport{0, 0, l.windowWidth, l.windowHeight})) {
    // glClear obeys the scissor test, so a scissor left on would keep the bars from being cleared.
    // Partial puts skip this clear and leave the bars as they are.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  const int to[4] = {v.x, v.y, v.width, v.height};
  gl.stretchTarget(slot, to, scissor);
}

void putChanged(GlBackend& gl, int slot, const FrameLayout& l, const FramePainter& painter) {
  if (painter.lastWasFull()) {
    putFrame(gl, slot, l);
    return;
  }
  // The array from shown() is a temporary that lives until putFrame returns, so its pointer must
  // not be kept longer.
  for (const PixelRect& r : painter.lastRects()) putFrame(gl, slot, l, l.shown(r).data());
}

void notifyContextCreated(Application& app) {
  app.onContextCreated();
  std::vector<WeakRef<DisplayObject>> targets;
  collectListeners(&app.stage(), events::kContextCreated, targets);
  collectListeners(&app.overlay(), events::kContextCreated, targets);
  // Listeners are gathered before any is called, so a handler may change the tree; the weak
  // references skip objects destroyed by an earlier handler.
  for (auto& ref : targets) {
    if (DisplayObject* o = ref.get()) {
      Event e(events::kContextCreated);
      o->dispatchEvent(e);
    }
  }
}

Snapshot readPixels(int width, int height) {
  Snapshot s;
  if (width <= 0 || height <= 0) return s;
  s.width = width;
  s.height = height;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> raw(row * height);
  // Rows in raw are packed tightly. Under an alignment of 8, a width of 3 would pad its 12-byte
  // rows to 16 and write past the end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  s.rgba.resize(raw.size());
  for (int y = 0; y < height; ++y) {
    std::memcpy(s.rgba.data() + row * y, raw.data() + row * (height - 1 - y), row);
  }
  return s;
}

bool writePng(const std::string& path, const Snapshot& shot) {
  // Encoded in memory, then written with every write and the close checked: a full disk or a
  // device such as /dev/full must not pass for a written picture.
  std::vector<unsigned char> png;
  auto collect = [](void* to, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(to);
    auto* bytes = static_cast<unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  bool ok = !shot.empty() &&
            stbi_write_png_to_func(collect, &png, shot.width, shot.height, 4, shot.rgba.data(), shot.width * 4);
  if (ok) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Buffered bytes may reach the disk only at the close, so a failure can first show up here.
    if (f && std::fclose(f) != 0) ok = false;
  }
  if (!ok) logLine("cannot write screenshot \"" + path + "\"");
  return ok;
}

}  // namespace eng

#include "engine/movie/movie_view.h"

#include "engine/display/stage.h"
#include "engine/display/touch.h"

namespace eng {

MovieView::MovieView(Movie& movie) : movie_(&movie) {
  addEventListener(events::kTouch, [this](Event& e) {
    auto& te = static_cast<TouchEvent&>(e);
    const Touch* t = te.getTouchAnyPhase(this);
    if (!t) return;
    if (t->phase == TouchPhase::Began) {
      pressed_ = true;
    } else if (t->phase == TouchPhase::Ended) {
      const Point p = t->location(this);
      const bool tap = pressed_ && localBounds().contains(p.x, p.y);
      pressed_ = false;
      if (tap && onTap_) {
        // The listener may destroy this view: keep the function alive on the stack.
        const std::function<void()> fn = onTap_;
        fn();
      }
    }
  });
}

Rect MovieView::fitRect(float fw, float fh, float sw, float sh, int nw, int nh) {
  if (fw <= 0 || fh <= 0 || sw <= 0 || sh <= 0) return {};
  const float winW = nw > 0 ? static_cast<float>(nw) : sw;
  const float winH = nh > 0 ? static_cast<float>(nh) : sh;
  const float s = std::min(winW / fw, winH / fh);
  const float w = fw * s, h = fh * s;
  // Window pixels back to stage units, each axis by its own factor.
  const float kx = sw / winW, ky = sh / winH;
  return {(winW - w) / 2 * kx, (winH - h) / 2 * ky, w * kx, h * ky};
}

void MovieView::stageSize(float& sw, float& sh, int& nw, int& nh) const {
  const Movie* m = movie_.get();
  sw = m ? static_cast<float>(m->width()) : 0;
  sh = m ? static_cast<float>(m->height()) : 0;
  nw = nh = 0;
  // root() is not const; the walk itself changes nothing.
  if (const Stage* st = dynamic_cast<const Stage*>(const_cast<MovieView*>(this)->root())) {
    sw = st->stageWidth();
    sh = st->stageHeight();
    nw = st->nativeWidth();
    nh = st->nativeHeight();
  }
}

Rect MovieView::localBounds() const {
  const Movie* m = movie_.get();
  if (!m || !m->loaded()) return {};
  float sw, sh;
  int nw, nh;
  stageSize(sw, sh, nw, nh);
  return fitRect(static_cast<float>(m->width()), static_cast<float>(m->height()), sw, sh, nw, nh);
}

void MovieView::render(RenderContext& ctx) {
  Movie* m = movie_.get();
  if (!m || !m->loaded()) {
    frame_.reset();
    return;
  }
  if (!frame_ || frameSerial_ != m->frameSerial()) {
    // One source, each new frame converted straight into its pixels; its version tells the
    // backend to update the texture in place. Only drawing decodes the frame, so a movie never
    // drawn costs no decoding.
    m->decodeFrame();
    const int w = m->width(), h = m->height();
    const bool sameSize = frame_ && frame_->width == w && frame_->height == h;
    if (!sameSize) {
      frame_ = std::make_shared<TextureSource>(w, h, std::vector<std::uint8_t>());
      frame_->label = "movie " + m->path();
    }
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (frame_->pixels.size() != bytes) frame_->pixels.resize(bytes);  // if anyone let them go
    if (!m->convertFrame(frame_->pixels.data(), w * 4)) {
      frame_.reset();
      return;
    }
    frame_->opaque = m->frameOpaque();
    if (sameSize) ++frame_->version;
    frameSerial_ = m->frameSerial();
  }
  const Rect r = localBounds();
  if (bars_) {
    float sw, sh;
    int nw, nh;
    stageSize(sw, sh, nw, nh);
    if (!black_) black_ = std::make_shared<TextureSource>(1, 1, std::vector<std::uint8_t>{0, 0, 0, 255});
    // One opaque quad over the whole stage under the picture; the picture covers its middle.
    Matrix toStage = transformTo(nullptr).inverted();
    ctx.push(toStage, 1, BlendMode::Normal);
    ctx.drawTexture(Texture(black_), sw, sh);
    ctx.pop();
  }
  Matrix at;
  at.tx = r.x;
  at.ty = r.y;
  ctx.push(at, 1, BlendMode::Normal);
  ctx.drawTexture(Texture(frame_), r.width, r.height);
  ctx.pop();
}

}  // namespace eng

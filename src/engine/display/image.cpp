/*
 * Draws textures at their logical size and turns touches on a button into a pressed look and a
 * `triggered` event. The touch listener keeps pressed_, and render() reads it to choose the look.
 */
#include "engine/display/image.h"

#include "engine/display/stage.h"
#include "engine/display/touch.h"

namespace eng {

Image::Image(Texture tex) : texture_(std::move(tex)) {}

void Image::render(RenderContext& ctx) { ctx.drawTexture(texture_, texture_.width(), texture_.height()); }

Button::Button(Texture up, Texture down) : up_(std::move(up)), down_(std::move(down)) {
  addEventListener(events::kTouch, [this](Event& e) {
    // The cast is unchecked: whatever is dispatched on a button as `touch` must be a TouchEvent.
    auto& te = static_cast<TouchEvent&>(e);
    const Touch* t = te.getTouchAnyPhase(this);
    if (!t || !enabled_) {
      pressed_ = false;
      return;
    }
    const Point p = t->location(this);
    const bool over = localBounds().contains(p.x, p.y);
    switch (t->phase) {
      case TouchPhase::Began:
        pressed_ = true;
        break;
      case TouchPhase::Moved:
        // Sliding off releases the look and sliding back restores it while the touch lasts.
        pressed_ = over;
        break;
      case TouchPhase::Ended: {
        const bool fire = pressed_ && over;
        // Cleared before the dispatch, since a listener may destroy the button; no member is
        // touched afterwards.
        pressed_ = false;
        if (fire) {
          Event trig(events::kTriggered, true);
          dispatchEvent(trig);
        }
        break;
      }
      default:
        break;
    }
  });
}

void Button::render(RenderContext& ctx) {
  if (pressed_ && down_.valid()) {
    ctx.drawTexture(down_, up_.width(), up_.height());
    return;
  }
  if (pressed_) {
    // Shrink about the centre.
    const float w = up_.width(), h = up_.height();
    Matrix m;
    m.a = m.d = kPressedScale;
    // A picture 100 wide gets an offset of 5 and covers 5 to 95.
    m.tx = w * (1 - kPressedScale) / 2;
    m.ty = h * (1 - kPressedScale) / 2;
    ctx.push(m, 1, BlendMode::Normal);
    ctx.drawTexture(up_, w, h);
    ctx.pop();
    return;
  }
  ctx.drawTexture(up_, up_.width(), up_.height());
}

}  // namespace eng

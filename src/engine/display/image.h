#pragma once
#include "engine/display/display_object.h"
#include "engine/render/texture.h"

namespace eng {

// A texture or atlas frame shown at its own size (scale 1 = the texture's logical size).
class Image : public DisplayObject {
 public:
  explicit Image(Texture tex = {});
  const Texture& texture() const { return texture_; }
  // Swaps the picture; the object keeps its scale.
  void setTexture(Texture tex) { texture_ = std::move(tex); }
  // Sets the scale back to 1 so the object shows the texture at its own size.
  void readjustSize() { setScaleX(1); setScaleY(1); }

  Rect localBounds() const override { return {0, 0, texture_.width(), texture_.height()}; }
  void render(RenderContext& ctx) override;

 private:
  Texture texture_;
};

// A picture with a pressed look while a touch that began on it is held over it. Sends
// `triggered` when such a touch ends over it.
class Button : public DisplayObject {
 public:
  explicit Button(Texture up, Texture down = {});
  const Texture& upState() const { return up_; }
  bool pressed() const { return pressed_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }
  // How much the pressed look shrinks the picture when there is no down picture.
  static constexpr float kPressedScale = 0.9f;

  Rect localBounds() const override { return {0, 0, up_.width(), up_.height()}; }
  void render(RenderContext& ctx) override;

 private:
  Texture up_, down_;
  bool pressed_ = false;
  bool enabled_ = true;
};

}  // namespace eng

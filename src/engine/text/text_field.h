#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/text/text_layout.h"

namespace eng {

class Font;

// A text in one font, drawn as one textured quad per glyph in display order. Placed by its
// top-left corner: the first line's top is at y 0; with Left alignment lines start at x 0, with
// Center they are centred on x 0 (so they reach left of the field). The field's width only wraps
// whole words at spaces; its height is the box for bounds and touches and never clips the text.
class TextField : public DisplayObject {
 public:
  // A null font draws nothing.
  TextField(std::shared_ptr<Font> font, float width, float height, std::string text = {});

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::shared_ptr<Font>& font() const { return font_; }
  void setFont(std::shared_ptr<Font> font);

  // The box, in the field's own coordinates.
  float fieldWidth() const { return boxW_; }
  float fieldHeight() const { return boxH_; }
  void setFieldSize(float w, float h);
  // On a text field width and height are the box: setting them resizes it and never scales the
  // text (they hide DisplayObject's scaling setters). The getters stay DisplayObject's.
  void setWidth(float w) { setFieldSize(w, boxH_); }
  void setHeight(float h) { setFieldSize(boxW_, h); }

  // Multiplies the font's size: at 1 a 1000-unit em is 25 stage pixels.
  float textScale() const { return scale_; }
  void setTextScale(float s);
  // 0xAARRGGBB; alpha 0 draws nothing. Opaque black at first.
  std::uint32_t color() const { return color_; }
  void setColor(std::uint32_t argb) { color_ = argb; }
  TextAlign align() const { return align_; }
  void setAlign(TextAlign a);

  // The lines and glyph positions, laid out again only after a change.
  const TextLayout& layout() const;
  // Where the text's lines lie, in the field's coordinates (empty text: an empty rect at 0,0).
  Rect textBounds() const { return layout().bounds; }

  Rect localBounds() const override { return {0, 0, boxW_, boxH_}; }
  void render(RenderContext& ctx) override;

 private:
  std::shared_ptr<Font> font_;
  std::string text_;
  float boxW_, boxH_;
  float scale_ = 1;
  std::uint32_t color_ = 0xFF000000u;
  TextAlign align_ = TextAlign::Left;
  mutable TextLayout layout_;
  mutable bool dirty_ = true;
  mutable std::uint64_t layoutVersion_ = 0;
  std::uint64_t preparedLayout_ = ~std::uint64_t{0};
  // Which atlas build the layout's glyphs were last made sure of.
  const void* preparedAtlas_ = nullptr;
  std::uint64_t preparedGeneration_ = 0;
};

}  // namespace eng

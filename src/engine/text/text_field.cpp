/*
 * Keeps a text with its box, scale and alignment, lays it out lazily and draws a quad for each
 * visible glyph. Setters that affect the layout mark it dirty, and the next layout() call rebuilds
 * it and raises a version number. render() compares that version and the atlas generation with
 * those it last prepared, and asks the atlas for glyphs only when something differs.
 */
#include "engine/text/text_field.h"

#include <cmath>
#include <vector>

#include "engine/text/font.h"

namespace eng {

TextField::TextField(std::shared_ptr<Font> font, float width, float height, std::string text)
    : font_(std::move(font)), text_(std::move(text)), boxW_(width), boxH_(height) {}

void TextField::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  dirty_ = true;
}

void TextField::setFont(std::shared_ptr<Font> font) {
  font_ = std::move(font);
  dirty_ = true;
  preparedAtlas_ = nullptr;
}

void TextField::setFieldSize(float w, float h) {
  // Height is no input to layoutText(), so changing it alone keeps the layout.
  if (w != boxW_) dirty_ = true;
  boxW_ = w;
  boxH_ = h;
}

void TextField::setTextScale(float s) {
  if (s == scale_) return;
  scale_ = s;
  dirty_ = true;
}

void TextField::setAlign(TextAlign a) {
  if (a == align_) return;
  align_ = a;
  dirty_ = true;
}

const TextLayout& TextField::layout() const {
  if (dirty_) {
    layout_ = font_ ? layoutText(*font_, text_, boxW_, scale_, align_) : TextLayout{};
    dirty_ = false;
    ++layoutVersion_;
  }
  return layout_;
}

void TextField::render(RenderContext& ctx) {
  const TextLayout& lay = layout();
  if (!font_ || lay.glyphs.empty() || (color_ >> 24) == 0) return;
  if (!(lay.pixelsPerUnit > 0) || !std::isfinite(lay.pixelsPerUnit)) return;
  if (ctx.alpha() <= 0) return;
  GlyphAtlas& atlas = font_->atlas(lay.pixelsPerUnit);
  // The generation catches an atlas rebuilt by another field's glyphs, or a new one at the old
  // address after setContentScale().
  if (preparedAtlas_ != &atlas || preparedGeneration_ != atlas.generation() ||
      preparedLayout_ != layoutVersion_) {
    std::vector<std::uint32_t> ids;
    ids.reserve(lay.glyphs.size());
    for (const PlacedGlyph& g : lay.glyphs) ids.push_back(g.glyph);
    atlas.prepare(ids.data(), ids.size());
    preparedAtlas_ = &atlas;
    // Read after prepare(), which may have just changed it; an earlier value would force another
    // round next frame.
    preparedGeneration_ = atlas.generation();
    preparedLayout_ = layoutVersion_;
  }
  const float res = atlas.resolution();
  const float inv = 1 / res;
  const Matrix& m = ctx.matrix();
  const float alpha = ctx.alpha();
  const BlendMode blend = ctx.blend();
  int lastPage = -1;
  const TextureSource* src = nullptr;
  float pw = 1, ph = 1;
  for (const PlacedGlyph& g : lay.glyphs) {
    const GlyphSlot* s = atlas.slot(g.glyph);
    if (!s || s->page < 0) continue;
    if (s->page != lastPage) {
      const auto& page = atlas.page(s->page, color_);
      if (!page) continue;
      src = page.get();
      pw = static_cast<float>(src->width);
      ph = static_cast<float>(src->height);
      lastPage = s->page;
    }
    // Glyph rasters were made at a whole-pixel origin: snap the pen to the atlas pixel grid.
    const float x0 = (std::round(g.x * res) + static_cast<float>(s->left)) * inv;
    // At resolution 2, a pen y of 30.3 rounds to 61 atlas pixels; with top -21 that is 40, or 20
    // in field units.
    const float y0 = (std::round(g.y * res) + static_cast<float>(s->top)) * inv;
    const float x1 = x0 + s->region.width * inv, y1 = y0 + s->region.height * inv;
    const float u0 = s->region.x / pw, v0 = s->region.y / ph;
    const float u1 = s->region.right() / pw, v1 = s->region.bottom() / ph;
    // All four corners go through the matrix, so rotation and skew carry over to the quad.
    const Point p0 = m.apply(x0, y0), p1 = m.apply(x1, y0), p2 = m.apply(x0, y1), p3 = m.apply(x1, y1);
    Quad q;
    q.v[0] = {p0.x, p0.y, u0, v0, alpha};
    q.v[1] = {p1.x, p1.y, u1, v0, alpha};
    q.v[2] = {p2.x, p2.y, u0, v1, alpha};
    q.v[3] = {p3.x, p3.y, u1, v1, alpha};
    ctx.addQuad(src, blend, q);
  }
}

}  // namespace eng

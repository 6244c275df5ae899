#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/texture.h"

namespace eng {

class GlyphAtlas;

// A scalable (TrueType-outline) font parsed with FreeType. Metrics are in the font's own units;
// text scale turns them into stage pixels (see kStagePixelsPerFontUnit in text_layout.h).
// Glyph pictures are rasterised once per size into shared atlases that the font keeps.
class Font {
 public:
  // Parses the bytes (they are copied). Null and one logged line when they are not a font.
  static std::shared_ptr<Font> fromMemory(const void* data, std::size_t size, std::string label);
  // Reads and parses a file; a missing file logs `missing font file "path"`.
  static std::shared_ptr<Font> fromFile(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& label() const { return label_; }
  int unitsPerEm() const { return unitsPerEm_; }
  int ascender() const { return ascender_; }    // above the baseline, > 0
  int descender() const { return descender_; }  // below the baseline, <= 0
  int lineHeight() const { return lineHeight_; }  // baseline to baseline
  std::size_t glyphCount() const { return glyphCount_; }

  struct Metrics {
    std::uint32_t glyph = 0;  // 0: the font lacks the code point (it draws the font's .notdef)
    int advance = 0;          // font units
  };
  // A code point the font lacks logs `missing glyph "U+XXXX" in font "label"` once.
  const Metrics& metrics(char32_t cp) const;
  bool hasKerning() const { return hasKerning_; }
  int kerning(std::uint32_t left, std::uint32_t right) const;  // font units

  // Device pixels per logical stage pixel at which glyphs are rasterised, so a stage stretched
  // over a larger window stays sharp. Changing it drops every atlas (they rebuild on next use).
  float contentScale() const { return contentScale_; }
  void setContentScale(float s);

  // The glyph pictures at `pixelsPerUnit` stage pixels per font unit. The reference stays valid
  // until setContentScale.
  GlyphAtlas& atlas(float pixelsPerUnit);

 private:
  friend class GlyphAtlas;
  struct Impl;
  Font(std::unique_ptr<Impl> impl, std::string label);
  std::unique_ptr<Impl> impl_;
  std::string label_;
  int unitsPerEm_ = 1000;
  int ascender_ = 0, descender_ = 0, lineHeight_ = 0;
  std::size_t glyphCount_ = 0;
  bool hasKerning_ = false;
  float contentScale_ = 1;
  Metrics ascii_[128];
  mutable std::unordered_map<char32_t, Metrics> others_;
  std::map<float, std::unique_ptr<GlyphAtlas>> atlases_;
};

// Where one glyph's picture lies in its atlas page and how it sits on the pen position.
struct GlyphSlot {
  int page = -1;         // -1: nothing to draw (a space)
  Rect region;           // atlas pixels, with a transparent pixel of margin all round
  int left = 0, top = 0;  // region's top-left from the pen on the baseline, atlas pixels (y down)
};

// The pictures of one font at one size: coverage pages rasterised once, and a premultiplied
// RGBA copy of each page per colour asked for. Pages keep their pixels on the CPU, so the GPU
// copies are rebuilt after a lost context. A glyph not rasterised yet is added by prepare(),
// which then builds new pages (the old ones stay valid for whoever still holds them).
class GlyphAtlas {
 public:
  GlyphAtlas(Font& font, float pixelsPerUnit);

  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Atlas pixels per stage pixel.
  float resolution() const { return resolution_; }
  // Changes each time the pages are rebuilt; never the same for two atlases.
  std::uint64_t generation() const { return generation_; }

  void prepare(const std::uint32_t* glyphs, std::size_t count);
  // Null until the glyph is prepared.
  const GlyphSlot* slot(std::uint32_t glyph) const;
  int pageCount() const { return static_cast<int>(pages_.size()); }
  // Page `page` tinted `argb` (0xAARRGGBB), made on first request and kept for the atlas's life
  // (one RGBA copy per colour: fine for a few fixed colours, not for a colour that animates).
  const std::shared_ptr<TextureSource>& page(int page, std::uint32_t argb);

  static constexpr int kMaxPageSize = 2048;

 private:
  struct Raster {
    int width = 0, height = 0, left = 0, top = 0;  // FreeType's bitmap_left/bitmap_top
    std::vector<std::uint8_t> coverage;
  };
  struct Page {
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
    std::map<std::uint32_t, std::shared_ptr<TextureSource>> tinted;
  };
  void rasterise(std::uint32_t glyph);
  void pack();

  Font& font_;
  float pixelsPerUnit_;
  float resolution_;
  std::uint64_t generation_ = 0;
  std::vector<int> slotIndex_;  // by glyph id; -1 = not rasterised
  std::vector<GlyphSlot> slots_;
  std::vector<Raster> rasters_;
  std::vector<Page> pages_;
};

}  // namespace eng

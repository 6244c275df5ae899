/*
 * Parses a font with FreeType, answers metrics in font units, and turns outlines into pages of
 * glyph coverage that are tinted into RGBA textures on demand. A caller takes the atlas for one
 * scale from the font, prepares the glyph ids it needs, then reads slots and pages. Preparing a
 * glyph the atlas lacks repacks all its pages and changes its generation, so slots and pages read
 * earlier are out of date. The atlases of a font share its one FreeType face, so each rasterising
 * step sets the face's size again.
 */
#include "engine/text/font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numeric>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include "engine/core/log.h"

namespace eng {

struct Font::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<std::uint8_t> bytes;  // FreeType reads from them for the face's whole life
  // The body runs before the members are destroyed, so the face closes while bytes still exists,
  // and the library goes after its face. The null checks let an Impl abandoned halfway through
  // fromMemory() clean up too.
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {
// Glyph rasters bigger than this (in device pixels per em) are drawn stretched instead.
constexpr float kMaxEmPixels = 512;
// Up to this size the whole printable ASCII set is rasterised with the first page; larger sizes
// rasterise only the glyphs their texts use.
constexpr float kPrefillEmPixels = 160;
// Gap between glyphs on a page, so linear sampling never picks up a neighbour.
constexpr int kGap = 1;
// Transparent border inside each region, so a glyph's edge fades out under linear sampling.
constexpr int kMargin = 1;
// Unique across atlases, so a field never mistakes a new atlas for one it has prepared.
std::uint64_t nextGeneration() {
  static std::uint64_t next = 0;
  // The first value is 1, which leaves 0 for an atlas that has not packed anything yet.
  return ++next;
}
}  // namespace

std::shared_ptr<Font> Font::fromMemory(const void* data, std::size_t size, std::string label) {
  auto impl = std::make_unique<Impl>();
  if (!data || size == 0) {
    logLine("cannot parse font \"" + label + "\": no data");
    return nullptr;
  }
  const auto* p = static_cast<const std::uint8_t*>(data);
  impl->bytes.assign(p, p + size);
  if (FT_Init_FreeType(&impl->library) != 0) {
    logLine("cannot parse font \"" + label + "\": FreeType did not start");
    return nullptr;
  }
  // Parses the copy in impl, because FreeType keeps pointing into the buffer it is given. Index 0
  // takes the first face of a collection.
  const FT_Error err = FT_New_Memory_Face(impl->library, impl->bytes.data(),
                                          static_cast<FT_Long>(impl->bytes.size()), 0, &impl->face);
  if (err != 0) {
    logLine("cannot parse font \"" + label + "\": not a font (FreeType error " + std::to_string(err) + ")");
    return nullptr;
  }
  if (!FT_IS_SCALABLE(impl->face) || impl->face->units_per_EM == 0) {
    logLine("cannot parse font \"" + label + "\": no scalable outlines");
    return nullptr;
  }
  return std::shared_ptr<Font>(new Font(std::move(impl), std::move(label)));
}

std::shared_ptr<Font> Font::fromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    logMissing("font file", path);
    return nullptr;
  }
  // An empty file arrives in fromMemory() with size 0 and gets its "no data" line.
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return fromMemory(bytes.data(), bytes.size(), path);
}

Font::Font(std::unique_ptr<Impl> impl, std::string label) : impl_(std::move(impl)), label_(std::move(label)) {
  FT_Face f = impl_->face;
  unitsPerEm_ = f->units_per_EM;
  ascender_ = f->ascender;
  descender_ = f->descender;
  // The descender is negative or zero, so subtracting it adds: 800 and -200 give a line height of
  // 1000.
  lineHeight_ = f->height > 0 ? f->height : ascender_ - descender_;
  glyphCount_ = static_cast<std::size_t>(std::max<FT_Long>(f->num_glyphs, 0));
  hasKerning_ = FT_HAS_KERNING(f);
  for (char32_t cp = 0; cp < 128; ++cp) {
    Metrics& m = ascii_[cp];
    if (cp < 0x20 || cp == 0x7f) continue;  // control characters take no room
    m.glyph = FT_Get_Char_Index(f, cp);
    FT_Fixed adv = 0;
    // FT_LOAD_NO_SCALE yields the advance in font units and needs no size set on the face. On
    // failure the advance stays 0.
    if (FT_Get_Advance(f, m.glyph, FT_LOAD_NO_SCALE, &adv) == 0) m.advance = static_cast<int>(adv);
  }
}

Font::~Font() = default;

// ASCII comes from the table filled by the constructor; other code points are looked up once and
// cached, absent ones included, which keeps the log to one line each. References stay valid as
// others_ grows, since an unordered_map does not move its elements.
const Font::Metrics& Font::metrics(char32_t cp) const {
  if (cp < 128) return ascii_[cp];
  auto it = others_.find(cp);
  if (it != others_.end()) return it->second;
  Metrics m;
  m.glyph = FT_Get_Char_Index(impl_->face, cp);
  FT_Fixed adv = 0;
  if (FT_Get_Advance(impl_->face, m.glyph, FT_LOAD_NO_SCALE, &adv) == 0) m.advance = static_cast<int>(adv);
  if (m.glyph == 0) {
    char key[16];
    std::snprintf(key, sizeof key, "U+%04X", static_cast<unsigned>(cp));
    logMissing("glyph", key, " in font \"" + label_ + "\"");
  }
  return others_.emplace(cp, m).first->second;
}

int Font::kerning(std::uint32_t left, std::uint32_t right) const {
  if (!hasKerning_ || left == 0 || right == 0) return 0;
  FT_Vector k{0, 0};
  if (FT_Get_Kerning(impl_->face, left, right, FT_KERNING_UNSCALED, &k) != 0) return 0;
  return static_cast<int>(k.x);
}

void Font::setContentScale(float s) {
  // Written as !(s > 0) so that NaN is turned away along with zero and negatives.
  if (!(s > 0) || s == contentScale_) return;
  contentScale_ = s;
  atlases_.clear();
}

GlyphAtlas& Font::atlas(float pixelsPerUnit) {
  // The key is the exact float, so scales that differ in the last bit get separate atlases. NaN
  // would break the map's ordering; TextField::render() filters it out before calling.
  auto it = atlases_.find(pixelsPerUnit);
  if (it == atlases_.end()) {
    it = atlases_.emplace(pixelsPerUnit, std::make_unique<GlyphAtlas>(*this, pixelsPerUnit)).first;
  }
  return *it->second;
}

// ---------------------------------------------------------------------------------------------

GlyphAtlas::GlyphAtlas(Font& font, float pixelsPerUnit) : font_(font), pixelsPerUnit_(pixelsPerUnit) {
  const float emStage = std::max(pixelsPerUnit, 0.0f) * static_cast<float>(font.unitsPerEm());
  resolution_ = font.contentScale();
  // Caps the em at kMaxEmPixels by lowering the resolution. An em of 400 stage pixels at content
  // scale 2 would need 800 device pixels, so the resolution becomes 512 / 400 = 1.28; an em of 25
  // needs 50 and keeps 2.
  if (emStage * resolution_ > kMaxEmPixels) resolution_ = kMaxEmPixels / emStage;
  slotIndex_.assign(font.glyphCount(), -1);
  if (emStage * resolution_ > kPrefillEmPixels) return;
  // Printable ASCII up front, so ordinary text builds its pages once.
  std::vector<std::uint32_t> ascii;
  for (char32_t cp = 0x20; cp < 0x7f; ++cp) ascii.push_back(font.metrics(cp).glyph);
  prepare(ascii.data(), ascii.size());
}

void GlyphAtlas::prepare(const std::uint32_t* glyphs, std::size_t count) {
  bool added = false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t g = glyphs[i];
    // Ids beyond the font's glyph count are ignored. rasterise() fills slotIndex_ at once, so a
    // glyph repeated in the same batch is skipped the second time.
    if (g >= slotIndex_.size() || slotIndex_[g] >= 0) continue;
    rasterise(g);
    added = true;
  }
  // One repack serves the whole batch; with nothing added, the generation and the tinted textures
  // stay as they are.
  if (added) pack();
}

const GlyphSlot* GlyphAtlas::slot(std::uint32_t glyph) const {
  if (glyph >= slotIndex_.size() || slotIndex_[glyph] < 0) return nullptr;
  // Points into slots_, which may reallocate when a later prepare() adds glyphs, so don't hold it
  // across that call.
  return &slots_[static_cast<std::size_t>(slotIndex_[glyph])];
}

void GlyphAtlas::rasterise(std::uint32_t glyph) {
  FT_Face f = font_.impl_->face;
  Raster r;
  const float emDevice = pixelsPerUnit_ * static_cast<float>(font_.unitsPerEm()) * resolution_;
  // FreeType takes sizes in 1/64 point, and at 72 dpi a point is a pixel: an em of 50 pixels
  // becomes 3200.
  const auto size26 = static_cast<FT_F26Dot6>(std::lround(emDevice * 64.0f));
  if (size26 > 0 && FT_Set_Char_Size(f, 0, size26, 72, 72) == 0 &&
      FT_Load_Glyph(f, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER) == 0) {
    const FT_Bitmap& bm = f->glyph->bitmap;
    // The limit leaves room for margin and gap on both sides, so pack() can count on every cell
    // fitting an empty page.
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0 &&
        static_cast<int>(bm.width) <= kMaxPageSize - 2 * (kMargin + kGap) &&
        static_cast<int>(bm.rows) <= kMaxPageSize - 2 * (kMargin + kGap)) {
      r.width = static_cast<int>(bm.width);
      r.height = static_cast<int>(bm.rows);
      r.left = f->glyph->bitmap_left;
      r.top = f->glyph->bitmap_top;
      r.coverage.resize(static_cast<std::size_t>(r.width) * r.height);
      for (int y = 0; y < r.height; ++y) {
        // Rows in FreeType's bitmap may be padded to pitch bytes; the copy is stored without
        // padding.
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        std::copy(row, row + r.width, r.coverage.begin() + static_cast<std::ptrdiff_t>(y) * r.width);
      }
    }
  }
  // A blank, failed or oversized glyph also gets an entry, with empty coverage, so it isn't tried
  // again. slots_ and rasters_ grow together and share this index.
  slotIndex_[glyph] = static_cast<int>(slots_.size());
  slots_.emplace_back();
  rasters_.push_back(std::move(r));
}

void GlyphAtlas::pack() {
  // Shelf packing, tallest first; a page holds up to kMaxPageSize square.
  std::vector<std::size_t> order(rasters_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return rasters_[a].height != rasters_[b].height ? rasters_[a].height > rasters_[b].height : a < b;
  });
  constexpr int pad = kMargin + kGap;
  long long area = 0;
  int widest = 0;
  for (const Raster& r : rasters_) {
    if (r.coverage.empty()) continue;
    area += static_cast<long long>(r.width + 2 * pad) * (r.height + 2 * pad);
    widest = std::max(widest, r.width + 2 * pad);
  }
  int pageWidth = 64;
  // Doubles the width until a square page would hold the total area and the widest cell fits. 95
  // cells of 24 by 34 cover 77520 pixels: 256 squared is 65536, too little, so the width is 512.
  while (pageWidth < kMaxPageSize && (static_cast<long long>(pageWidth) * pageWidth < area || pageWidth < widest)) {
    pageWidth *= 2;
  }

  pages_.clear();
  int x = 0, y = 0, shelf = 0;
  auto newPage = [&] {
    pages_.emplace_back();
    pages_.back().width = pageWidth;
    x = y = shelf = 0;
  };
  for (std::size_t i : order) {
    const Raster& r = rasters_[i];
    GlyphSlot& s = slots_[i];
    if (r.coverage.empty()) {
      s = GlyphSlot{};
      continue;
    }
    const int w = r.width + 2 * pad, h = r.height + 2 * pad;
    if (pages_.empty()) newPage();
    if (x + w > pageWidth) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    if (y + h > kMaxPageSize) newPage();
    s.page = static_cast<int>(pages_.size()) - 1;
    // The region takes in the margin but not the gap. A glyph 10 wide at x 0 has a 14-wide cell, a
    // region from 1 that is 12 wide, and its own pixels from 2.
    s.region = {static_cast<float>(x + kGap), static_cast<float>(y + kGap), static_cast<float>(r.width + 2 * kMargin),
                static_cast<float>(r.height + 2 * kMargin)};
    s.left = r.left - kMargin;
    // FreeType measures top upwards from the baseline and slots count downwards, hence the sign: a
    // top of 20 becomes -21 with the margin.
    s.top = -r.top - kMargin;
    Page& p = pages_.back();
    p.height = std::max(p.height, y + h);
    x += w;
    shelf = std::max(shelf, h);
  }
  for (Page& p : pages_) {
    // Rounds up to a multiple of 4, so 33 becomes 36; kMaxPageSize is itself a multiple, so the
    // limit still holds. Coverage is allocated here because heights are final only after
    // placement.
    p.height = (p.height + 3) / 4 * 4;
    p.coverage.assign(static_cast<std::size_t>(p.width) * p.height, 0);
  }
  for (std::size_t i = 0; i < rasters_.size(); ++i) {
    const Raster& r = rasters_[i];
    const GlyphSlot& s = slots_[i];
    if (s.page < 0) continue;
    Page& p = pages_[static_cast<std::size_t>(s.page)];
    const int ox = static_cast<int>(s.region.x) + kMargin, oy = static_cast<int>(s.region.y) + kMargin;
    for (int row = 0; row < r.height; ++row) {
      std::copy_n(r.coverage.begin() + static_cast<std::ptrdiff_t>(row) * r.width, r.width,
                  p.coverage.begin() + static_cast<std::ptrdiff_t>(oy + row) * p.width + ox);
    }
  }
  generation_ = nextGeneration();
}

const std::shared_ptr<TextureSource>& GlyphAtlas::page(int index, std::uint32_t argb) {
  static const std::shared_ptr<TextureSource> none;
  if (index < 0 || index >= pageCount()) return none;
  Page& p = pages_[static_cast<std::size_t>(index)];
  auto it = p.tinted.find(argb);
  if (it != p.tinted.end()) return it->second;
  const unsigned a = argb >> 24, r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
  std::vector<std::uint8_t> px(p.coverage.size() * 4);
  for (std::size_t i = 0; i < p.coverage.size(); ++i) {
    // Alpha is applied first and the colour is then scaled by the result, which gives
    // premultiplied pixels; adding 127 rounds the division. Coverage 128 with 0x80FF0000 gives
    // alpha 64 and red 64.
    const unsigned pa = (p.coverage[i] * a + 127) / 255;
    px[i * 4 + 0] = static_cast<std::uint8_t>((r * pa + 127) / 255);
    px[i * 4 + 1] = static_cast<std::uint8_t>((g * pa + 127) / 255);
    px[i * 4 + 2] = static_cast<std::uint8_t>((b * pa + 127) / 255);
    px[i * 4 + 3] = static_cast<std::uint8_t>(pa);
  }
  auto src = std::make_shared<TextureSource>(p.width, p.height, std::move(px));
  char tag[64];
  std::snprintf(tag, sizeof tag, " glyphs %.3fpx/em page %d #%08X", pixelsPerUnit_ * font_.unitsPerEm(), index,
                static_cast<unsigned>(argb));
  src->label = font_.label() + tag;
  return p.tinted.emplace(argb, std::move(src)).first->second;
}

}  // namespace eng

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/platform/headless_host.h"
#include "engine/state/application.h"
#include "engine/text/font.h"
#include "engine/text/text_field.h"
#include "engine/text/text_layout.h"

namespace eng {
namespace {

std::string fontPath() {
  return (std::filesystem::path(BORQ_SOURCE_DIR) / "assets" / "fonts" / "Quicksand-Bold.ttf").string();
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct LogCapture {
  LogCapture() {
    previous = setLogSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  ~LogCapture() { setLogSink(std::move(previous)); }
  std::vector<std::string> lines;
  LogSink previous;
};

// Keeps every batch with a copy of its quads.
struct RecordingRenderer : RenderBackend {
  struct Drawn {
    const TextureSource* texture;
    BlendMode blend;
    std::vector<Quad> quads;
  };
  std::vector<Drawn> batches;
  void drawBatch(const Batch& b, const Quad* quads) override {
    batches.push_back({b.texture, b.blend, std::vector<Quad>(quads + b.first, quads + b.first + b.count)});
  }
  std::size_t quadCount() const {
    std::size_t n = 0;
    for (const Drawn& d : batches) n += d.quads.size();
    return n;
  }
};

// The game's font, parsed from bytes in memory as the game does with its compiled-in copy.
class TextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto bytes = readBytes(fontPath());
    ASSERT_FALSE(bytes.empty()) << fontPath();
    font_ = Font::fromMemory(bytes.data(), bytes.size(), "Quicksand-Bold");
    ASSERT_NE(font_, nullptr);
  }
  static void TearDownTestSuite() { font_.reset(); }

  // Draws `root` once and returns what reached the backend.
  static RecordingRenderer draw(DisplayObject& root) {
    RecordingRenderer r;
    RenderContext ctx(&r, 800, 480);
    ctx.push(root.transformationMatrix(), root.alpha(), root.blendMode());
    root.render(ctx);
    ctx.pop();
    ctx.flush();
    return r;
  }

  static std::shared_ptr<Font> font_;
};
std::shared_ptr<Font> TextTest::font_;

TEST_F(TextTest, CommittedFontHasTheMetricsTheSizeRuleAssumes) {
  EXPECT_EQ(font_->unitsPerEm(), 1000);
  EXPECT_EQ(font_->ascender(), 1000);
  EXPECT_EQ(font_->descender(), -250);
  EXPECT_EQ(font_->lineHeight(), 1250);
  // Indonesian needs only basic Latin, but names and loanwords bring accents.
  EXPECT_NE(font_->metrics(U'é').glyph, 0u);
}

TEST_F(TextTest, BadFontDataIsRefusedWithOneLine) {
  LogCapture log;
  const std::string junk = "this is not a font at all, just some bytes";
  EXPECT_EQ(Font::fromMemory(junk.data(), junk.size(), "junk"), nullptr);
  EXPECT_EQ(Font::fromMemory(nullptr, 0, "empty"), nullptr);
  auto bytes = readBytes(fontPath());
  bytes.resize(bytes.size() / 8);  // truncated: the tables point past the end
  EXPECT_EQ(Font::fromMemory(bytes.data(), bytes.size(), "truncated"), nullptr);
  EXPECT_EQ(Font::fromFile("/nonexistent/dir/font.ttf"), nullptr);
  ASSERT_EQ(log.lines.size(), 4u);
  EXPECT_EQ(log.lines[0].rfind("cannot parse font \"junk\"", 0), 0u) << log.lines[0];
  EXPECT_EQ(log.lines[1].rfind("cannot parse font \"empty\"", 0), 0u) << log.lines[1];
  EXPECT_EQ(log.lines[2].rfind("cannot parse font \"truncated\"", 0), 0u) << log.lines[2];
  EXPECT_EQ(log.lines[3], "missing font file \"/nonexistent/dir/font.ttf\"");
}

// Expected widths are the font's advance widths (read from its hmtx table independently of
// FreeType) times 0.025 px per unit times the text scale.
TEST_F(TextTest, LineWidthFollowsTheSizeRule) {
  struct Case {
    const char* text;
    float scale;
    float width;
  } cases[] = {
      {"0:00", 1, 52.875f},                    // 614 + 273 + 614 + 614 units
      {"0:00", 3, 158.625f},
      {"1000", 3, 165.45f},
      {"SELAMAT PAGI SEMUA", 1, 263.975f},     // 10559 units
      {"Ayo main!", 2, 238.2f},                // 4764 units
      {" ", 1, 7.0f},
  };
  for (const Case& c : cases) {
    const TextLayout lay = layoutText(*font_, c.text, 0, c.scale, TextAlign::Left);
    ASSERT_EQ(lay.lines.size(), 1u) << c.text;
    EXPECT_NEAR(lay.lines[0].width, c.width, 1e-3) << c.text << " at " << c.scale;
    EXPECT_FLOAT_EQ(lay.lines[0].x, 0) << c.text;
    EXPECT_NEAR(lay.lineHeight, 31.25f * c.scale, 1e-4);
  }
}

TEST_F(TextTest, GlyphsSitOnTheBaselineAtTheirAdvances) {
  const TextLayout lay = layoutText(*font_, "0:00", 0, 2, TextAlign::Left);
  ASSERT_EQ(lay.glyphs.size(), 4u);
  const float x[] = {0, 614 * 0.05f, 887 * 0.05f, 1501 * 0.05f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(lay.glyphs[i].x, x[i], 1e-3) << i;
    EXPECT_NEAR(lay.glyphs[i].y, 50.0f, 1e-4) << i;  // ascender 1000 units at 0.05 px
  }
  EXPECT_EQ(lay.glyphs[0].glyph, lay.glyphs[2].glyph);
}

TEST_F(TextTest, CentreAlignmentCentresEachLineOnTheFieldsX) {
  // The HUD's score grows digit by digit and stays centred on its x.
  for (const char* score : {"0", "20", "1000", "123456"}) {
    TextField f(font_, 100, 20, score);
    f.setAlign(TextAlign::Center);
    const Rect b = f.textBounds();
    EXPECT_NEAR(b.x + b.width / 2, 0, 1e-4) << score;
    EXPECT_GT(b.width, 0);
  }
  // Lines of different widths are each centred, not the block.
  const TextLayout lay = layoutText(*font_, "1000\n0", 0, 1, TextAlign::Center);
  ASSERT_EQ(lay.lines.size(), 2u);
  EXPECT_NEAR(lay.lines[0].x, -55.15f / 2, 1e-3);
  EXPECT_NEAR(lay.lines[1].x, -15.35f / 2, 1e-3);
  EXPECT_NEAR(lay.glyphs.back().x, -15.35f / 2, 1e-3);
  EXPECT_NEAR(lay.bounds.x, -55.15f / 2, 1e-3);
  EXPECT_NEAR(lay.bounds.width, 55.15f, 1e-3);
}

TEST_F(TextTest, WrapsWholeWordsAtSpaces) {
  const float two = layoutText(*font_, "ABC ABC", 0, 1, TextAlign::Left).lines[0].width;
  const float one = layoutText(*font_, "ABC", 0, 1, TextAlign::Left).lines[0].width;
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {"ABC ABC ABC", two, {"ABC ABC", "ABC"}},             // exactly as wide as the field fits
      {"ABC ABC ABC", two - 0.01f, {"ABC", "ABC", "ABC"}},
      {"ABC ABC ABC", 1000, {"ABC ABC ABC"}},
      {"ABC ABC ABC", 0, {"ABC ABC ABC"}},                   // no width: no wrapping
      {"ABC KESELAMATAN ABC", one + 1, {"ABC", "KESELAMATAN", "ABC"}},  // a long word stays whole
      {"KESELAMATAN", 10, {"KESELAMATAN"}},
      {"ABC\nABC ABC", two, {"ABC", "ABC ABC"}},
      {"ABC\n\nABC", 0, {"ABC", "", "ABC"}},
      {"ABC\n", 0, {"ABC", ""}},
  };
  for (const Case& c : cases) {
    const TextLayout lay = layoutText(*font_, c.text, c.width, 1, TextAlign::Left);
    std::vector<std::string> got;
    for (const TextLine& l : lay.lines) got.push_back(l.text);
    EXPECT_EQ(got, c.lines) << c.text << " in " << c.width;
    for (std::size_t i = 0; i < lay.lines.size(); ++i) {
      EXPECT_NEAR(lay.lines[i].y, 31.25f * static_cast<float>(i), 1e-3) << c.text;
    }
  }
  // The wrapped lines' glyphs start again at x 0 on the next baseline.
  const TextLayout lay = layoutText(*font_, "ABC ABC", one + 1, 1, TextAlign::Left);
  ASSERT_EQ(lay.glyphs.size(), 6u);
  EXPECT_NEAR(lay.glyphs[3].x, 0, 1e-4);
  EXPECT_NEAR(lay.glyphs[3].y, 25 + 31.25f, 1e-3);
}

TEST_F(TextTest, FieldBoxIsItsBoundsAndResizingNeverScalesTheText) {
  TextField f(font_, 100, 25, "0");
  f.setTextScale(3);
  f.setPosition(329, 110);
  EXPECT_FLOAT_EQ(f.localBounds().width, 100);
  EXPECT_FLOAT_EQ(f.localBounds().height, 25);
  const TextLayout before = f.layout();
  f.setWidth(350);
  f.setHeight(100);
  EXPECT_FLOAT_EQ(f.scaleX(), 1);
  EXPECT_FLOAT_EQ(f.scaleY(), 1);
  EXPECT_FLOAT_EQ(f.width(), 350);
  EXPECT_FLOAT_EQ(f.height(), 100);
  EXPECT_FLOAT_EQ(f.layout().lines[0].width, before.lines[0].width);
  // The text may stand taller than the box: nothing is clipped.
  EXPECT_GT(f.textBounds().height, 25);
  EXPECT_EQ(draw(f).quadCount(), 1u);
}

TEST_F(TextTest, DrawsOneQuadPerVisibleGlyphWhereTheLayoutPutsIt) {
  TextField f(font_, 100, 20, "H H");
  f.setPosition(230, 1);
  const RecordingRenderer r = draw(f);
  ASSERT_EQ(r.batches.size(), 1u);  // one atlas page, one draw call
  ASSERT_EQ(r.quadCount(), 2u);     // the space has no picture
  // 'H' spans x 75..644 and y 0..700 units: at 0.025 px, 1.9..16.1 and 17.5 above the baseline
  // (at 25 px). Quads cover whole pixels plus a transparent one of margin, so up to 2 px more.
  const Quad& q = r.batches[0].quads[0];
  EXPECT_NEAR(q.v[0].x, 230 + 1.9f, 2.01f);
  EXPECT_NEAR(q.v[3].x, 230 + 16.1f, 2.01f);
  EXPECT_NEAR(q.v[0].y, 1 + 25 - 17.5f, 2.01f);
  EXPECT_NEAR(q.v[3].y, 1 + 25, 2.01f);
  EXPECT_LE(q.v[0].x, 230 + 1.9f);  // and never less than the outline
  EXPECT_GE(q.v[3].x, 230 + 16.1f);
  EXPECT_LE(q.v[0].y, 1 + 25 - 17.5f);
  EXPECT_GE(q.v[3].y, 1 + 25);
  const Quad& q2 = r.batches[0].quads[1];
  EXPECT_NEAR(q2.v[0].x - q.v[0].x, (719 + 280) * 0.025f, 1.01f);
  // Same glyph, same picture.
  EXPECT_FLOAT_EQ(q.v[0].u, q2.v[0].u);
  EXPECT_FLOAT_EQ(q.v[3].v, q2.v[3].v);
}

TEST_F(TextTest, TextDrawsInDisplayOrderWithOtherObjects) {
  auto pic = std::make_shared<TextureSource>(2, 2, std::vector<std::uint8_t>(16, 255));
  Container root;
  root.addChild(std::make_unique<Image>(Texture(pic)));
  auto* label = root.add(std::make_unique<TextField>(font_, 100, 20, "0:00"));
  root.addChild(std::make_unique<Image>(Texture(pic)));
  const RecordingRenderer r = draw(root);
  ASSERT_EQ(r.batches.size(), 3u);
  EXPECT_EQ(r.batches[0].texture, pic.get());
  EXPECT_NE(r.batches[1].texture, pic.get());
  EXPECT_EQ(r.batches[1].quads.size(), 4u);
  EXPECT_EQ(r.batches[2].texture, pic.get());
  // An invisible field draws nothing; nor does one without a font.
  label->setVisible(false);
  EXPECT_EQ(draw(root).batches.size(), 1u);  // the two pictures merge into one batch
  TextField fontless(nullptr, 100, 20, "0:00");
  EXPECT_EQ(draw(fontless).quadCount(), 0u);
}

// Finds the page pixel with the most coverage and checks it is the colour, premultiplied.
TEST_F(TextTest, GlyphPagesArePremultipliedInTheFieldsColour) {
  struct Case {
    std::uint32_t argb;
    std::uint8_t r, g, b, a;
  } cases[] = {
      {0xFFFFFFFFu, 255, 255, 255, 255},
      {0xFF3366CCu, 0x33, 0x66, 0xCC, 255},
      {0x80FFFFFFu, 128, 128, 128, 128},
  };
  for (const Case& c : cases) {
    TextField f(font_, 100, 20, "H");
    f.setColor(c.argb);
    const RecordingRenderer r = draw(f);
    ASSERT_EQ(r.batches.size(), 1u);
    const TextureSource& src = *r.batches[0].texture;
    ASSERT_EQ(src.pixels.size(), static_cast<std::size_t>(src.width) * src.height * 4);
    std::size_t best = 0;
    for (std::size_t i = 0; i < src.pixels.size(); i += 4) {
      const auto* p = &src.pixels[i];
      ASSERT_LE(p[0], p[3]);  // premultiplied: no channel above alpha
      ASSERT_LE(p[1], p[3]);
      ASSERT_LE(p[2], p[3]);
      if (p[3] > src.pixels[best + 3]) best = i;
    }
    EXPECT_EQ(src.pixels[best + 0], c.r) << std::hex << c.argb;
    EXPECT_EQ(src.pixels[best + 1], c.g) << std::hex << c.argb;
    EXPECT_EQ(src.pixels[best + 2], c.b) << std::hex << c.argb;
    EXPECT_EQ(src.pixels[best + 3], c.a) << std::hex << c.argb;
  }
  TextField clear(font_, 100, 20, "H");
  clear.setColor(0x00FFFFFF);  // no alpha: nothing to draw
  EXPECT_EQ(draw(clear).quadCount(), 0u);
}

TEST_F(TextTest, FieldsShareOnePagePerSizeAndColourAndTheFieldAlphaReachesTheVertices) {
  Container root;
  auto* a = root.add(std::make_unique<TextField>(font_, 100, 20, "0:00"));
  auto* b = root.add(std::make_unique<TextField>(font_, 100, 20, "123"));
  b->setAlpha(0.5f);
  RecordingRenderer r = draw(root);
  ASSERT_EQ(r.batches.size(), 1u);  // both fields in one draw call
  EXPECT_FLOAT_EQ(r.batches[0].quads.front().v[0].alpha, 1.0f);
  EXPECT_FLOAT_EQ(r.batches[0].quads.back().v[0].alpha, 0.5f);

  b->setColor(0xFFFFFFFF);
  r = draw(root);
  ASSERT_EQ(r.batches.size(), 2u);
  EXPECT_NE(r.batches[0].texture, r.batches[1].texture);

  b->setColor(a->color());
  b->setTextScale(3);
  r = draw(root);
  ASSERT_EQ(r.batches.size(), 2u);
  EXPECT_NE(r.batches[0].texture, r.batches[1].texture);
}

// The pages keep their pixels after drawing, so a GPU backend that lost its context uploads them
// again from the same sources: drawing after the loss gives the same quads on the same pixels.
TEST_F(TextTest, GlyphPagesKeepTheirPixelsForAContextLoss) {
  TextField f(font_, 100, 20, "Skor 1000");
  const RecordingRenderer first = draw(f);
  ASSERT_EQ(first.batches.size(), 1u);
  const TextureSource* src = first.batches[0].texture;
  const std::vector<std::uint8_t> pixels = src->pixels;
  const std::uint64_t id = src->id;
  ASSERT_FALSE(pixels.empty());
  const RecordingRenderer second = draw(f);
  ASSERT_EQ(second.batches.size(), 1u);
  EXPECT_EQ(second.batches[0].texture->id, id);
  EXPECT_EQ(second.batches[0].texture->pixels, pixels);
  ASSERT_EQ(second.quadCount(), first.quadCount());
  EXPECT_FLOAT_EQ(second.batches[0].quads[3].v[3].x, first.batches[0].quads[3].v[3].x);
}

// The same through the GLES2 renderer: the text is on screen, and after the context is lost and
// made again it draws identically.
TEST_F(TextTest, TextDrawsAgainOnTheGpuAfterAContextLoss) {
  Application app;
  HeadlessHost host(app, 800, 480);
  auto* label = app.stage().add(std::make_unique<TextField>(font_, 400, 100, "Skor 1000"));
  label->setTextScale(2);
  label->setColor(0xFFFFFFFF);
  label->setPosition(100, 100);
  const Snapshot before = host.capture();
  if (before.empty()) GTEST_SKIP() << "no GL context through SDL's offscreen driver";
  // Lit pixels inside the text's bounds, none outside.
  const Rect b = label->textBounds();
  int inside = 0, outside = 0;
  for (int y = 0; y < before.height; ++y) {
    for (int x = 0; x < before.width; ++x) {
      if (before.at(x, y, 0) < 128) continue;
      const bool in = x >= 100 + b.x - 2 && x < 100 + b.right() + 2 && y >= 100 + b.y && y < 100 + b.bottom();
      ++(in ? inside : outside);
    }
  }
  EXPECT_GT(inside, 500);
  EXPECT_EQ(outside, 0);
  host.loseContext();
  const Snapshot after = host.capture();
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.rgba, before.rgba);
}

TEST_F(TextTest, GlyphsOutsideAsciiAreAddedToTheAtlasWhenFirstUsed) {
  auto bytes = readBytes(fontPath());
  auto own = Font::fromMemory(bytes.data(), bytes.size(), "own");  // a fresh atlas cache
  TextField f(own, 200, 20, "Kafe");
  const RecordingRenderer plain = draw(f);
  const std::uint64_t plainPage = plain.batches[0].texture->id;  // ids are never reused
  const std::uint64_t gen = own->atlas(0.025f).generation();
  f.setText("Kafé ñ");
  const RecordingRenderer accented = draw(f);
  EXPECT_NE(own->atlas(0.025f).generation(), gen);
  EXPECT_EQ(accented.quadCount(), 5u);
  EXPECT_NE(accented.batches[0].texture->id, plainPage);
  // A code point the font lacks is reported once and drawn as the font's .notdef.
  LogCapture log;
  f.setText("\xE4\xB8\x80");  // U+4E00
  EXPECT_EQ(draw(f).quadCount(), 1u);
  f.setText("a \xE4\xB8\x80");
  draw(f);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "missing glyph \"U+4E00\" in font \"own\"");
}

TEST_F(TextTest, ContentScaleSharpensGlyphsWithoutMovingThem) {
  auto bytes = readBytes(fontPath());
  auto own = Font::fromMemory(bytes.data(), bytes.size(), "own");
  TextField f(own, 100, 20, "H");
  const Quad one = draw(f).batches.at(0).quads.at(0);
  own->setContentScale(2);
  const RecordingRenderer r = draw(f);
  ASSERT_EQ(r.quadCount(), 1u);
  const Quad two = r.batches[0].quads[0];
  EXPECT_FLOAT_EQ(own->atlas(0.025f).resolution(), 2);
  EXPECT_NEAR(two.v[0].x, one.v[0].x, 1.0f);
  EXPECT_NEAR(two.v[3].y, one.v[3].y, 1.0f);
  // Twice the pixels under about the same quad.
  const float texelsOne = (one.v[1].u - one.v[0].u), texelsTwo = (two.v[1].u - two.v[0].u);
  EXPECT_GT(texelsTwo * static_cast<float>(r.batches[0].texture->width), 1.8f * 15);
  EXPECT_GT(texelsOne, 0);
  // A huge size is rasterised at a capped resolution and stretched to its size on the stage.
  f.setTextScale(40);  // a 1000 px em
  const RecordingRenderer huge = draw(f);
  ASSERT_EQ(huge.quadCount(), 1u);
  EXPECT_LT(own->atlas(0.025f * 40).resolution(), 1);
  const Quad& h = huge.batches[0].quads[0];
  EXPECT_NEAR(h.v[3].y - h.v[0].y, 700, 8);  // the H's 700 units
  EXPECT_LE(huge.batches[0].texture->width, GlyphAtlas::kMaxPageSize);
}

TEST(Utf8Test, DecodesAndReplacesBrokenSequences) {
  struct Case {
    std::string bytes;
    std::vector<char32_t> cps;
  } cases[] = {
      {"Ab", {U'A', U'b'}},
      {"\xC3\xA9", {U'é'}},
      {"\xE2\x82\xAC", {U'€'}},
      {"\xF0\x9F\x98\x80", {U'\U0001F600'}},
      {"\xC3", {0xFFFD}},              // cut short
      {"\xC0\xAF", {0xFFFD}},          // overlong
      {"\xED\xA0\x80", {0xFFFD}},      // a surrogate
      {"\xFF" "A", {0xFFFD, U'A'}},
  };
  for (const Case& c : cases) {
    std::vector<char32_t> got;
    for (std::size_t i = 0; i < c.bytes.size();) got.push_back(decodeUtf8(c.bytes, i));
    EXPECT_EQ(got, c.cps) << c.bytes;
  }
}

}  // namespace
}  // namespace eng

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/assets/texture_atlas.h"
#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/render/alpha_mask.h"
#include "engine/render/texture.h"
#include "engine/skeleton/figure.h"
#include "engine/skeleton/figure_factory.h"
#include "engine/skeleton/skeleton_data.h"

namespace {

// Straight RGBA pixels, all clear, with `alpha(x, y)` where it is not zero.
template <class F>
std::vector<std::uint8_t> pixels(int w, int h, F alpha) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = 200, p[1] = 100, p[2] = 50, p[3] = alpha(x, y);
    }
  }
  return px;
}

std::vector<std::uint8_t> encodePng(int w, int h, const std::vector<std::uint8_t>& px) {
  std::vector<std::uint8_t> out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
      },
      &out, w, h, 4, px.data(), w * 4);
  return out;
}

// A picture decoded as the game decodes its files: the mask comes with it.
std::shared_ptr<eng::TextureSource> decoded(int w, int h, const std::vector<std::uint8_t>& px) {
  const std::vector<std::uint8_t> png = encodePng(w, h, px);
  return eng::decodePng(png.data(), png.size(), "mask test");
}

TEST(AlphaMask, DrawnWhereAlphaIsAtLeastHalfOnEveryWordOfARow) {
  // 70 wide: a row spans two words. Alpha rises along x; one row fully clear.
  const int w = 70, h = 3;
  const auto px = pixels(w, h, [](int x, int y) { return y == 1 ? 0 : (x == 10 ? 127 : (x == 11 ? 128 : x * 3)); });
  const eng::AlphaMask m(w, h, px.data());
  EXPECT_FALSE(m.opaque(10, 0)) << "127 is below half";
  EXPECT_TRUE(m.opaque(11, 0)) << "128 is half";
  EXPECT_FALSE(m.opaque(42, 0));  // 126
  EXPECT_TRUE(m.opaque(43, 0));   // 129
  EXPECT_TRUE(m.opaque(63, 2));
  EXPECT_TRUE(m.opaque(64, 2)) << "the second word of the row";
  EXPECT_TRUE(m.opaque(69, 0));
  for (int x = 0; x < w; ++x) EXPECT_FALSE(m.opaque(x, 1)) << x;
  for (auto [x, y] : {std::pair{-1, 0}, {70, 0}, {5, -1}, {50, 3}}) EXPECT_FALSE(m.opaque(x, y)) << x << "," << y;
  EXPECT_EQ(m.bytes(), 2u * 8 * 3) << "one bit a pixel, rows in whole words";
}

TEST(AlphaMask, DecodingBuildsItAndItOutlivesThePixels) {
  auto src = decoded(4, 2, pixels(4, 2, [](int x, int y) { return (x + y) % 2 ? 255 : 0; }));
  ASSERT_NE(src, nullptr);
  ASSERT_NE(src->alphaMask, nullptr);
  src->pixels.clear();
  src->pixels.shrink_to_fit();
  const eng::Texture tex(src);
  EXPECT_FALSE(eng::drawnAt(tex, {0.5f, 0.5f}));
  EXPECT_TRUE(eng::drawnAt(tex, {1.5f, 0.5f}));
  EXPECT_TRUE(eng::drawnAt(tex, {0.5f, 1.5f}));
  EXPECT_FALSE(eng::drawnAt(tex, {3.5f, 1.5f}));

  // Made by hand: no mask, drawn all over.
  const eng::Texture hand(std::make_shared<eng::TextureSource>(4, 2, std::vector<std::uint8_t>(32, 0)));
  EXPECT_TRUE(eng::drawnAt(hand, {0.5f, 0.5f}));
  EXPECT_FALSE(eng::drawnAt(eng::Texture{}, {0.5f, 0.5f}));
}

// An atlas region with padding: logical points go through the frame offset and the region's
// place in the root to the root's pixels; the padding is not drawn.
TEST(AlphaMask, AtlasFramePointsMapToTheRootsPixels) {
  // Root 32 x 16; only the pixel block x 20..23, y 4..9 is drawn.
  auto src =
      decoded(32, 16, pixels(32, 16, [](int x, int y) { return x >= 20 && x < 24 && y >= 4 && y < 10 ? 255 : 0; }));
  ASSERT_NE(src, nullptr);
  // Region x 18..25, y 2..11 (8 x 10), padded to 12 x 14 with its pixels 3 in and 1 down.
  const eng::Rect frame{-3, -1, 12, 14};
  const eng::Texture tex(src, {18, 2, 8, 10}, &frame);
  struct Case {
    float x, y;
    bool drawn;
  };
  for (const Case& c : {Case{5.5f, 3.5f, true},     // root (20.5, 4.5): the block's corner
                        Case{4.9f, 3.5f, false},    // root (19.9, 4.5)
                        Case{8.9f, 8.9f, true},     // root (23.9, 9.9)
                        Case{9.0f, 8.0f, false},    // root (24, 9)
                        Case{1.0f, 5.0f, false},    // in the padding
                        Case{11.5f, 13.5f, false},  // in the padding
                        Case{-1.0f, 5.0f, false}}) {
    EXPECT_EQ(eng::drawnAt(tex, {c.x, c.y}), c.drawn) << c.x << "," << c.y;
  }
}

// Only the pictures of skeletal figures take touches on their drawn pixels; buttons and plain
// images keep their rectangles; a figure whose picture has no mask keeps its rectangle too.
TEST(AlphaMask, FigurePicturesTakeTouchesOnlyWhereDrawn) {
  // A 40 x 40 root: a ring, drawn only where 12 <= distance from (20, 20) <= 18.
  auto ring = [](int x, int y) {
    const float dx = static_cast<float>(x) + 0.5f - 20, dy = static_cast<float>(y) + 0.5f - 20;
    const float d2 = dx * dx + dy * dy;
    return d2 >= 144 && d2 <= 324 ? 255 : 0;
  };
  auto src = decoded(40, 40, pixels(40, 40, ring));
  ASSERT_NE(src, nullptr);
  auto hand = std::make_shared<eng::TextureSource>(40, 40, std::vector<std::uint8_t>(40 * 40 * 4, 0));
  const char* xml = R"(<skeletons><skeleton name="Ring">
      <bone name="root"/><bone name="pic" parent="root" frame="ring" pivotX="20" pivotY="20" rotation="90" scale="2"/>
      <animation name="still" duration="1"/></skeleton></skeletons>)";
  for (const auto& root : {src, hand}) {
    const bool masked = root == src;
    SCOPED_TRACE(masked ? "decoded" : "made by hand");
    auto atlas = std::make_shared<eng::TextureAtlas>(eng::Texture(root), "ring atlas");
    atlas->addRegion("ring", {0, 0, 40, 40});
    eng::FigureFactory factory;
    factory.addSkeleton(eng::SkeletonData::load(xml, "ring"));
    factory.addAtlas(atlas);
    eng::Container screen;
    auto* under = screen.add(std::make_unique<eng::Image>(eng::Texture(root)));
    under->name = "under";
    under->setPosition(300, 200);
    under->setScale(4);
    eng::Figure* f = screen.add(factory.buildFigure("Ring"));
    ASSERT_NE(f, nullptr);
    f->setPosition(380, 280);  // the ring's centre, drawn 72 across
    auto hitName = [&](float x, float y) {
      eng::DisplayObject* hit = screen.hitTest({x, y});
      return hit ? (hit->isInside(f) ? std::string("figure") : hit->name) : std::string("nothing");
    };
    EXPECT_EQ(hitName(380 + 30, 280), "figure") << "on the ring";
    EXPECT_EQ(hitName(380, 280 - 30), "figure") << "on the ring, turned";
    EXPECT_EQ(hitName(380, 280), masked ? "under" : "figure") << "in the hole: the picture below takes it";
    EXPECT_EQ(hitName(380 + 38, 280 + 38), masked ? "under" : "figure") << "a corner of the ring's box";
    EXPECT_EQ(hitName(302, 202), "under") << "a plain image keeps its rectangle, even on its clear pixels";
    EXPECT_NEAR(f->bounds(&screen).width, 80, 1e-3) << "bounds stay the whole picture";
  }
  eng::Container holder;
  auto* button = holder.add(std::make_unique<eng::Button>(eng::Texture(src)));
  EXPECT_EQ(holder.hitTest({1, 1}), button) << "a button keeps its rectangle";
}

}  // namespace

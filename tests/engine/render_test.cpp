#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "engine/core/log.h"
#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/platform/headless_host.h"
#include "engine/display/custom_drawable.h"
#include "engine/render/gl_backend.h"
#include "engine/render/recording_backend.h"
#include "engine/state/application.h"

#include "log_capture.h"

namespace {

using eng::BlendMode;

// A texture source filled with one premultiplied colour.
std::shared_ptr<eng::TextureSource> solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                          std::uint8_t a = 255) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = a;
  }
  return std::make_shared<eng::TextureSource>(w, h, std::move(px));
}

std::unique_ptr<eng::Image> image(const std::shared_ptr<eng::TextureSource>& src, float x = 0, float y = 0) {
  auto img = std::make_unique<eng::Image>(eng::Texture(src));
  img->setPosition(x, y);
  return img;
}

// ---------------------------------------------------------------------------------------------
// Batching: one draw call per run of quads sharing texture and blend mode.

struct BatchItem {
  int atlas;  // which of three atlases
  BlendMode blend = BlendMode::Normal;
  bool visible = true;
  float alpha = 1;
};
struct ExpectedCall {
  int atlas;
  BlendMode blend;
  std::size_t count;
};
struct BatchCase {
  const char* name;
  std::vector<BatchItem> items;
  std::vector<ExpectedCall> calls;
};

class RenderBatching : public ::testing::TestWithParam<BatchCase> {};

TEST_P(RenderBatching, OneDrawCallPerTextureAndBlendRun) {
  const BatchCase& c = GetParam();
  std::vector<std::shared_ptr<eng::TextureSource>> atlases = {solid(64, 64, 255, 0, 0), solid(64, 64, 0, 255, 0),
                                                              solid(64, 64, 0, 0, 255)};
  eng::Container root;
  int i = 0;
  for (const BatchItem& it : c.items) {
    // Different frames of one atlas: the root texture is what batches.
    const float fx = static_cast<float>((i * 8) % 56);
    auto img = std::make_unique<eng::Image>(eng::Texture(atlases[it.atlas], eng::Rect{fx, 0, 8, 8}));
    img->setPosition(static_cast<float>(i * 10), 0);
    img->setBlendMode(it.blend);
    img->setVisible(it.visible);
    img->setAlpha(it.alpha);
    root.addChild(std::move(img));
    ++i;
  }
  eng::RecordingBackend rec;
  eng::RenderContext ctx(&rec, 800, 480);
  root.render(ctx);
  ctx.flush();

  std::vector<eng::RecordingBackend::Call> want;
  for (const ExpectedCall& e : c.calls) want.push_back({atlases[e.atlas]->id, e.blend, e.count});
  EXPECT_EQ(rec.calls(), want);
  EXPECT_EQ(ctx.drawCalls(), static_cast<int>(want.size()));
}

const BlendMode N = BlendMode::Normal, A = BlendMode::Add;

INSTANTIATE_TEST_SUITE_P(
    Runs, RenderBatching,
    ::testing::Values(
        BatchCase{"OneAtlasOneCall", {{0}, {0}, {0}, {0}}, {{0, N, 4}}},
        BatchCase{"EachTextureChangeSplits", {{0}, {1}, {1}, {0}, {2}}, {{0, N, 1}, {1, N, 2}, {0, N, 1}, {2, N, 1}}},
        BatchCase{"AddBlendSplitsARunOfOneTexture", {{0}, {0}, {0, A}, {0}}, {{0, N, 2}, {0, A, 1}, {0, N, 1}}},
        BatchCase{"AddQuadsOfOneTextureShareACall", {{1, A}, {1, A}, {2, A}}, {{1, A, 2}, {2, A, 1}}},
        BatchCase{"HiddenAndTransparentNeitherDrawNorSplit",
                  {{0}, {1, N, false}, {2, N, true, 0}, {0}, {0, A, false}, {0}},
                  {{0, N, 3}}}),
    [](const ::testing::TestParamInfo<BatchCase>& p) { return std::string(p.param.name); });

TEST(RenderTree, ChildrenInheritTheAddBlendOfTheirContainer) {
  auto tex = solid(8, 8, 255, 255, 255);
  eng::Container root;
  auto glow = std::make_unique<eng::Container>();
  glow->setBlendMode(BlendMode::Add);
  glow->addChild(image(tex));
  glow->addChild(image(tex, 10));
  root.addChild(std::move(glow));
  root.addChild(image(tex, 20));

  eng::RecordingBackend rec;
  eng::RenderContext ctx(&rec, 800, 480);
  root.render(ctx);
  ctx.flush();
  const std::vector<eng::RecordingBackend::Call> want = {{tex->id, A, 2}, {tex->id, N, 1}};
  EXPECT_EQ(rec.calls(), want);
}

// ---------------------------------------------------------------------------------------------
// Geometry and drawing state of quads.

TEST(RenderTree, QuadOfAFramedImageUnderAScaledRotatedParent) {
  // Region (16, 8, 10x6) of a 64x32 atlas, padded by its frame to 14x12 with the pixels at (2, 3).
  auto atlas = solid(64, 32, 255, 255, 255);
  const eng::Rect frame{-2, -3, 14, 12};
  eng::Container root;
  auto parent = std::make_unique<eng::Container>();
  parent->setPosition(100, 50);
  parent->setScale(2);
  parent->setRotation(90);  // clockwise on screen: local +x points down
  auto* img = parent->add(std::make_unique<eng::Image>(eng::Texture(atlas, eng::Rect{16, 8, 10, 6}, &frame)));
  img->setPosition(5, 7);
  root.addChild(std::move(parent));

  eng::RecordingBackend rec;
  eng::RenderContext ctx(&rec, 800, 480);
  root.render(ctx);
  ctx.flush();
  ASSERT_EQ(rec.quads().size(), 1u);
  const eng::Quad& q = rec.quads()[0];
  // Corners (7,10) (17,10) (7,16) (17,16) in the parent, then (x, y) -> (100 - 2y, 50 + 2x).
  const float want[4][4] = {{80, 64, 0.25f, 0.25f},
                            {80, 84, 26.f / 64, 0.25f},
                            {68, 64, 0.25f, 14.f / 32},
                            {68, 84, 26.f / 64, 14.f / 32}};
  for (int v = 0; v < 4; ++v) {
    SCOPED_TRACE(v);
    EXPECT_NEAR(q.v[v].x, want[v][0], 1e-4);
    EXPECT_NEAR(q.v[v].y, want[v][1], 1e-4);
    EXPECT_FLOAT_EQ(q.v[v].u, want[v][2]);
    EXPECT_FLOAT_EQ(q.v[v].v, want[v][3]);
    EXPECT_FLOAT_EQ(q.v[v].alpha, 1);
  }
}

TEST(RenderTree, AlphaMultipliesDownTheTreeAndHiddenBranchesAreSkipped) {
  auto tex = solid(8, 8, 255, 255, 255);
  eng::Container root;
  auto outer = std::make_unique<eng::Container>();
  outer->setAlpha(0.5f);
  auto inner = std::make_unique<eng::Container>();
  inner->setAlpha(0.4f);
  inner->addChild(image(tex));
  auto* lone = outer->add(image(tex, 30));
  lone->setAlpha(0.5f);
  outer->addChild(std::move(inner));
  auto hidden = std::make_unique<eng::Container>();
  hidden->setVisible(false);
  hidden->addChild(image(tex, 60));
  outer->addChild(std::move(hidden));
  root.addChild(std::move(outer));

  eng::RecordingBackend rec;
  eng::RenderContext ctx(&rec, 800, 480);
  root.render(ctx);
  ctx.flush();
  ASSERT_EQ(rec.quads().size(), 2u);
  EXPECT_FLOAT_EQ(rec.quads()[0].v[0].alpha, 0.25f);
  EXPECT_FLOAT_EQ(rec.quads()[1].v[3].alpha, 0.2f);
  EXPECT_EQ(ctx.quadCount(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Custom drawables without a GPU.

// Notes what it was handed; optionally tries a GPU call.
class Probe : public eng::CustomDrawable {
 public:
  explicit Probe(eng::RecordingBackend* rec = nullptr, bool touchGpu = false) : rec_(rec), touchGpu_(touchGpu) {}
  eng::Rect localBounds() const override { return {0, 0, 100, 50}; }
  void draw(eng::CustomDrawContext& dc) override {
    ++draws;
    callsBefore = rec_ ? rec_->drawCalls() : 0;
    mvp = dc.mvp();
    alpha = dc.alpha();
    blend = dc.blendMode();
    hadGl = dc.gl() != nullptr;
    if (touchGpu_) dc.useProgram("anything");
    ++after;
  }
  void onContextCreated() override { ++contexts; }
  int draws = 0, after = 0, contexts = 0;
  std::size_t callsBefore = 0;
  eng::Mat4 mvp{};
  float alpha = 0;
  BlendMode blend = BlendMode::Normal;
  bool hadGl = true;

 private:
  eng::RecordingBackend* rec_;
  bool touchGpu_;
};

std::array<float, 2> clip(const eng::Mat4& m, float x, float y) {
  return {m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
}

TEST(CustomDrawableHeadless, DrawsAfterTheBatchWithItsMvpAlphaAndBlend) {
  auto tex = solid(8, 8, 255, 255, 255);
  eng::RecordingBackend rec;
  eng::Container root;
  root.addChild(image(tex));
  auto group = std::make_unique<eng::Container>();
  group->setPosition(400, 240);
  group->setScale(2);
  group->setAlpha(0.5f);
  group->setBlendMode(BlendMode::Add);
  auto* probe = group->add(std::make_unique<Probe>(&rec));
  probe->setAlpha(0.5f);
  root.addChild(std::move(group));
  root.addChild(image(tex, 20));  // same texture as the first, yet drawn after the probe

  eng::RenderContext ctx(&rec, 800, 480);
  root.render(ctx);
  ctx.flush();

  ASSERT_EQ(probe->draws, 1);
  EXPECT_EQ(probe->callsBefore, 1u);
  EXPECT_EQ(rec.drawCalls(), 2u);
  EXPECT_FALSE(probe->hadGl);
  EXPECT_FLOAT_EQ(probe->alpha, 0.25f);
  EXPECT_EQ(probe->blend, BlendMode::Add);
  // Local (0,0) sits at the stage centre; local (100, -60) at stage (600, 120).
  auto c0 = clip(probe->mvp, 0, 0);
  EXPECT_NEAR(c0[0], 0, 1e-6);
  EXPECT_NEAR(c0[1], 0, 1e-6);
  auto c1 = clip(probe->mvp, 100, -60);
  EXPECT_NEAR(c1[0], 0.5, 1e-6);
  EXPECT_NEAR(c1[1], 0.5, 1e-6);  // y up in clip space
}

TEST(CustomDrawableHeadless, GpuCallWithoutAContextIsLoggedOnceAndTheFrameGoesOn) {
  LogCapture log;
  auto tex = solid(8, 8, 255, 255, 255);
  eng::RecordingBackend rec;
  eng::Container root;
  auto* probe = root.add(std::make_unique<Probe>(&rec, true));
  probe->name = "band";
  root.addChild(image(tex));
  for (int frame = 0; frame < 3; ++frame) {
    eng::RenderContext ctx(&rec, 800, 480);
    root.render(ctx);
    ctx.flush();
  }
  EXPECT_EQ(probe->draws, 3);
  EXPECT_EQ(probe->after, 0);  // the GPU call raised
  EXPECT_EQ(rec.drawCalls(), 3u);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("\"band\""), std::string::npos);

  eng::CustomDrawContext dc(nullptr, eng::Mat4{}, 1, BlendMode::Normal);
  EXPECT_THROW(dc.programs(), eng::NoGpuContextError);
  EXPECT_THROW(dc.drawTriangles(eng::IndexBuffer{}), eng::NoGpuContextError);
}

TEST(CustomDrawableHeadless, ReleasedDrawableDrawsNothing) {
  eng::Container root;
  auto* probe = root.add(std::make_unique<Probe>());
  probe->release();
  eng::RenderContext ctx(nullptr, 800, 480);
  root.render(ctx);
  EXPECT_EQ(probe->draws, 0);
  EXPECT_TRUE(probe->released());
}

// ---------------------------------------------------------------------------------------------
// On the GPU (SDL's offscreen driver); skipped where no GL context can be made.

// Two triangles over (0,0)-(100,100) with u running 0..2 across, drawn through vertex
// constants: the matrix in vc[0..3], a colour in vc[4].
class Band : public eng::CustomDrawable {
 public:
  explicit Band(eng::Texture tex, std::string program = "test.band")
      : tex_(std::move(tex)), program_(std::move(program)) {
    vb_.setData({0, 0, 0, 0, 100, 0, 2, 0, 0, 100, 0, 1, 100, 100, 2, 1});
    ib_.setData({0, 1, 2, 1, 3, 2});
  }
  eng::Rect localBounds() const override { return {0, 0, 100, 100}; }
  void draw(eng::CustomDrawContext& dc) override {
    if (!dc.programs().has(program_)) {
      dc.programs().add(program_, R"(#version 100
attribute vec2 aPos;
attribute vec2 aUv;
uniform vec4 vc[5];
varying vec2 vUv;
varying vec4 vColour;
void main() {
  vUv = aUv;
  vColour = vc[4];
  gl_Position = mat4(vc[0], vc[1], vc[2], vc[3]) * vec4(aPos, 0.0, 1.0);
})",
                        R"(#version 100
precision mediump float;
uniform sampler2D fs0;
varying vec2 vUv;
varying vec4 vColour;
void main() { gl_FragColor = texture2D(fs0, vUv) * vColour; })",
                        {"aPos", "aUv"});
    }
    dc.setBlendFactors(dc.blendMode(), eng::AlphaMode::Straight);
    if (!dc.useProgram(program_)) return;
    dc.setVertexInput(0, vb_, 0, 2);
    dc.setVertexInput(1, vb_, 2, 2);
    dc.setVertexConstants(0, dc.mvp());
    const float colour[4] = {1, 1, 1, dc.alpha()};
    dc.setVertexConstants(4, colour, 1);
    dc.setTexture(0, tex_);
    dc.drawTriangles(ib_);
    ++draws;
  }
  void release() override {
    vb_.clear();
    ib_.clear();
    CustomDrawable::release();
  }
  int draws = 0;

 private:
  eng::Texture tex_;
  std::string program_;
  eng::VertexBuffer vb_{4};
  eng::IndexBuffer ib_;
};

class GpuRender : public ::testing::Test {
 protected:
  void SetUp() override {
    shot_ = host_.capture();
    if (shot_.empty()) GTEST_SKIP() << "no GL context through SDL's offscreen driver";
  }
  // Colour of the native pixel under stage point (x, y).
  static void expectColour(const eng::Snapshot& s, eng::Point native, int r, int g, int b, const char* what) {
    SCOPED_TRACE(what);
    const int x = static_cast<int>(native.x), y = static_cast<int>(native.y);
    ASSERT_TRUE(x >= 0 && y >= 0 && x < s.width && y < s.height);
    EXPECT_NEAR(s.at(x, y, 0), r, 3);
    EXPECT_NEAR(s.at(x, y, 1), g, 3);
    EXPECT_NEAR(s.at(x, y, 2), b, 3);
    EXPECT_EQ(s.at(x, y, 3), 255);
  }
  eng::Application app_;
  eng::HeadlessHost host_{app_, 800, 480};
  eng::Snapshot shot_;
};

// A stage of coloured squares: opaque, translucent, faded and additive.
void buildColourStage(eng::Stage& stage) {
  stage.addChild(image(solid(100, 100, 255, 0, 0)));                 // red at (0,0)
  auto* add = stage.add(image(solid(50, 50, 0, 0, 255)));            // additive blue over its corner
  add->setBlendMode(BlendMode::Add);
  stage.addChild(image(solid(100, 100, 0, 0, 255), 200, 0));         // blue...
  stage.addChild(image(solid(100, 100, 0, 128, 0, 128), 200, 0));    // ...under half-covering green
  auto* faded = stage.add(image(solid(100, 100, 255, 255, 255), 400, 0));
  faded->setAlpha(0.5f);
}

TEST_F(GpuRender, ScreenshotShowsTheStageStretchedOverTheNativeSize) {
  buildColourStage(app_.stage());
  host_.resize(400, 120);  // each axis by its own factor: x / 2, y / 4
  const auto path = (std::filesystem::temp_directory_path() / "borq_render_test_shot.png").string();
  ASSERT_TRUE(host_.screenshot(path));

  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  eng::Snapshot s;
  s.width = w;
  s.height = h;
  s.rgba.assign(px, px + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(px);
  std::filesystem::remove(path);
  ASSERT_EQ(w, 400);
  ASSERT_EQ(h, 120);

  auto at = [&](float sx, float sy) { return eng::Point{sx / 2, sy / 4}; };
  expectColour(s, at(75, 75), 255, 0, 0, "red");
  expectColour(s, at(25, 25), 255, 0, 255, "additive blue over red");
  expectColour(s, at(250, 50), 0, 128, 127, "translucent green over blue");
  expectColour(s, at(450, 50), 128, 128, 128, "white at half alpha");
  expectColour(s, at(600, 300), 0, 0, 0, "cleared");
}

TEST_F(GpuRender, AfterAContextLossTexturesAndBuffersComeBack) {
  buildColourStage(app_.stage());
  auto stripes = std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255};
  auto* band = app_.stage().add(std::make_unique<Band>(
      eng::Texture(std::make_shared<eng::TextureSource>(2, 1, std::move(stripes)))));
  band->setPosition(500, 300);

  const eng::Snapshot before = host_.capture();
  eng::GlBackend* gl = host_.backend();
  ASSERT_NE(gl, nullptr);
  const auto uploads = gl->textureUploads();
  const int contexts = app_.contextCount();
  EXPECT_EQ(gl->bufferCount(), 2u);

  host_.loseContext();
  EXPECT_EQ(app_.contextCount(), contexts + 1);
  gl = host_.backend();
  ASSERT_NE(gl, nullptr) << "the offscreen context could not be made again";
  EXPECT_EQ(gl->textureCount(), 0u);
  const eng::Snapshot after = host_.capture();

  EXPECT_EQ(gl->textureUploads(), uploads + 6);  // five squares and the stripes
  EXPECT_EQ(gl->bufferCount(), 2u);
  EXPECT_EQ(band->draws, 2);
  EXPECT_EQ(after.rgba, before.rgba);
  // The band repeats its two texels twice across, sampled linearly: texel centres at u = .25, .75.
  expectColour(after, {512.5f, 350}, 255, 0, 0, "band, first red");
  expectColour(after, {537.5f, 350}, 0, 255, 0, "band, first green");
  expectColour(after, {562.5f, 350}, 255, 0, 0, "band, repeated red");
  expectColour(after, {587.5f, 350}, 0, 255, 0, "band, repeated green");
}

TEST_F(GpuRender, BrokenShaderIsReportedAndSkipped) {
  LogCapture log;
  auto stripes = std::vector<std::uint8_t>{255, 255, 255, 255, 255, 255, 255, 255};
  auto* band = app_.stage().add(std::make_unique<Band>(
      eng::Texture(std::make_shared<eng::TextureSource>(2, 1, std::move(stripes))), "test.broken"));
  band->setPosition(0, 0);
  app_.stage().addChild(image(solid(50, 50, 0, 255, 0), 200, 200));

  eng::ShaderPrograms& programs = host_.backend()->programs();
  ASSERT_TRUE(programs.add("test.broken", "#version 100\nvoid main() { gl_Position = undefinedThing; }",
                           "#version 100\nvoid main() { gl_FragColor = vec4(1.0); }"));
  EXPECT_FALSE(programs.add("test.broken", "", ""));  // the first registration stays

  const eng::Snapshot s1 = host_.capture();
  const eng::Snapshot s2 = host_.capture();
  EXPECT_EQ(band->draws, 0);
  EXPECT_EQ(log.containing("\"test.broken\""), 1u);
  EXPECT_NE(programs.error("test.broken").find("vertex"), std::string::npos);
  expectColour(s2, {50, 50}, 0, 0, 0, "nothing where the band would be");
  expectColour(s2, {225, 225}, 0, 255, 0, "the rest of the stage");
  EXPECT_EQ(programs.program("nope"), nullptr);
}

TEST_F(GpuRender, TextureWithoutPixelsIsLoggedOnceAndNotDrawn) {
  LogCapture log;
  auto empty = std::make_shared<eng::TextureSource>(16, 16, std::vector<std::uint8_t>{});
  empty->label = "hollow";
  app_.stage().addChild(image(empty));
  app_.stage().addChild(image(solid(16, 16, 0, 0, 255), 20));
  host_.capture();
  const eng::Snapshot s = host_.capture();
  EXPECT_EQ(log.containing("\"hollow\""), 1u);
  expectColour(s, {8, 8}, 0, 0, 0, "nothing for the hollow texture");
  expectColour(s, {28, 8}, 0, 0, 255, "the next image");
}

TEST_F(GpuRender, GpuCopyOfADeadTextureIsFreed) {
  eng::GlBackend* gl = host_.backend();
  gl->setUnusedTextureFrames(2);
  auto* keep = app_.stage().add(image(solid(4, 4, 255, 0, 0)));
  auto* gone = app_.stage().add(image(solid(4, 4, 0, 255, 0), 10));
  (void)keep;
  host_.capture();
  EXPECT_EQ(gl->textureCount(), 2u);
  gone->removeFromParent();  // the image held the only reference to its source
  for (int i = 0; i < 4; ++i) host_.capture();
  EXPECT_EQ(gl->textureCount(), 1u);
}

}  // namespace

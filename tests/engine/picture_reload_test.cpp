// Decoded pictures give their pixels up once the GPU has them and are decoded again from their
// file or compiled-in bytes when the GPU needs them again (a lost context, a screenshot).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/assets/asset_manager.h"
#include "engine/display/image.h"
#include "engine/platform/headless_host.h"
#include "engine/render/gl_backend.h"
#include "engine/render/texture.h"
#include "engine/state/application.h"

#include "log_capture.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

std::vector<std::uint8_t> solidRgba(int w, int h, Rgb c) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = c.r;
    px[i + 1] = c.g;
    px[i + 2] = c.b;
    px[i + 3] = 255;
  }
  return px;
}

void writeSolidPng(const fs::path& p, int w, int h, Rgb c) {
  fs::create_directories(p.parent_path());
  const auto px = solidRgba(w, h, c);
  ASSERT_NE(stbi_write_png(p.string().c_str(), w, h, 4, px.data(), w * 4), 0) << p;
}

// A PNG in memory that lives for the whole test program, as compiled-in bytes do.
const std::vector<std::uint8_t>& compiledBluePng() {
  static const std::vector<std::uint8_t> bytes = [] {
    const auto px = solidRgba(40, 40, {0, 0, 255});
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
          auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
          v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, 40, 40, 4, px.data(), 40 * 4);
    return out;
  }();
  return bytes;
}

class PictureReload : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "borq_reload_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    if (host_.capture().empty()) GTEST_SKIP() << "no GL context through SDL's offscreen driver";
    writeSolidPng(dir_ / "embed/pics/Red.png", 40, 40, {255, 0, 0});
    writeSolidPng(dir_ / "embed/pics/Green.png", 40, 40, {0, 255, 0});
    writeSolidPng(dir_ / "embed/pics/Yellow.png", 40, 40, {255, 255, 0});
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void loadRegistry() {
    assets_ = std::make_unique<eng::AssetManager>();
    assets_->setAppDir(dir_.string());
    assets_->enqueue("embed/pics");
    ASSERT_TRUE(assets_->loadQueue(nullptr));
    while (assets_->isLoading()) assets_->advance();
  }
  // The pictures side by side, 50 stage pixels apart, the compiled-in one last.
  void show(const std::vector<eng::Texture>& pictures) {
    float x = 0;
    for (const eng::Texture& t : pictures) {
      auto img = std::make_unique<eng::Image>(t);
      img->setPosition(x, 0);
      app_.stage().addChild(std::move(img));
      x += 50;
    }
  }
  static void expectColour(const eng::Snapshot& s, int x, Rgb c, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(s.at(x, 20, 0), c.r);
    EXPECT_EQ(s.at(x, 20, 1), c.g);
    EXPECT_EQ(s.at(x, 20, 2), c.b);
  }

  fs::path dir_;
  eng::Application app_;
  eng::HeadlessHost host_{app_, 800, 480};
  std::unique_ptr<eng::AssetManager> assets_;
};

TEST_F(PictureReload, LostContextDecodesPicturesAgainFromFilesAndFromMemory) {
  // The hosts keep no decoded pixels; with the switch on they stay until the first upload.
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept until upload" : "dropped at decode");
    const bool before = eng::setKeepDecodedPixels(keep);
    app_.stage().removeChildren();
    loadRegistry();
    const auto& blue = compiledBluePng();
    const eng::Texture compiled(eng::decodeCompiledPng(blue.data(), blue.size(), "compiledBlue"));
    ASSERT_TRUE(compiled.valid());
    const eng::Texture red = assets_->getTexture("Red");
    const eng::Texture green = assets_->getTexture("Green");
    auto byHand = std::make_shared<eng::TextureSource>(40, 40, solidRgba(40, 40, {255, 255, 255}));
    show({red, green, compiled, eng::Texture(byHand)});
    for (const eng::Texture& t : {red, green, compiled}) {
      EXPECT_EQ(t.root()->width, 40);
      EXPECT_EQ(t.root()->pixels.empty(), !keep) << t.root()->label;
    }

    LogCapture log;
    const eng::Snapshot first = host_.capture();
    eng::GlBackend* gl = host_.backend();
    ASSERT_NE(gl, nullptr);
    for (const eng::Texture& t : {red, green, compiled}) EXPECT_TRUE(t.root()->pixels.empty()) << "given to the GPU";
    EXPECT_EQ(byHand->pixels.size(), 40u * 40 * 4) << "built by hand: no origin, kept";
    expectColour(first, 20, {255, 0, 0}, "red from its file");
    expectColour(first, 120, {0, 0, 255}, "blue from memory");

    const auto uploads = gl->textureUploads();
    host_.loseContext();
    gl = host_.backend();
    ASSERT_NE(gl, nullptr) << "the offscreen context could not be made again";
    const eng::Snapshot after = host_.capture();
    EXPECT_EQ(gl->textureUploads(), uploads + 4);
    EXPECT_EQ(after.rgba, first.rgba);
    for (const eng::Texture& t : {red, green, compiled}) EXPECT_TRUE(t.root()->pixels.empty());
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    eng::setKeepDecodedPixels(before);
  }
}

TEST_F(PictureReload, FileChangedOrRemovedBeforeALostContextLogsOneLineAndTheRestDraws) {
  loadRegistry();
  show({assets_->getTexture("Red"), assets_->getTexture("Green"), assets_->getTexture("Yellow")});
  const eng::Snapshot first = host_.capture();
  expectColour(first, 70, {0, 255, 0}, "green before");

  fs::remove(dir_ / "embed/pics/Red.png");
  writeSolidPng(dir_ / "embed/pics/Green.png", 16, 8, {0, 255, 0});       // another size
  writeSolidPng(dir_ / "embed/pics/Yellow.png", 40, 40, {128, 0, 128});   // same size, new content
  LogCapture log;
  host_.loseContext();
  const eng::Snapshot after = host_.capture();
  ASSERT_FALSE(after.empty());
  host_.capture();  // a second frame says nothing more
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.containing("picture \"embed/pics/Red.png\" cannot be read again: cannot open"), 1u) << log.lines[0];
  EXPECT_EQ(log.containing("picture \"embed/pics/Green.png\" cannot be read again: it is now 16x8, was 40x40"), 1u)
      << log.lines[1];
  expectColour(after, 20, {0, 0, 0}, "red: gone, nothing drawn");
  expectColour(after, 70, {0, 0, 0}, "green: wrong size, nothing drawn");
  expectColour(after, 120, {128, 0, 128}, "yellow: what the file holds now");

  // The picture keeps its first size and can be asked for its pixels without a crash.
  const eng::Texture red = assets_->getTexture("Red");
  EXPECT_EQ(red.root()->width, 40);
  EXPECT_TRUE(red.root()->readPixels().empty());
}

}  // namespace

// A decoded picture that no frame lists any more gives its GPU copy up and is decoded again when
// it comes back; one that stays in the frame keeps its copy, even where nothing is redrawn.
TEST_F(PictureReload, PictureLeftOutOfTheFrameGivesItsGpuCopyUpAndComesBackWhole) {
  loadRegistry();
  const eng::Texture red = assets_->getTexture("Red");
  const eng::Texture green = assets_->getTexture("Green");
  const eng::Texture yellow = assets_->getTexture("Yellow");  // listed every frame, never redrawn
  show({red, green, yellow});
  eng::DisplayObject* redImage = app_.stage().childAt(0);
  const eng::Snapshot first = host_.capture();
  eng::GlBackend* gl = host_.backend();
  ASSERT_NE(gl, nullptr);
  gl->setIdlePictureLimit(3);
  ASSERT_EQ(gl->textureCount(), 3u);

  eng::DisplayObject* greenImage = app_.stage().childAt(1);
  redImage->setVisible(false);  // still alive in the registry, no longer in the frame
  for (int i = 0; i < 6; ++i) {
    greenImage->setY(static_cast<float>(i % 2));  // something moves, so frames are drawn
    host_.capture();
  }
  greenImage->setY(0);
  EXPECT_EQ(gl->textureCount(), 2u) << "green and yellow keep their GPU copies";
  EXPECT_EQ(gl->evictions(), 1u);
  EXPECT_TRUE(red.root()->pixels.empty());

  LogCapture log;
  redImage->setVisible(true);
  const auto uploads = gl->textureUploads();
  const eng::Snapshot back = host_.capture();
  EXPECT_EQ(gl->textureUploads(), uploads + 1) << "red decoded again from its file";
  EXPECT_EQ(back.rgba, first.rgba);
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

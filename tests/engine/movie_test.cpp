#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/movie/movie.h"
#include "engine/movie/movie_sound.h"
#include "engine/movie/movie_view.h"
#include "engine/render/render_context.h"
#include "engine/state/application.h"

#include "log_capture.h"

namespace fs = std::filesystem;

namespace {

bool haveFfmpeg() {
  static const bool have = std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
  return have;
}

// Movies made for this process with the ffmpeg command line, as docs/movie-format.md encodes them.
class MovieFiles {
 public:
  static MovieFiles& get() {
    static MovieFiles f;
    return f;
  }
  const std::string& dir() const { return dir_; }

  // `frames` pictures at `fps` of `source` ("testsrc" or a colour), with a sine tone of
  // `soundSeconds` (none when 0). Made once per name.
  std::string make(const std::string& name, int frames, int fps, double soundSeconds, const std::string& source = "testsrc",
                   int w = 160, int h = 96) {
    if (made_.count(name)) return name;
    const double seconds = static_cast<double>(frames) / fps;
    std::string video = source == "testsrc" ? "testsrc=size=" : "color=c=" + source + ":size=";
    video += std::to_string(w) + "x" + std::to_string(h) + ":rate=" + std::to_string(fps) + ":duration=" + std::to_string(seconds);
    std::string cmd = "ffmpeg -v error -nostdin -y -f lavfi -i '" + video + "'";
    if (soundSeconds > 0) {
      cmd += " -f lavfi -i 'sine=frequency=440:sample_rate=44100:duration=" + std::to_string(soundSeconds) + "'";
      cmd += " -c:a libvorbis -q:a 2";
    }
    cmd += " -c:v libvpx -b:v 400k -auto-alt-ref 0 '" + dir_ + "/" + name + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "ffmpeg failed: " << cmd;
    made_[name] = true;
    return name;
  }
  // A sound-only WebM (no pictures).
  std::string makeSoundOnly(const std::string& name) {
    if (made_.count(name)) return name;
    const std::string cmd = "ffmpeg -v error -nostdin -y -f lavfi -i 'sine=frequency=440:duration=0.5' -c:a libvorbis '" +
                            dir_ + "/" + name + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "ffmpeg failed: " << cmd;
    made_[name] = true;
    return name;
  }
  std::string write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
    return name;
  }

 private:
  MovieFiles() {
    std::string tmpl = (fs::temp_directory_path() / "borq-movie-XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~MovieFiles() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  std::string dir_;
  std::map<std::string, bool> made_;
};

class MovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    files = &MovieFiles::get();
    ASSERT_FALSE(files->dir().empty());
  }
  // Loads and delivers the load report, as the first frame of a screen would.
  void loadAndReport(eng::Movie& m, const std::string& name) {
    ASSERT_TRUE(m.load(name)) << name;
    int reports = 0;
    m.setOnLoaded([&] { ++reports; });
    m.advanceFrame();
    ASSERT_EQ(reports, 1);
    m.setOnLoaded({});
  }
  MovieFiles* files = nullptr;
};

TEST_F(MovieTest, CountsFramesOfTheFileWhateverItsSoundLength) {
  struct Case {
    const char* name;
    int frames, fps;
    double sound;
  } cases[] = {
      {"clip.webm", 30, 12, 3.5},   // sound a second longer than the pictures
      {"short-sound.webm", 30, 12, 1.0},
      {"silent.webm", 7, 10, 0},
      {"one.webm", 1, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files->make(c.name, c.frames, c.fps, c.sound);
    eng::Movie m(files->dir());
    ASSERT_TRUE(m.load(c.name));
    EXPECT_TRUE(m.loaded());
    EXPECT_EQ(m.totalFrames(), c.frames);
    EXPECT_EQ(m.currentFrame(), 1);
    EXPECT_EQ(m.width(), 160);
    EXPECT_EQ(m.height(), 96);
    EXPECT_DOUBLE_EQ(m.fileFrameRate(), c.fps);
    // Every counted frame is shown once, then the movie ends on the last.
    m.advanceFrame();  // the load report
    m.play();
    int shown = 1;
    while (!m.ended() && shown < 1000) {
      m.advanceFrame();
      if (!m.ended()) ++shown;
      EXPECT_EQ(m.currentFrame(), shown);
    }
    EXPECT_EQ(shown, c.frames);
    EXPECT_EQ(m.currentFrame(), c.frames);
  }
}

TEST_F(MovieTest, ReportsLoadOnTheNextAdvanceThenPlaysOneFramePerAdvanceToItsEnd) {
  const std::string name = files->make("clip.webm", 30, 12, 3.5);
  eng::Movie m(files->dir());
  int reports = 0, ends = 0;
  m.setOnLoaded([&] {
    ++reports;
    m.play();  // as a screen starts its movie from the report
  });
  m.setOnEnded([&] { ++ends; });
  ASSERT_TRUE(m.load(name));
  EXPECT_EQ(reports, 0) << "the report never comes from inside load()";
  m.advanceFrame();
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(m.playing());
  EXPECT_EQ(m.currentFrame(), 1) << "the frame that reports shows frame 1";

  std::uint64_t serial = m.frameSerial();
  for (int f = 2; f <= 30; ++f) {
    m.advanceFrame();
    ASSERT_EQ(m.currentFrame(), f);
    EXPECT_NE(m.frameSerial(), serial);
    serial = m.frameSerial();
  }
  EXPECT_FALSE(m.ended()) << "the last frame is shown for a whole frame";
  EXPECT_EQ(ends, 0);
  m.advanceFrame();
  EXPECT_TRUE(m.ended());
  EXPECT_FALSE(m.playing());
  EXPECT_EQ(m.currentFrame(), 30);
  EXPECT_EQ(ends, 1);
  m.play();
  for (int i = 0; i < 3; ++i) m.advanceFrame();
  EXPECT_EQ(m.currentFrame(), 30);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(reports, 1);
}

TEST_F(MovieTest, StopHoldsTheFrameAndPlayGoesOn) {
  const std::string name = files->make("clip.webm", 30, 12, 3.5);
  eng::Movie m(files->dir());
  loadAndReport(m, name);
  m.advanceFrame();
  EXPECT_EQ(m.currentFrame(), 1) << "not playing before play()";
  m.play();
  for (int i = 0; i < 4; ++i) m.advanceFrame();
  EXPECT_EQ(m.currentFrame(), 5);
  m.stop();
  for (int i = 0; i < 4; ++i) m.advanceFrame();
  EXPECT_EQ(m.currentFrame(), 5);
  EXPECT_FALSE(m.playing());
  m.play();
  m.advanceFrame();
  EXPECT_EQ(m.currentFrame(), 6);
}

TEST_F(MovieTest, UnloadForgetsTheMovieAndAPendingReport) {
  const std::string name = files->make("clip.webm", 30, 12, 3.5);
  eng::Movie m(files->dir());
  int reports = 0;
  m.setOnLoaded([&] { ++reports; });
  ASSERT_TRUE(m.load(name));
  m.play();
  m.unload();
  EXPECT_FALSE(m.loaded());
  EXPECT_FALSE(m.playing());
  EXPECT_EQ(m.currentFrame(), 0);
  EXPECT_EQ(m.totalFrames(), 0);
  EXPECT_EQ(m.width(), 0);
  EXPECT_TRUE(m.framePixels().empty());
  for (int i = 0; i < 3; ++i) m.advanceFrame();
  EXPECT_EQ(reports, 0);
  // The loader can load again afterwards.
  ASSERT_TRUE(m.load(name));
  m.advanceFrame();
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(m.totalFrames(), 30);
}

TEST_F(MovieTest, ListenerMayUnloadOrDestroyTheMovie) {
  const std::string name = files->make("clip.webm", 30, 12, 3.5);
  auto m = std::make_unique<eng::Movie>(files->dir());
  m->setOnLoaded([&] { m.reset(); });
  ASSERT_TRUE(m->load(name));
  m->advanceFrame();
  EXPECT_EQ(m, nullptr);

  eng::Movie n(files->dir());
  loadAndReport(n, files->make("one.webm", 1, 10, 0));
  n.setOnEnded([&] { n.unload(); });
  n.play();
  n.advanceFrame();
  EXPECT_FALSE(n.loaded());
}

TEST_F(MovieTest, MissingOrDamagedFileLogsOneLineAndNeverReportsLoaded) {
  files->write("garbage.webm", std::string(4096, '\x5a'));
  files->write("empty.webm", "");
  // The first half of a real movie's header, cut off.
  {
    files->make("clip.webm", 30, 12, 3.5);
    std::ifstream in(files->dir() + "/clip.webm", std::ios::binary);
    std::string head(120, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    files->write("cut.webm", head);
  }
  files->makeSoundOnly("sound-only.webm");
  fs::create_directories(files->dir() + "/folder.webm");
  struct Case {
    const char* path;
    const char* line;  // the start of the one line
  } cases[] = {
      {"nope.webm", "missing movie \"nope.webm\""},
      {"Animasi Tidak Ada.webm", "missing movie \"Animasi Tidak Ada.webm\""},
      {"garbage.webm", "cannot load movie \"garbage.webm\": "},
      {"empty.webm", "cannot load movie \"empty.webm\": "},
      {"cut.webm", "cannot load movie \"cut.webm\": "},
      {"sound-only.webm", "cannot load movie \"sound-only.webm\": no video stream"},
      {"folder.webm", "cannot load movie \"folder.webm\": not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    LogCapture log;
    eng::Movie m(files->dir());
    int reports = 0;
    m.setOnLoaded([&] { ++reports; });
    EXPECT_FALSE(m.load(c.path));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind(c.line, 0), 0u) << log.lines[0];
    m.play();
    for (int i = 0; i < 3; ++i) m.advanceFrame();
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(m.loaded());
    EXPECT_EQ(m.currentFrame(), 0);
    EXPECT_EQ(m.totalFrames(), 0);
  }
}

TEST_F(MovieTest, FramePixelsAreTheDecodedPictureOpaque) {
  const std::string name = files->make("red.webm", 3, 10, 0, "red");
  eng::Movie m(files->dir());
  ASSERT_TRUE(m.load(name));
  const std::vector<std::uint8_t>& px = m.framePixels();
  ASSERT_EQ(px.size(), 160u * 96 * 4);
  const std::size_t mid = (48 * 160 + 80) * 4;
  EXPECT_GT(px[mid], 200);
  EXPECT_LT(px[mid + 1], 60);
  EXPECT_LT(px[mid + 2], 60);
  EXPECT_EQ(px[mid + 3], 255);
}

TEST_F(MovieTest, AJugglerAdvancesItOneFramePerApplicationFrameAtAnyRate) {
  const std::string name = files->make("clip.webm", 30, 12, 3.5);
  eng::Application app;
  eng::Movie m(files->dir());
  app.juggler().add(&m);
  m.setOnLoaded([&] { m.play(); });
  ASSERT_TRUE(m.load(name));
  app.setFrameRate(8);
  app.stepFixed();  // report and play
  EXPECT_EQ(m.currentFrame(), 1);
  for (int i = 0; i < 5; ++i) app.stepFixed();
  EXPECT_EQ(m.currentFrame(), 6);
  app.setFrameRate(60);
  for (int i = 0; i < 5; ++i) app.stepFixed();
  EXPECT_EQ(m.currentFrame(), 11);
  // A real-time step of a whole second is still one frame.
  app.step(eng::kNanosPerSecond);
  EXPECT_EQ(m.currentFrame(), 12);
}

// The sound path on SDL's dummy device: decoded, and kept in step with the frame shown.
class MovieSoundTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    if (IsSkipped()) return;
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  }
  void TearDown() override {
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

TEST_F(MovieSoundTest, SoundStaysWithinItsBoundsOfThePicture) {
  const std::string name = files->make("clip.webm", 30, 12, 3.5);
  eng::Movie m(files->dir());
  loadAndReport(m, name);
  ASSERT_TRUE(m.hasSound());
  m.play();
  const double slack = 0.03;  // one device buffer
  // Much faster than real time: the sound falls behind and skips forward to the picture.
  for (int i = 0; i < 20; ++i) {
    m.advanceFrame();
    EXPECT_GE(m.soundPosition(), m.frameTime() - eng::MovieSound::kBehind - slack) << "frame " << m.currentFrame();
  }
  EXPECT_NEAR(m.frameTime(), 20.0 / 12, 0.01);
  // The picture waits; the sound does not run on past it.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_LE(m.soundPosition(), m.frameTime() + eng::MovieSound::kAhead + slack);
  EXPECT_GE(m.soundPosition(), m.frameTime());
}

TEST_F(MovieSoundTest, NoSoundWithoutAnAudioStreamAndVolumeIsClamped) {
  eng::Movie m(files->dir());
  loadAndReport(m, files->make("silent.webm", 7, 10, 0));
  EXPECT_FALSE(m.hasSound());
  EXPECT_LT(m.soundPosition(), 0);
  m.setVolume(3);
  EXPECT_EQ(m.volume(), 1);
  m.setVolume(-1);
  EXPECT_EQ(m.volume(), 0);
  m.play();
  m.advanceFrame();
  EXPECT_EQ(m.currentFrame(), 2);
}

TEST(MovieHeadless, WithoutAnAudioSubsystemTheMovieIsSilentAndStillAdvances) {
  if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "another test left SDL audio running";
  MovieFiles& f = MovieFiles::get();
  eng::Movie m(f.dir());
  LogCapture log;
  ASSERT_TRUE(m.load(f.make("clip.webm", 30, 12, 3.5)));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FALSE(m.hasSound());
  m.advanceFrame();
  m.play();
  m.advanceFrame();
  EXPECT_EQ(m.currentFrame(), 2);
}

TEST(MovieViewFit, KeepsTheAspectOnTheWindow) {
  struct Case {
    float fw, fh, sw, sh;
    int nw, nh;
    eng::Rect want;
  } cases[] = {
      {800, 480, 800, 480, 800, 480, {0, 0, 800, 480}},
      {160, 96, 800, 480, 800, 480, {0, 0, 800, 480}},         // same shape, scaled up
      {640, 480, 800, 480, 800, 480, {80, 0, 640, 480}},       // 4:3 on 5:3: bars left and right
      {800, 200, 800, 480, 800, 480, {0, 140, 800, 200}},      // wide: bars above and below
      {800, 480, 800, 480, 1000, 480, {80, 0, 640, 480}},      // a wider window: stage units shrink in x
      {800, 480, 800, 480, 1200, 720, {0, 0, 800, 480}},       // the stage's shape, larger
      {800, 480, 800, 480, 0, 0, {0, 0, 800, 480}},            // no window size: the stage's shape
      {0, 0, 800, 480, 800, 480, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const eng::Rect r = eng::MovieView::fitRect(c.fw, c.fh, c.sw, c.sh, c.nw, c.nh);
    SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh << " on " << c.nw << "x" << c.nh);
    EXPECT_NEAR(r.x, c.want.x, 1e-3);
    EXPECT_NEAR(r.y, c.want.y, 1e-3);
    EXPECT_NEAR(r.width, c.want.width, 1e-3);
    EXPECT_NEAR(r.height, c.want.height, 1e-3);
  }
}

// Records what reaches the GPU.
class RecordingBackend : public eng::RenderBackend {
 public:
  struct Draw {
    const eng::TextureSource* texture;
    std::vector<eng::Quad> quads;
  };
  void drawBatch(const eng::Batch& b, const eng::Quad* quads) override {
    draws.push_back({b.texture, std::vector<eng::Quad>(quads + b.first, quads + b.first + b.count)});
  }
  std::vector<Draw> draws;
};

class MovieViewTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    if (IsSkipped()) return;
    // 4:3 on the 5:3 stage: bars left and right, the picture at x 80..720.
    movie = std::make_unique<eng::Movie>(files->dir());
    loadAndReport(*movie, files->make("square.webm", 10, 10, 0, "testsrc", 160, 120));
    view = app.overlay().add(std::make_unique<eng::MovieView>(*movie));
    view->setOnTap([this] { ++taps; });
  }
  void touch(eng::InputKind k, float x, float y) {
    app.queueInput(k, 1, x, y);
    app.stepFixed();
  }
  std::vector<RecordingBackend::Draw> draw() {
    RecordingBackend rec;
    eng::RenderContext ctx(&rec, 800, 480);
    app.render(ctx);
    return rec.draws;
  }
  eng::Application app;
  std::unique_ptr<eng::Movie> movie;
  eng::MovieView* view = nullptr;
  int taps = 0;
};

TEST_F(MovieViewTest, TapIsAPressAndReleaseOnThePicture) {
  struct Case {
    float downX, upX;
    int taps;
  } cases[] = {
      {400, 410, 1},  // on the picture
      {400, 30, 0},   // released on a bar
      {30, 400, 0},   // pressed on a bar: the stage's touch, not the movie's
      {100, 700, 1},  // moved across the picture
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.downX << " -> " << c.upX);
    taps = 0;
    touch(eng::InputKind::Down, c.downX, 240);
    touch(eng::InputKind::Move, (c.downX + c.upX) / 2, 240);
    touch(eng::InputKind::Up, c.upX, 240);
    EXPECT_EQ(taps, c.taps);
  }
}

TEST_F(MovieViewTest, TapMayRemoveTheViewAndUnloadTheMovie) {
  view->setOnTap([this] {
    ++taps;
    movie->unload();
    view->removeFromParent();
  });
  touch(eng::InputKind::Down, 400, 240);
  touch(eng::InputKind::Up, 400, 240);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(app.overlay().numChildren(), 0);
  EXPECT_FALSE(movie->loaded());
}

TEST_F(MovieViewTest, DrawsBarsThenTheCurrentFrameLetterboxed) {
  std::vector<RecordingBackend::Draw> d = draw();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].texture->width, 1);  // the black under everything
  EXPECT_FLOAT_EQ(d[0].quads[0].v[3].x, 800);
  EXPECT_FLOAT_EQ(d[0].quads[0].v[3].y, 480);
  const eng::TextureSource* first = d[1].texture;
  EXPECT_EQ(first->width, 160);
  EXPECT_EQ(first->height, 120);
  const eng::Quad& q = d[1].quads[0];
  EXPECT_FLOAT_EQ(q.v[0].x, 80);
  EXPECT_FLOAT_EQ(q.v[0].y, 0);
  EXPECT_FLOAT_EQ(q.v[3].x, 720);
  EXPECT_FLOAT_EQ(q.v[3].y, 480);

  // The same frame again keeps its texture as it is; the next frame rewrites it in place and
  // bumps its version, so the backend uploads it again.
  const std::uint64_t firstId = first->id;
  const std::uint64_t firstVersion = first->version;
  EXPECT_EQ(draw()[1].texture->version, firstVersion);
  movie->play();
  movie->advanceFrame();
  const eng::TextureSource* next = draw()[1].texture;
  EXPECT_EQ(next->id, firstId);
  EXPECT_GT(next->version, firstVersion);

  // A resized window keeps the picture's shape: 1600 x 480 has room for 640 x 480 pixels in
  // the middle, which is 320 stage units wide.
  app.onResize(1600, 480);
  d = draw();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_FLOAT_EQ(d[1].quads[0].v[0].x, 240);
  EXPECT_FLOAT_EQ(d[1].quads[0].v[3].x, 560);

  movie->unload();
  EXPECT_TRUE(draw().empty());
  EXPECT_TRUE(view->localBounds().empty());
}

TEST_F(MovieViewTest, OutlivesItsMovie) {
  movie.reset();
  EXPECT_TRUE(draw().empty());
  touch(eng::InputKind::Down, 400, 240);
  touch(eng::InputKind::Up, 400, 240);
  EXPECT_EQ(taps, 0);
}

}  // namespace

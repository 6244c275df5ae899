#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/sdl_mixer_backend.h"
#include "engine/audio/sound_backend.h"
#include "engine/core/log.h"
#include "engine/movie/movie.h"
#include "engine/movie/movie_sound.h"
#include "engine/movie/movie_view.h"
#include "engine/render/render_context.h"
#include "engine/state/application.h"

#include "log_capture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <SDL_mixer.h>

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
  // `soundSeconds` (none when 0), `videoArgs` added to the encoder's. Made once per name.
  std::string make(const std::string& name, int frames, int fps, double soundSeconds, const std::string& source = "testsrc",
                   int w = 160, int h = 96, const std::string& videoArgs = "") {
    if (made_.count(name)) return name;
    const double seconds = static_cast<double>(frames) / fps;
    std::string video = source == "testsrc" ? "testsrc=size=" : "color=c=" + source + ":size=";
    video += std::to_string(w) + "x" + std::to_string(h) + ":rate=" + std::to_string(fps) + ":duration=" + std::to_string(seconds);
    std::string cmd = "ffmpeg -v error -nostdin -y -f lavfi -i '" + video + "'";
    if (soundSeconds > 0) {
      cmd += " -f lavfi -i 'sine=frequency=440:sample_rate=44100:duration=" + std::to_string(soundSeconds) + "'";
      cmd += " -c:a libvorbis -q:a 2";
    }
    cmd += " -c:v libvpx -b:v 400k -auto-alt-ref 0 " + videoArgs + " '" + dir_ + "/" + name + "'";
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

// Every frame of a file decoded on its own, turned into RGBA the way the movie did before it
// converted into the texture's own buffer: a cleared buffer, the same scaler, then every alpha
// byte set to 255. `scalerOpaque` tells whether the scaler had written them all as 255 already.
// `times`, if given, gets each frame's time in seconds.
std::vector<std::vector<std::uint8_t>> referenceFrames(const std::string& file, int maxFrames, bool& scalerOpaque,
                                                       std::vector<double>* times = nullptr) {
  std::vector<std::vector<std::uint8_t>> out;
  scalerOpaque = true;
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, file.c_str(), nullptr, nullptr) < 0) return out;
  avformat_find_stream_info(fmt, nullptr);
  const AVCodec* codec = nullptr;
  const int vi = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  AVCodecContext* ctx = vi >= 0 ? avcodec_alloc_context3(codec) : nullptr;
  if (!ctx || avcodec_parameters_to_context(ctx, fmt->streams[vi]->codecpar) < 0 || avcodec_open2(ctx, codec, nullptr) < 0) {
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return out;
  }
  AVPacket* pkt = av_packet_alloc();
  AVFrame* f = av_frame_alloc();
  SwsContext* sws = nullptr;
  auto drain = [&] {
    while (static_cast<int>(out.size()) < maxFrames && avcodec_receive_frame(ctx, f) >= 0) {
      const int w = f->width, h = f->height;
      sws = sws_getCachedContext(sws, w, h, static_cast<AVPixelFormat>(f->format), w, h, AV_PIX_FMT_RGBA, SWS_POINT,
                                 nullptr, nullptr, nullptr);
      std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 0);
      std::uint8_t* dst[1] = {px.data()};
      const int stride[1] = {w * 4};
      sws_scale(sws, f->data, f->linesize, 0, h, dst, stride);
      for (std::size_t i = 3; i < px.size(); i += 4) {
        scalerOpaque = scalerOpaque && px[i] == 255;
        px[i] = 255;
      }
      out.push_back(std::move(px));
      if (times) times->push_back(static_cast<double>(f->best_effort_timestamp) * av_q2d(fmt->streams[vi]->time_base));
      av_frame_unref(f);
    }
  };
  while (static_cast<int>(out.size()) < maxFrames && av_read_frame(fmt, pkt) >= 0) {
    if (pkt->stream_index == vi && avcodec_send_packet(ctx, pkt) >= 0) drain();
    av_packet_unref(pkt);
  }
  avcodec_send_packet(ctx, nullptr);
  drain();
  sws_freeContext(sws);
  av_frame_free(&f);
  av_packet_free(&pkt);
  avcodec_free_context(&ctx);
  avformat_close_input(&fmt);
  return out;
}

// The scaler writes each frame straight into the caller's buffer: every byte of every row (the
// buffer is filled with another value first), nothing past the rows or in the gap between them,
// alpha opaque without a loop of its own, and pixel for pixel what the old path gave.
TEST_F(MovieTest, ConvertsEachFrameIntoTheBufferExactlyAsBefore) {
  struct Case {
    std::string dir, name;
    int frames;  // compared
    int pad;     // bytes between rows beyond width * 4
  } cases[] = {
      {files->dir(), files->make("clip.webm", 30, 12, 3.5), 30, 0},
      {files->dir(), files->make("odd.webm", 8, 10, 0, "testsrc", 161, 97), 8, 0},  // odd sizes
      {files->dir(), "clip.webm", 5, 36},
      // One of the game's own movies, 800 x 480.
      {std::string(BORQ_SOURCE_DIR) + "/assets/app", "Doa Orang Tua.webm", 40, 0},
  };
  constexpr std::size_t kGuard = 256;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " pad " + std::to_string(c.pad));
    if (!fs::exists(c.dir + "/" + c.name)) {
      ADD_FAILURE() << "no movie " << c.name;
      continue;
    }
    bool scalerOpaque = false;
    const auto want = referenceFrames(c.dir + "/" + c.name, c.frames, scalerOpaque);
    ASSERT_EQ(static_cast<int>(want.size()), c.frames);
    EXPECT_TRUE(scalerOpaque) << "YUV to RGBA writes alpha 255 itself, so no alpha loop is needed";
    eng::Movie m(c.dir);
    loadAndReport(m, c.name);
    m.play();
    const int w = m.width(), h = m.height();
    const int stride = w * 4 + c.pad;
    const std::size_t rows = static_cast<std::size_t>(stride) * h;
    for (int f = 0; f < c.frames; ++f) {
      ASSERT_EQ(m.currentFrame(), f + 1);
      for (std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0x5a}}) {
        std::vector<std::uint8_t> buf(rows + kGuard, fill);
        ASSERT_TRUE(m.convertFrame(buf.data(), stride));
        std::vector<std::uint8_t> got;
        bool gapKept = true;
        for (int y = 0; y < h; ++y) {
          const std::uint8_t* row = buf.data() + static_cast<std::size_t>(y) * stride;
          got.insert(got.end(), row, row + w * 4);
          gapKept = gapKept && std::all_of(row + w * 4, row + stride, [&](std::uint8_t b) { return b == fill; });
        }
        ASSERT_EQ(got, want[static_cast<std::size_t>(f)]) << "frame " << f + 1 << " fill " << int(fill);
        EXPECT_TRUE(gapKept) << "frame " << f + 1;
        EXPECT_TRUE(std::all_of(buf.begin() + static_cast<std::ptrdiff_t>(rows), buf.end(),
                                [&](std::uint8_t b) { return b == fill; }))
            << "written past the last row, frame " << f + 1;
      }
      m.advanceFrame();
    }
  }
  eng::Movie none(files->dir());
  std::vector<std::uint8_t> buf(16, 7);
  EXPECT_FALSE(none.convertFrame(buf.data(), 16)) << "nothing loaded";
  eng::Movie m(files->dir());
  loadAndReport(m, "clip.webm");
  EXPECT_FALSE(m.convertFrame(buf.data(), 160 * 4 - 1)) << "a stride shorter than a row";
  EXPECT_FALSE(m.convertFrame(nullptr, 160 * 4));
  EXPECT_EQ(buf, std::vector<std::uint8_t>(16, 7));
}

// The frame numbers (from 1) of the video packets that the container marks as keyframes.
std::vector<int> keyframes(const std::string& file) {
  std::vector<int> out;
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, file.c_str(), nullptr, nullptr) < 0) return out;
  avformat_find_stream_info(fmt, nullptr);
  const int vi = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  AVPacket* pkt = av_packet_alloc();
  int n = 0;
  while (av_read_frame(fmt, pkt) >= 0) {
    if (pkt->stream_index == vi) {
      ++n;
      if (pkt->flags & AV_PKT_FLAG_KEY) out.push_back(n);
    }
    av_packet_unref(pkt);
  }
  av_packet_free(&pkt);
  avformat_close_input(&fmt);
  return out;
}

// The frame shown as convertFrame writes it, into a buffer of its own.
std::vector<std::uint8_t> converted(eng::Movie& m) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(m.width()) * static_cast<std::size_t>(m.height()) * 4, 0x33);
  if (!m.convertFrame(px.data(), m.width() * 4)) px.clear();
  return px;
}

// Frames are decoded only when their pixels are asked for, and what comes out is exactly what
// decoding every frame gives: whole files, asked at irregular steps, around keyframes, after a
// long stretch unasked (longer than the queue's bound in a file with one keyframe), at the end
// (the decoder flushed) and after it. Frame numbers, times and the end do not change either.
TEST_F(MovieTest, DecodesOnDemandExactlyAsDecodingEveryFrame) {
  {
    const std::string cmd = "ffmpeg -v error -nostdin -y -f lavfi -i 'testsrc=size=160x96:rate=12:duration=3.5'"
                            " -c:v mpeg4 -bf 2 -g 10 '" + files->dir() + "/bframes.mkv'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  struct Clip {
    std::string dir, name;
    bool onDemand;
  } clips[] = {
      // A keyframe at least every 7 frames.
      {files->dir(), files->make("keys.webm", 60, 12, 5.5, "testsrc", 160, 96, "-g 7"), true},
      // Only the first keyframe, for more frames than may wait.
      {files->dir(), files->make("nokeys.webm", 300, 12, 0, "testsrc", 160, 96, "-g 1000"), true},
      // One of the game's own movies: 272 frames, 12 keyframes.
      {std::string(BORQ_SOURCE_DIR) + "/assets/app", "Doa Orang Tua.webm", true},
      // Another codec, which reorders pictures: decoded every frame.
      {files->dir(), "bframes.mkv", false},
  };
  for (const Clip& c : clips) {
    SCOPED_TRACE(c.name);
    const std::string path = c.dir + "/" + c.name;
    bool scalerOpaque = false;
    std::vector<double> times;
    const auto want = referenceFrames(path, 100000, scalerOpaque, &times);
    const std::vector<int> keys = keyframes(path);
    const int n = static_cast<int>(want.size());
    ASSERT_GT(n, 20);
    ASSERT_FALSE(keys.empty());
    if (c.name == "keys.webm") {
      ASSERT_GE(keys.size(), 9u);
    } else if (c.name == "nokeys.webm") {
      ASSERT_EQ(keys.size(), 1u);
    }

    std::vector<int> around;
    for (int k : keys) around.insert(around.end(), {k - 1, k, k + 1});
    std::vector<int> every;
    for (int f = 1; f <= n; ++f) every.push_back(f);
    struct Pattern {
      const char* name;
      std::vector<int> asked;
    } patterns[] = {
        {"every frame", every},
        {"irregular steps", {1, 2, 3, 5, 8, 9, 10, 17, 30, 31, 45, 46, 47, 100, 101, 150, 151, 152, 200, 251, 299}},
        {"before, at and after each keyframe", around},
        {"a long stretch unasked, then the end", {1, n - 1, n}},
        {"only after the end", {}},
    };
    for (const Pattern& p : patterns) {
      SCOPED_TRACE(p.name);
      eng::Movie m(c.dir);
      loadAndReport(m, c.name);
      m.play();
      int f = 1;
      for (;;) {
        ASSERT_EQ(m.currentFrame(), f);
        ASSERT_DOUBLE_EQ(m.frameTime(), times[static_cast<std::size_t>(f - 1)]) << "frame " << f;
        if (std::find(p.asked.begin(), p.asked.end(), f) != p.asked.end()) {
          ASSERT_EQ(converted(m), want[static_cast<std::size_t>(f - 1)]) << "frame " << f;
        }
        // No sound, so nothing is read ahead: only frames passed wait.
        ASSERT_LE(m.waitingPackets(), static_cast<std::size_t>(eng::Movie::kMaxWaitingFrames)) << "frame " << f;
        m.advanceFrame();
        if (m.ended()) break;
        ASSERT_LT(f, n) << "more frames than the file has";
        ++f;
      }
      EXPECT_EQ(f, n);
      EXPECT_EQ(m.totalFrames(), n);
      EXPECT_EQ(m.framePixels(), want.back()) << "the last frame after the end";
      EXPECT_EQ(converted(m), want.back());
      if (!c.onDemand) {
        EXPECT_EQ(m.decodedPictures(), static_cast<std::uint64_t>(n));
      } else if (p.asked.empty() && keys.size() > 1) {
        // Frame 1 at the load, then only from the last keyframe on.
        EXPECT_EQ(m.decodedPictures(), static_cast<std::uint64_t>(1 + n - keys.back() + 1));
      }
    }
  }
}

// A picture with alpha (FFV1 keeps it; the game's VP8 movies have none) comes out premultiplied.
TEST_F(MovieTest, PictureWithAlphaIsPremultiplied) {
  const std::string name = "alpha.mkv";
  const std::string cmd = "ffmpeg -v error -nostdin -y -f lavfi -i 'color=c=0xff8000@0.5:size=64x48:rate=10:duration=0.3,"
                          "format=yuva420p' -c:v ffv1 '" + files->dir() + "/" + name + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  eng::Movie m(files->dir());
  ASSERT_TRUE(m.load(name));
  const std::vector<std::uint8_t>& px = m.framePixels();
  ASSERT_EQ(px.size(), 64u * 48 * 4);
  const std::size_t mid = (24 * 64 + 32) * 4;
  const int a = px[mid + 3];
  EXPECT_NEAR(a, 128, 3);
  // Straight orange would be about 255, 128, 0: each colour is scaled by the alpha.
  EXPECT_NEAR(px[mid], a, 6);
  EXPECT_NEAR(px[mid + 1], a / 2, 6);
  EXPECT_LE(px[mid + 2], 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    ASSERT_LE(std::max({px[i], px[i + 1], px[i + 2]}), px[i + 3]) << "pixel " << i / 4;
  }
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

// The movie's sound as a stream of a recording backend: pulled by hand, so every step is exact.
class MovieSoundTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    if (IsSkipped()) return;
    clip = files->make("clip.webm", 30, 12, 3.5);
  }
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    for (const eng::SoundCall& c : backend.calls()) out.push_back(eng::toString(c));
    return out;
  }
  int stream() const {
    const std::vector<int> ids = backend.openStreams();
    return ids.size() == 1 ? ids[0] : 0;
  }
  // The loudest sample of `frames` frames pulled from the movie's stream.
  int pullPeak(int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * eng::RecordingSoundBackend::kStreamFormat.channels,
                                  std::int16_t{123});
    if (!backend.pullStream(stream(), out.data(), frames)) return -1;
    int peak = 0;
    for (std::int16_t v : out) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
  }
  eng::RecordingSoundBackend backend;
  std::string clip;
};

TEST_F(MovieSoundTest, StreamIsOpenFromLoadToUnloadOnlyForAMovieWithSound) {
  eng::Movie m(files->dir(), &backend);
  loadAndReport(m, files->make("silent.webm", 7, 10, 0));
  EXPECT_FALSE(m.hasSound());
  EXPECT_LT(m.soundPosition(), 0);
  EXPECT_TRUE(calls().empty()) << "no sound, no stream";
  m.play();
  m.advanceFrame();
  EXPECT_EQ(m.currentFrame(), 2);

  // Loading another movie, then unloading, then destroying the movie: each stream closes once.
  loadAndReport(m, clip);
  EXPECT_TRUE(m.hasSound());
  EXPECT_NE(stream(), 0);
  m.unload();
  EXPECT_TRUE(backend.openStreams().empty());
  loadAndReport(m, clip);
  loadAndReport(m, clip);  // replaces the one before
  {
    eng::Movie other(files->dir(), &backend);
    loadAndReport(other, clip);
    EXPECT_EQ(backend.openStreams().size(), 2u);
  }
  EXPECT_EQ(calls(), (std::vector<std::string>{"stream open movie clip.webm @0", "stream close movie clip.webm @0",
                                               "stream open movie clip.webm @0", "stream close movie clip.webm @0",
                                               "stream open movie clip.webm @0", "stream open movie clip.webm @0",
                                               "stream close movie clip.webm @0"}));
  EXPECT_EQ(backend.openStreams().size(), 1u);
  m.unload();
  EXPECT_TRUE(backend.openStreams().empty());
}

TEST_F(MovieSoundTest, SoundStaysWithinItsBoundsOfThePicture) {
  eng::Movie m(files->dir(), &backend);
  loadAndReport(m, clip);
  ASSERT_TRUE(m.hasSound());
  m.play();
  // Frames much faster than the sound is taken: it skips forward to the picture.
  for (int i = 0; i < 20; ++i) {
    m.advanceFrame();
    EXPECT_GE(m.soundPosition(), m.frameTime() - eng::MovieSound::kBehind) << "frame " << m.currentFrame();
    pullPeak(64);
  }
  EXPECT_NEAR(m.frameTime(), 20.0 / 12, 0.01);
  // The picture waits: the sound plays on to a tenth of a second past it, then gives silence.
  const double before = m.soundPosition();
  EXPECT_GT(pullPeak(44100 / 20), 1000) << "the tone";
  EXPECT_GT(m.soundPosition(), before);
  for (int i = 0; i < 10; ++i) pullPeak(1024);
  EXPECT_NEAR(m.soundPosition(), m.frameTime() + eng::MovieSound::kAhead, 1.0 / 44100 * 2);
  EXPECT_EQ(pullPeak(1024), 0) << "nothing past the bound";
  // At the file's own rate it plays without a break.
  for (int i = 0; i < 5; ++i) {
    m.advanceFrame();
    EXPECT_GT(pullPeak(44100 / 12), 1000) << "frame " << m.currentFrame();
  }
}

// Stopped, muted by the backend's master mute, or at volume 0: the stream gives silence, and
// the sound comes back where the movie is.
TEST_F(MovieSoundTest, StopVolumeAndMasterMuteSilenceIt) {
  struct Case {
    const char* what;
    std::function<void(eng::Movie&)> silence, restore;
  } cases[] = {
      {"stop", [](eng::Movie& m) { m.stop(); }, [](eng::Movie& m) { m.play(); }},
      {"volume 0", [](eng::Movie& m) { m.setVolume(0); }, [](eng::Movie& m) { m.setVolume(1); }},
      {"master mute", [this](eng::Movie&) { backend.setMute(true); }, [this](eng::Movie&) { backend.setMute(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Movie m(files->dir(), &backend);
    loadAndReport(m, clip);
    m.play();
    for (int i = 0; i < 3; ++i) m.advanceFrame();
    EXPECT_GT(pullPeak(1024), 1000);
    c.silence(m);
    m.advanceFrame();
    EXPECT_EQ(pullPeak(1024), 0);
    c.restore(m);
    m.advanceFrame();
    EXPECT_GT(pullPeak(1024), 1000);
  }
  eng::Movie m(files->dir(), &backend);
  loadAndReport(m, clip);
  m.play();
  m.advanceFrame();
  const int full = pullPeak(1024);
  m.setVolume(0.5f);
  m.advanceFrame();
  EXPECT_NEAR(pullPeak(1024), full / 2, full / 10) << "half the volume";
  m.setVolume(3);
  EXPECT_EQ(m.volume(), 1);
  m.setVolume(-1);
  EXPECT_EQ(m.volume(), 0);
}

TEST_F(MovieSoundTest, TheSameRunGivesTheSameSound) {
  auto run = [&] {
    eng::Movie m(files->dir(), &backend);
    loadAndReport(m, clip);
    m.play();
    std::vector<std::int16_t> all;
    for (int i = 0; i < 12; ++i) {
      m.advanceFrame();
      std::vector<std::int16_t> out(2 * 3000);
      backend.pullStream(stream(), out.data(), 3000);
      all.insert(all.end(), out.begin(), out.end());
    }
    return all;
  };
  EXPECT_EQ(run(), run());
}

// Drawing or not changes nothing of the sound: the same samples come out, the same positions.
TEST_F(MovieSoundTest, SoundIsTheSameWhetherFramesAreDrawnOrNot) {
  const std::string keys = files->make("keys.webm", 60, 12, 5.5, "testsrc", 160, 96, "-g 7");
  auto run = [&](bool drawn) {
    eng::RecordingSoundBackend b;
    eng::Movie m(files->dir(), &b);
    loadAndReport(m, keys);
    EXPECT_TRUE(m.hasSound());
    m.play();
    std::vector<std::int16_t> all;
    std::vector<double> at;
    while (!m.ended() && at.size() < 1000) {
      if (drawn) m.framePixels();
      std::vector<std::int16_t> out(2 * 3675);
      EXPECT_TRUE(b.pullStream(b.openStreams().at(0), out.data(), 3675));
      all.insert(all.end(), out.begin(), out.end());
      at.push_back(m.soundPosition());
      at.push_back(m.frameTime());
      m.advanceFrame();
    }
    return std::make_pair(all, at);
  };
  const auto drawn = run(true);
  EXPECT_EQ(drawn.second.size(), 120u);
  EXPECT_GT(*std::max_element(drawn.first.begin(), drawn.first.end()), 1000) << "the tone is heard";
  EXPECT_EQ(run(false), drawn);
}

// Without a backend the movie decodes no sound and says nothing; a backend that has no device,
// or refuses the stream, leaves it silent too, with one line only for a refusal.
TEST_F(MovieSoundTest, SilentWithoutABackendOrAStream) {
  {
    LogCapture log;
    eng::Movie m(files->dir());
    loadAndReport(m, clip);
    EXPECT_FALSE(m.hasSound());
    EXPECT_TRUE(log.lines.empty());
    m.play();
    m.advanceFrame();
    EXPECT_EQ(m.currentFrame(), 2);
  }
  {
    backend.setTakeStreams(false);
    LogCapture log;
    eng::Movie m(files->dir(), &backend);
    loadAndReport(m, clip);
    EXPECT_FALSE(m.hasSound());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"movie \"clip.webm\" plays without sound: no stream free"}));
    m.play();
    m.advanceFrame();
    EXPECT_EQ(m.currentFrame(), 2);
  }
  {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string keep = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "none", 1);  // no such driver: the mixer has no device
    {
      eng::SdlMixerSoundBackend mixer;
      ASSERT_FALSE(mixer.hasDevice());
      LogCapture log;
      eng::Movie m(files->dir(), &mixer);
      loadAndReport(m, clip);
      EXPECT_FALSE(m.hasSound());
      EXPECT_TRUE(log.lines.empty()) << "the mixer has said once that sound is off";
      m.play();
      m.advanceFrame();
      EXPECT_EQ(m.currentFrame(), 2);
    }
    if (old) {
      ::setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    } else {
      ::unsetenv("SDL_AUDIODRIVER");
    }
  }
}

// The real mixer on SDL's dummy driver: the movie's sound goes into the mixer's own output, next
// to its effects, with no device of its own. Like some real setups, the dummy driver opens one
// device only ("Audio device already open"): a movie wanting a second one would play silent.
class MovieOnTheMixer : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    if (IsSkipped()) return;
    const char* old = std::getenv("SDL_AUDIODRIVER");
    hadDriver_ = old != nullptr;
    if (old) oldDriver_ = old;
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    mixer = std::make_unique<eng::SdlMixerSoundBackend>();
    ASSERT_TRUE(mixer->hasDevice());
    Mix_SetPostMix(&MovieOnTheMixer::listen, this);
  }
  void TearDown() override {
    if (mixer && mixer->hasDevice()) Mix_SetPostMix(nullptr, nullptr);
    mixer.reset();
    if (hadDriver_) {
      ::setenv("SDL_AUDIODRIVER", oldDriver_.c_str(), 1);
    } else {
      ::unsetenv("SDL_AUDIODRIVER");
    }
  }
  // What the device is given, after everything is mixed.
  static void SDLCALL listen(void* self, Uint8* stream, int len) {
    auto* t = static_cast<MovieOnTheMixer*>(self);
    const auto* s = reinterpret_cast<const std::int16_t*>(stream);
    int peak = 0;
    for (int i = 0; i < len / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    t->peak_ = std::max(t->peak_.load(), peak);
    ++t->mixes_;
  }
  // Plays `frames` movie frames at the file's rate (12 a second) and returns the loudest sample
  // the device was given meanwhile, after the mix in progress has gone out.
  int playFor(eng::Movie& m, int frames) {
    const int settle = mixes_ + 2;
    while (mixes_ < settle) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    peak_ = 0;
    for (int i = 0; i < frames; ++i) {
      m.advanceFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1000 / 12));
    }
    return peak_;
  }
  // SDL numbers open devices from 1 and reports a closed or unknown one as stopped.
  static int openDevices() {
    int n = 0;
    for (SDL_AudioDeviceID id = 1; id <= 16; ++id) n += SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED;
    return n;
  }
  std::unique_ptr<eng::SdlMixerSoundBackend> mixer;
  std::atomic<int> peak_{0};
  std::atomic<int> mixes_{0};
  bool hadDriver_ = false;
  std::string oldDriver_;
};

TEST_F(MovieOnTheMixer, SoundIsMixedOnTheOneDeviceUnderTheMasterMute) {
  LogCapture log;
  eng::Movie m(files->dir(), mixer.get());
  loadAndReport(m, files->make("clip.webm", 30, 12, 3.5));
  ASSERT_TRUE(m.hasSound()) << (log.lines.empty() ? "" : log.lines[0]);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(openDevices(), 1) << "the mixer's only";
  EXPECT_EQ(playFor(m, 2), 0) << "silent before play()";
  m.play();
  EXPECT_GT(playFor(m, 4), 1000) << "the tone reaches the device";
  const double pos = m.soundPosition();
  EXPECT_GT(pos, 0.1);
  mixer->stopAll();  // a screen stopping every named sound leaves the movie's alone
  EXPECT_GT(playFor(m, 3), 1000);
  mixer->setMute(true);
  EXPECT_EQ(playFor(m, 3), 0) << "the master mute";
  EXPECT_GT(m.soundPosition(), pos) << "muted, it still keeps in step";
  mixer->setMute(false);
  EXPECT_GT(playFor(m, 3), 1000);
  m.stop();
  EXPECT_EQ(playFor(m, 2), 0) << "stopped";
  m.play();
  EXPECT_GT(playFor(m, 2), 1000);
  m.unload();
  EXPECT_EQ(playFor(m, 2), 0) << "unloaded";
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

  EXPECT_EQ(first->pixels, movie->framePixels());

  // The same frame again keeps its texture as it is; a new frame is converted into the same
  // source's pixels and bumps its version once, so the backend updates it in place. Frames
  // never drawn are never converted: three advances between draws are one bump.
  const std::uint64_t firstId = first->id;
  std::uint64_t version = first->version;
  EXPECT_EQ(draw()[1].texture->version, version);
  movie->play();
  for (int advances : {1, 1, 3}) {
    for (int i = 0; i < advances; ++i) movie->advanceFrame();
    const eng::TextureSource* next = draw()[1].texture;
    EXPECT_EQ(next->id, firstId);
    EXPECT_EQ(next->version, version + 1);
    EXPECT_EQ(next->pixels, movie->framePixels()) << "frame " << movie->currentFrame();
    version = next->version;
    EXPECT_EQ(draw()[1].texture->version, version);
  }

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

// Passing frames decodes nothing; drawing decodes what the frame shown needs, once.
TEST_F(MovieViewTest, OnlyDrawingDecodes) {
  EXPECT_EQ(movie->decodedPictures(), 1u) << "frame 1, at the load";
  movie->play();
  for (int i = 0; i < 5; ++i) {
    movie->advanceFrame();
    app.stepFixed();
  }
  EXPECT_EQ(movie->currentFrame(), 6);
  EXPECT_EQ(movie->decodedPictures(), 1u);
  const std::vector<RecordingBackend::Draw> d = draw();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(movie->decodedPictures(), 6u) << "frames 2 to 6: one keyframe in this file";
  draw();
  EXPECT_EQ(movie->decodedPictures(), 6u);
  EXPECT_EQ(d[1].texture->pixels, movie->framePixels());
}

// A file whose size grows in the middle (two clips joined): a frame not yet decoded may be of
// another size than width() and height() said, so converting it into a buffer made for those
// writes nothing and fails; read again, they give the new size. The view draws it at once.
TEST_F(MovieTest, FrameOfAnotherSizeIsNeverWrittenIntoABufferMadeForTheOld) {
  const std::string small = files->make("small.webm", 12, 12, 0, "testsrc", 96, 64);
  const std::string large = files->make("large.webm", 12, 12, 0, "testsrc", 160, 96);
  const std::string list = files->write("grows.txt", "file '" + files->dir() + "/" + small + "'\nfile '" + files->dir() +
                                                         "/" + large + "'\n");
  const std::string cmd = "ffmpeg -v error -nostdin -y -f concat -safe 0 -i '" + files->dir() + "/" + list +
                          "' -c copy '" + files->dir() + "/grows.webm'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  bool scalerOpaque = false;
  const auto want = referenceFrames(files->dir() + "/grows.webm", 24, scalerOpaque);
  ASSERT_EQ(want.size(), 24u);

  eng::Application app;
  eng::Movie m(files->dir());
  loadAndReport(m, "grows.webm");
  app.overlay().add(std::make_unique<eng::MovieView>(m));
  m.play();
  for (int i = 0; i < 15; ++i) m.advanceFrame();
  ASSERT_EQ(m.currentFrame(), 16);
  ASSERT_EQ(m.width(), 96) << "the last picture decoded";
  // 64 rows, and room in each for the new width.
  std::vector<std::uint8_t> buf(200u * 4 * 64, 7);
  EXPECT_FALSE(m.convertFrame(buf.data(), 200 * 4));
  EXPECT_EQ(buf, std::vector<std::uint8_t>(200u * 4 * 64, 7));
  EXPECT_EQ(m.width(), 160);
  EXPECT_EQ(m.height(), 96);
  EXPECT_EQ(converted(m), want[15]);

  m.advanceFrame();
  RecordingBackend rec;
  eng::RenderContext ctx(&rec, 800, 480);
  app.render(ctx);
  ASSERT_EQ(rec.draws.size(), 2u);
  EXPECT_EQ(rec.draws[1].texture->width, 160);
  EXPECT_EQ(rec.draws[1].texture->pixels, want[16]);
  EXPECT_EQ(m.framePixels(), want[16]);
}

TEST_F(MovieViewTest, OutlivesItsMovie) {
  movie.reset();
  EXPECT_TRUE(draw().empty());
  touch(eng::InputKind::Down, 400, 240);
  touch(eng::InputKind::Up, 400, 240);
  EXPECT_EQ(taps, 0);
}

}  // namespace

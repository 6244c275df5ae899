#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Data/GameData.h"
#include "States/MovieScreen.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/log.h"
#include "engine/movie/movie.h"
#include "engine/movie/movie_view.h"
#include "game_fixture.h"
#include "utility/AssetLookup.h"

namespace fs = std::filesystem;

namespace {

const char* const kMovieNames[] = {"AnimasiIntro",      "Animasi Shalat", "Doa Orang Tua",
                                   "Doa Dunia Akhirat", "Animasi Hadits", "Animasi Ending"};

bool haveFfmpeg() {
  static const bool have = std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
  return have;
}

// Small movies made once for this process with the ffmpeg command line.
class Clips {
 public:
  static constexpr int kShort = 12;    // fewer frames than any end frame
  static constexpr int kLong = 2003;   // past every end frame

  static Clips& get() {
    static Clips c;
    return c;
  }
  // The path of a clip of `frames` frames (made on first request), with a tone under it if
  // `sound`; empty if ffmpeg failed.
  fs::path clip(int frames, bool sound = false) {
    const fs::path p = dir_ / ("clip" + std::to_string(frames) + (sound ? "-sound" : "") + ".webm");
    if (fs::exists(p)) return p;
    const std::string video = "color=c=blue:size=64x48:rate=10:duration=" + std::to_string(frames / 10.0);
    std::string cmd = "ffmpeg -v error -nostdin -y -f lavfi -i '" + video + "'";
    if (sound) {
      cmd += " -f lavfi -i 'sine=frequency=440:sample_rate=44100:duration=" + std::to_string(frames / 10.0 + 1) +
             "' -c:a libvorbis -q:a 2";
    }
    cmd += " -c:v libvpx -b:v 100k -auto-alt-ref 0 '" + p.string() + "'";
    if (std::system(cmd.c_str()) != 0) return {};
    return p;
  }

 private:
  Clips() {
    std::string tmpl = (fs::temp_directory_path() / "borq-clips-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) dir_ = tmpl;
  }
  ~Clips() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

class MovieScreenTest : public GameFixture {
 protected:
  void SetUp() override {
    if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    GameFixture::SetUp();
    app_ = dir_ / "app";
    fs::create_directories(app_);
  }

  // Every movie of the game, as a clip of `frames` frames under its real name.
  void installMovies(int frames, bool sound = false) {
    const fs::path src = Clips::get().clip(frames, sound);
    ASSERT_FALSE(src.empty()) << "ffmpeg could not make a clip";
    for (const char* name : kMovieNames) {
      fs::copy_file(src, app_ / (std::string(name) + eng::Movie::kExtension), fs::copy_options::overwrite_existing);
    }
  }

  // Up to the logo: the store is read, the screens can be switched.
  void boot() {
    start(app_.string());
    ASSERT_TRUE(until(Main::STATE_LOGO));
  }

  MovieScreen* screen() { return dynamic_cast<MovieScreen*>(game_->state()); }

  // Switches to a movie screen and runs until its movie plays, on its first frame.
  MovieScreen* play(const std::string& id) {
    game_->changeState(id);
    frames(1);  // the new screen is up
    for (int i = 0; i < 5 && screen() && !screen()->playing(); ++i) frames(1);
    MovieScreen* s = screen();
    EXPECT_NE(s, nullptr) << id;
    if (!s) return nullptr;
    EXPECT_EQ(game_->currentStateId(), id);
    EXPECT_TRUE(s->playing()) << id;
    EXPECT_EQ(resources_2::animation, s->movie()) << id;
    EXPECT_EQ(s->movie()->currentFrame(), 1) << id;
    return s;
  }

  // Press and release in the same frame step, before the movie moves on.
  void tapNow(float x = 400, float y = 240) {
    game_->queueInput(eng::InputKind::Down, 0, x, y);
    game_->queueInput(eng::InputKind::Up, 0, x, y);
    frames(1);
  }

  int stopAllCalls() const {
    return static_cast<int>(std::count_if(sounds_->calls().begin(), sounds_->calls().end(),
                                          [](const eng::SoundCall& c) { return c.kind == eng::SoundCallKind::StopAll; }));
  }

  fs::path app_;
};

struct Row {
  const char* id;
  const char* file;
  int rate;
  int endFrame;  // for a movie of Clips::kLong frames
  const char* next;
  bool stopsSounds;
  int rateAfter;
};
const Row kRows[] = {
    {Main::STATE_INTRO, "AnimasiIntro.webm", 24, 2000, Main::STATE_KAMAR, false, 30},
    {Main::STATE_SHOLAT, "Animasi Shalat.webm", 12, 855, Main::STATE_DOAORTU, true, 12},
    {Main::STATE_DOAORTU, "Doa Orang Tua.webm", 8, 268, Main::STATE_DOADUNIAAKHIRAT, false, 8},
    {Main::STATE_DOADUNIAAKHIRAT, "Doa Dunia Akhirat.webm", 10, 260, Main::STATE_MASJID, false, 30},
    {Main::STATE_HADITS, "Animasi Hadits.webm", 10, Clips::kLong - 1, Main::STATE_ENDING, true, 10},
    {Main::STATE_ENDING, "Animasi Ending.webm", 12, 935, Main::STATE_MENU, false, 30},
};

// Each screen plays its own file at its own rate and ends exactly on its end frame, the hadith
// on its next-to-last; the rate afterwards is the member's.
TEST_F(MovieScreenTest, EachEndsOnItsEndFrameAtItsRate) {
  installMovies(Clips::kLong);
  boot();
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.id);
    game_->setFrameRate(30);
    MovieScreen* s = play(r.id);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->movie()->path(), r.file);
    EXPECT_EQ(s->movie()->totalFrames(), Clips::kLong);
    EXPECT_EQ(s->endFrame(), r.endFrame);
    EXPECT_EQ(game_->frameRate(), r.rate);
    frames(r.endFrame - 1);
    ASSERT_EQ(s->movie()->currentFrame(), r.endFrame);
    EXPECT_EQ(game_->lastRequest(), r.id) << "the end test has not seen the end frame yet";
    EXPECT_EQ(game_->frameRate(), r.rate);
    frames(1);
    EXPECT_EQ(game_->lastRequest(), r.next);
    EXPECT_EQ(resources_2::animation, nullptr);
    EXPECT_EQ(game_->overlay().numChildren(), 0);
    EXPECT_EQ(game_->frameRate(), r.rateAfter);
  }
}

// A movie shorter than its end frame stays on its last frame until tapped; the hadith, which
// ends on its next-to-last frame, is the only one that leaves by itself.
TEST_F(MovieScreenTest, ShortMovieWaitsForATapOnItsLastFrame) {
  installMovies(Clips::kShort);
  boot();
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.id);
    MovieScreen* s = play(r.id);
    ASSERT_NE(s, nullptr);
    frames(3 * Clips::kShort);
    if (std::string(r.id) == Main::STATE_HADITS) {
      EXPECT_EQ(game_->lastRequest(), Main::STATE_ENDING);
      continue;
    }
    EXPECT_EQ(game_->lastRequest(), r.id);
    EXPECT_TRUE(s->movie()->ended());
    EXPECT_EQ(s->movie()->currentFrame(), Clips::kShort);
    tapNow();
    EXPECT_EQ(game_->lastRequest(), r.next);
  }
}

// Only the last supplication saves a stage, on a tap as at its end.
TEST_F(MovieScreenTest, TapOnTheFirstFrameSwitchesAtOnce) {
  installMovies(Clips::kShort);
  boot();
  GameData::SaveProgress(4);
  int stage = 4;
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.id);
    game_->setFrameRate(30);
    MovieScreen* s = play(r.id);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->movie()->currentFrame(), 1);
    const eng::WeakRef<eng::Movie> movie(s->movie());
    tapNow();
    EXPECT_EQ(game_->lastRequest(), r.next);
    EXPECT_TRUE(!movie || !movie->loaded()) << "unloaded";
    EXPECT_EQ(resources_2::animation, nullptr);
    EXPECT_EQ(game_->overlay().numChildren(), 0);
    EXPECT_EQ(game_->frameRate(), r.rateAfter);
    if (std::string(r.id) == Main::STATE_DOADUNIAAKHIRAT) stage = 5;
    EXPECT_EQ(GameData::currentProgress, stage);
  }
}

TEST_F(MovieScreenTest, TapWhileLoadingDoesNothing) {
  installMovies(Clips::kShort);
  boot();
  game_->changeState(Main::STATE_INTRO);
  // The press lands in the step that puts the screen up, the release in the one that loads it.
  game_->queueInput(eng::InputKind::Down, 0, 400, 240);
  frames(1);
  ASSERT_EQ(game_->currentStateId(), Main::STATE_INTRO);
  EXPECT_EQ(resources_2::animation, nullptr);
  EXPECT_EQ(game_->frameRate(), 30) << "the rate waits for the movie";
  game_->queueInput(eng::InputKind::Up, 0, 400, 240);
  frames(1);
  ASSERT_NE(resources_2::animation, nullptr);
  frames(3);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_INTRO);
  EXPECT_TRUE(screen()->playing());
  tapNow();
  EXPECT_EQ(game_->lastRequest(), Main::STATE_KAMAR);
}

// A tap on the black bars beside the picture is not a tap on the movie.
TEST_F(MovieScreenTest, TapBesideThePictureIsNotATap) {
  installMovies(Clips::kShort);
  boot();
  host_->resize(1600, 480);  // a wide window: bars left and right of the 4:3 picture
  MovieScreen* s = play(Main::STATE_SHOLAT);
  ASSERT_NE(s, nullptr);
  const eng::Rect pic = s->view()->bounds(nullptr);
  ASSERT_GT(pic.x, 20);
  tapNow(pic.x / 2, 240);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_SHOLAT);
  tapNow(pic.x + pic.width / 2, 240);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_DOAORTU);
}

// The movie is the screen's whole picture: on the overlay, centred at its own aspect.
TEST_F(MovieScreenTest, MovieIsDrawnCentredOverTheStage) {
  installMovies(Clips::kShort);
  boot();
  host_->resize(1600, 480);
  ASSERT_NE(play(Main::STATE_HADITS), nullptr);
  const eng::Snapshot shot = host_->capture();
  if (shot.empty()) GTEST_SKIP() << "no GPU context here";
  ASSERT_EQ(shot.width, 1600);
  auto isBlue = [&](int x, int y) { return shot.at(x, y, 2) > 200 && shot.at(x, y, 0) < 60; };
  EXPECT_TRUE(isBlue(800, 240));
  EXPECT_TRUE(isBlue(500, 20)) << "the 4:3 picture fills the height";
  EXPECT_FALSE(isBlue(100, 240)) << "a bar beside it";
}

// Tapping through or watching to the end, the last supplication saves stage 5; it never lowers
// a higher stage.
TEST_F(MovieScreenTest, LastSupplicationSavesStageFive) {
  installMovies(Clips::kLong);
  boot();
  struct Case {
    int before;
    bool tapped;
    int after;
  };
  for (const Case& c : {Case{4, true, 5}, Case{4, false, 5}, Case{0, true, 5}, Case{7, true, 7}, Case{7, false, 7}}) {
    SCOPED_TRACE(::testing::Message() << "stage " << c.before << (c.tapped ? " tapped" : " watched"));
    GameData::clearData();
    if (c.before > 0) GameData::SaveProgress(c.before);
    MovieScreen* s = play(Main::STATE_DOADUNIAAKHIRAT);
    ASSERT_NE(s, nullptr);
    frames(10);
    EXPECT_EQ(GameData::currentProgress, c.before) << "nothing saved while it plays";
    if (c.tapped) {
      tapNow();
    } else {
      frames(260);
    }
    EXPECT_EQ(game_->lastRequest(), Main::STATE_MASJID);
    EXPECT_EQ(GameData::currentProgress, c.after);
    GameData::LoadData();
    EXPECT_EQ(GameData::currentProgress, c.after) << "flushed to the store";
  }
}

// Tapping through both chains: each screen hands over to the next, which keeps the previous
// movie's rate until its own has loaded.
TEST_F(MovieScreenTest, ChainsHandOverInOrder) {
  installMovies(Clips::kShort);
  boot();
  struct Link {
    const char* id;
    int rateWhileLoading;
  };
  const std::vector<std::vector<Link>> chains = {
      {{Main::STATE_INTRO, 30}},
      {{Main::STATE_SHOLAT, 30}, {Main::STATE_DOAORTU, 12}, {Main::STATE_DOADUNIAAKHIRAT, 8}},
      {{Main::STATE_HADITS, 30}, {Main::STATE_ENDING, 10}},
  };
  const char* const ends[] = {Main::STATE_KAMAR, Main::STATE_MASJID, Main::STATE_MENU};
  for (std::size_t c = 0; c < chains.size(); ++c) {
    SCOPED_TRACE(ends[c]);
    game_->setFrameRate(30);
    game_->changeState(chains[c][0].id);
    for (std::size_t i = 0; i < chains[c].size(); ++i) {
      const Link& l = chains[c][i];
      ASSERT_TRUE(until(l.id, 3));
      EXPECT_EQ(game_->frameRate(), l.rateWhileLoading) << l.id;
      for (int n = 0; n < 5 && !resources_2::animation; ++n) frames(1);
      ASSERT_NE(resources_2::animation, nullptr) << l.id;
      tapNow();
      EXPECT_EQ(game_->lastRequest(), i + 1 < chains[c].size() ? chains[c][i + 1].id : ends[c]);
    }
    EXPECT_EQ(game_->frameRate(), 30) << "back at 30 after the chain";
  }
}

// The prayer and the hadith stop every sound as they are built; the others, reached from a
// movie or after the menu has stopped its music, do not.
TEST_F(MovieScreenTest, PrayerAndHadithStopEverySound) {
  installMovies(Clips::kShort);
  boot();
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.id);
    sounds_->clear();
    game_->changeState(r.id);
    EXPECT_EQ(stopAllCalls(), r.stopsSounds ? 1 : 0) << "in the constructor";
    frames(6);
    ASSERT_TRUE(screen() && screen()->playing());
    EXPECT_EQ(stopAllCalls(), r.stopsSounds ? 1 : 0) << "nothing more while it plays";
    tapNow();
  }
}

TEST_F(MovieScreenTest, MuteSilencesTheMovie) {
  installMovies(Clips::kShort);
  boot();
  for (bool muted : {true, false}) {
    SCOPED_TRACE(muted ? "muted" : "not muted");
    lookup::setMute(muted);
    MovieScreen* s = play(Main::STATE_INTRO);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->movie()->volume(), muted ? 0.0f : 1.0f);
    frames(5);
    EXPECT_FLOAT_EQ(s->movie()->volume(), muted ? 0.0f : 1.0f) << "to its end";
    tapNow();
  }
}

// The movie's sound is a stream of the game's one sound backend, open while its movie is loaded:
// it closes on a tap, at the end frame, and when a new context takes the screen away; under the
// game's mute it gives silence.
TEST_F(MovieScreenTest, MovieSoundIsAStreamOfTheGamesOneBackend) {
  installMovies(Clips::kShort, true);
  boot();
  auto streamCalls = [&] {
    std::vector<std::string> out;
    for (const eng::SoundCall& c : sounds_->calls()) {
      if (c.kind == eng::SoundCallKind::StreamOpen) out.push_back("open " + c.name);
      if (c.kind == eng::SoundCallKind::StreamClose) out.push_back("close " + c.name);
    }
    return out;
  };
  auto peak = [&] {
    const std::vector<int> ids = sounds_->openStreams();
    if (ids.size() != 1) return -1;
    std::vector<std::int16_t> out(2 * 1024);
    sounds_->pullStream(ids[0], out.data(), 1024);
    int p = 0;
    for (std::int16_t v : out) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
  };
  enum class End { Tap, EndFrame, NewContext };
  struct Case {
    const char* what;
    const char* id;
    const char* movie;
    bool muted;
    End end;
  } cases[] = {
      {"tapped", Main::STATE_INTRO, "movie AnimasiIntro.webm", false, End::Tap},
      {"muted", Main::STATE_SHOLAT, "movie Animasi Shalat.webm", true, End::Tap},
      {"to its end frame", Main::STATE_HADITS, "movie Animasi Hadits.webm", false, End::EndFrame},
      {"new context", Main::STATE_ENDING, "movie Animasi Ending.webm", false, End::NewContext},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lookup::setMute(c.muted);
    sounds_->clear();
    MovieScreen* s = play(c.id);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->movie()->hasSound());
    EXPECT_EQ(streamCalls(), (std::vector<std::string>{std::string("open ") + c.movie}));
    frames(2);
    if (c.muted) {
      EXPECT_EQ(peak(), 0);
    } else {
      EXPECT_GT(peak(), 1000);
    }
    switch (c.end) {
      case End::Tap:
        tapNow();
        break;
      case End::EndFrame:
        frames(Clips::kShort);
        ASSERT_EQ(game_->lastRequest(), Main::STATE_ENDING);
        break;
      case End::NewContext:
        host_->loseContext();
        frames(1);
        ASSERT_EQ(game_->currentStateId(), Main::STATE_LOAD);
        break;
    }
    const std::vector<std::string> calls = streamCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[1], std::string("close ") + c.movie);
    if (c.end == End::NewContext) {
      ASSERT_TRUE(until(Main::STATE_LOGO));
    }
    // Tap through what follows in its chain, so the next case starts with no movie loaded.
    for (int n = 0; n < 30 && (screen() || game_->lastRequest() != game_->currentStateId()); ++n) {
      frames(1);
      if (screen() && screen()->playing()) tapNow();
    }
    ASSERT_EQ(screen(), nullptr);
    ASSERT_TRUE(sounds_->openStreams().empty());
  }
  lookup::setMute(false);
}

// In a window the game's sounds go through SDL2_mixer, and so does the movie's: it is heard on
// the mixer's one device, and the game's mute silences it. SDL's dummy driver, like some real
// setups, would refuse the movie a second device.
TEST_F(MovieScreenTest, OnTheMixerTheMovieIsHeardAndMuted) {
  installMovies(Clips::kShort, true);
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string keep = old ? old : "";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  static std::atomic<int> peak{0};
  {
    auto mixer = std::make_shared<eng::SdlMixerSoundBackend>();
    ASSERT_TRUE(mixer->hasDevice());
    Mix_SetPostMix(
        [](void*, Uint8* stream, int len) {
          const auto* v = reinterpret_cast<const std::int16_t*>(stream);
          int p = 0;
          for (int i = 0; i < len / 2; ++i) p = std::max(p, std::abs(static_cast<int>(v[i])));
          peak = std::max(peak.load(), p);
        },
        nullptr);
    Main::Options o;
    o.appDir = app_.string();
    o.saveDir = (dir_ / "save").string();
    o.headless = true;
    o.soundBackend = mixer;
    game_ = std::make_unique<Main>(o);
    game_->onAddedToStage();
    host_ = std::make_unique<eng::HeadlessHost>(*game_, 800, 480);
    ASSERT_TRUE(until(Main::STATE_LOGO));
    std::vector<std::string> lines;
    auto previous = eng::setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    // Frames at about the movie's own pace, so the device takes its sound as it comes.
    auto loudest = [&](int n) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      peak = 0;
      for (int i = 0; i < n; ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      return peak.load();
    };
    for (bool muted : {false, true}) {
      SCOPED_TRACE(muted ? "muted" : "heard");
      lookup::setMute(muted);
      MovieScreen* s = play(Main::STATE_INTRO);
      ASSERT_NE(s, nullptr);
      EXPECT_TRUE(s->movie()->hasSound());
      if (muted) {
        EXPECT_EQ(loudest(5), 0);
      } else {
        EXPECT_GT(loudest(5), 1000);
      }
      tapNow();
      EXPECT_EQ(game_->lastRequest(), Main::STATE_KAMAR);
    }
    lookup::setMute(false);
    eng::setLogSink(std::move(previous));
    for (const std::string& l : lines) EXPECT_EQ(l.find("plays without sound"), std::string::npos) << l;
    Mix_SetPostMix(nullptr, nullptr);
    host_.reset();
    game_.reset();
  }
  if (old) {
    ::setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
  } else {
    ::unsetenv("SDL_AUDIODRIVER");
  }
}

// A new GPU context while a movie plays (or loads): the load screen takes over and nothing of
// the movie is left; nothing is saved, and the screens after it run at 30 again.
TEST_F(MovieScreenTest, NewContextStopsTheMovie) {
  installMovies(Clips::kShort);
  boot();
  GameData::SaveProgress(4);
  for (bool loaded : {true, false}) {
    SCOPED_TRACE(loaded ? "playing" : "loading");
    game_->changeState(Main::STATE_DOADUNIAAKHIRAT);
    frames(loaded ? 4 : 1);
    MovieScreen* s = screen();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->playing(), loaded);
    eng::WeakRef<eng::DisplayObject> old(s);
    host_->loseContext();
    frames(1);
    EXPECT_FALSE(old) << "the movie screen is gone";
    EXPECT_EQ(game_->currentStateId(), Main::STATE_LOAD);
    EXPECT_EQ(resources_2::animation, nullptr);
    EXPECT_EQ(game_->overlay().numChildren(), 0);
    EXPECT_EQ(game_->frameRate(), 30);
    EXPECT_EQ(GameData::currentProgress, 4);
    ASSERT_TRUE(until(Main::STATE_LOGO));
  }
}

// Quitting while a movie plays leaves nothing behind for the sanitizers to find.
TEST_F(MovieScreenTest, QuittingDuringAMovieTakesItDown) {
  installMovies(Clips::kShort);
  boot();
  ASSERT_NE(play(Main::STATE_ENDING), nullptr);
  frames(3);
  host_.reset();
  game_.reset();
  EXPECT_EQ(resources_2::animation, nullptr);
}

// A missing movie logs its name and is passed over as if skipped, so the story goes on.
TEST_F(MovieScreenTest, MissingMovieIsPassedOver) {
  boot();
  GameData::SaveProgress(4);
  std::vector<std::string> lines;
  auto previous = eng::setLogSink([&](std::string_view l) { lines.emplace_back(l); });
  game_->changeState(Main::STATE_DOADUNIAAKHIRAT);
  frames(1);
  eng::setLogSink(std::move(previous));
  EXPECT_EQ(game_->lastRequest(), Main::STATE_MASJID);
  EXPECT_EQ(GameData::currentProgress, 5);
  EXPECT_EQ(game_->frameRate(), 30);
  EXPECT_EQ(resources_2::animation, nullptr);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "missing movie \"Doa Dunia Akhirat.webm\""), lines.end())
      << (lines.empty() ? "no log" : lines.front());
}

// Headless, the intro plays on without decoding a picture: nothing draws it. A screenshot draws
// the frame shown once, decoding it then, and it is the picture the movie has for that frame.
TEST_F(MovieScreenTest, HeadlessMovieDecodesOnlyWhatAScreenshotShows) {
  installMovies(Clips::kShort);
  fs::copy_file(fs::path(BORQ_ASSET_DIR) / "AnimasiIntro.webm", app_ / "AnimasiIntro.webm",
                fs::copy_options::overwrite_existing);
  boot();
  MovieScreen* s = play(Main::STATE_INTRO);
  ASSERT_NE(s, nullptr);
  eng::Movie* movie = s->movie();
  frames(300);
  ASSERT_EQ(movie->currentFrame(), 301);
  EXPECT_EQ(movie->decodedPictures(), 1u) << "frame 1, at the load";
  const eng::Snapshot shot = host_->capture();
  if (shot.empty()) GTEST_SKIP() << "no GPU context here";
  const std::uint64_t decoded = movie->decodedPictures();
  EXPECT_GT(decoded, 1u);
  EXPECT_LE(decoded, 1u + eng::Movie::kMaxWaitingFrames) << "at most from the last keyframe on";
  // The 800 x 480 picture fills the 800 x 480 screen, pixel for pixel.
  const std::vector<std::uint8_t>& px = movie->framePixels();
  ASSERT_EQ(px.size(), 800u * 480 * 4);
  int off = 0;
  for (int y = 0; y < 480; y += 37) {
    for (int x = 0; x < 800; x += 53) {
      for (int c = 0; c < 3; ++c) {
        off = std::max(off, std::abs(shot.at(x, y, c) - px[(static_cast<std::size_t>(y) * 800 + x) * 4 + c]));
      }
    }
  }
  EXPECT_LE(off, 2);
  frames(30);
  EXPECT_EQ(movie->currentFrame(), 331);
  EXPECT_EQ(movie->decodedPictures(), decoded) << "nothing drawn since";
}

}  // namespace

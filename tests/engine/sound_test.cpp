/*
 * Checks sound registration, play counts, muting and streams against two backends: one that
 * records the calls it gets, stamped with a frame number, and the SDL_mixer one running on a
 * driver chosen per test. Both fixtures build on a base that writes a temporary directory of sound
 * files, then give a SoundManager ownership of the backend and keep a raw pointer to inspect it.
 * The recording tests compare exact call lists and need no device or waiting. The mixer tests ask
 * the live mixer what is playing and poll against deadlines where time matters.
 */
#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/sdl_mixer_backend.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Collects log lines for as long as it lives. The sink captures `this`, so an instance must stay
// where it was built, and nested captures must end in reverse order to put the right sink back.
struct LogCapture {
  LogCapture() {
    // setLogSink hands back the sink it replaces, which the destructor needs. Each view is copied
    // into a string, so a line outlives the call that logged it.
    previous = setLogSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  // The old sink returns before the members are destroyed, so no line can be appended to a dead
  // vector.
  ~LogCapture() { setLogSink(std::move(previous)); }
  std::vector<std::string> lines;
  LogSink previous;
};

// A mono 16-bit PCM WAV of a quiet tone lasting `ms`.
void writeWav(const fs::path& path, int ms) {
  const int rate = 22050;
  // Integer division drops a partial sample: 60 ms gives 1323 samples, 50 ms gives 1102 rather
  // than 1102.5. The product fits an int up to roughly 97 seconds.
  const int samples = rate * ms / 1000;
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i) pcm[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(3000 * std::sin(i * 0.05));
  // The helpers write a value's bytes in host order, which gives the little-endian fields WAV
  // wants on a little-endian machine.
  auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  std::ofstream o(path, std::ios::binary);
  const std::uint32_t data = static_cast<std::uint32_t>(samples * 2);
  // The RIFF size leaves out its own first 8 bytes, so a 44-byte header contributes 36. For 60 ms
  // the data is 2646 bytes and the field holds 2682.
  o.write("RIFF", 4), u32(o, 36 + data), o.write("WAVE", 4);
  // In order: a 16-byte format chunk, PCM, one channel, the sample rate, bytes per second (two per
  // sample), bytes per frame, bits per sample.
  o.write("fmt ", 4), u32(o, 16), u16(o, 1), u16(o, 1), u32(o, rate), u32(o, rate * 2), u16(o, 2), u16(o, 16);
  o.write("data", 4), u32(o, data);
  o.write(reinterpret_cast<const char*>(pcm.data()), data);
}

// An application directory with a few sound files, good and bad.
class SoundFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running in parallel processes out of each other's
    // directories.
    dir_ = fs::temp_directory_path() /
           ("borq_sound_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "sounds" / "SFX");
    writeWav(dir_ / "sounds/SFX/beep.wav", 60);
    writeWav(dir_ / "sounds/SFX/loop.wav", 50);
    // Has content but nothing decodable, unlike the zero-length file below, so the two reach
    // different error paths.
    std::ofstream(dir_ / "sounds/SFX/broken.mp3", std::ios::binary) << std::string(3000, '\x5a');
    std::ofstream(dir_ / "sounds/SFX/empty.mp3", std::ios::binary);
  }
  void TearDown() override {
    // With an error code, remove_all reports failure instead of throwing, so a failed cleanup does
    // not fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

// Runs a SoundManager over the recording backend. A test sets `frame_` before a call to choose the
// number that call is stamped with.
class RecordedSounds : public SoundFiles {
 protected:
  void SetUp() override {
    SoundFiles::SetUp();
    auto backend = std::make_unique<RecordingSoundBackend>();
    // Taken before the move below; it stays valid only while `sounds_` owns the backend.
    rec_ = backend.get();
    // The lambda reads `frame_` when it is called, not now, so later assignments show up in later
    // stamps.
    rec_->setStampSource([this] { return frame_; });
    sounds_ = std::make_unique<SoundManager>(std::move(backend), dir_.string());
  }
  // Renders the record as text, so one comparison covers kind, name, count, order and frame.
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    for (const SoundCall& c : rec_->calls()) out.push_back(toString(c));
    return out;
  }
  RecordingSoundBackend* rec_ = nullptr;
  std::unique_ptr<SoundManager> sounds_;
  std::int64_t frame_ = 0;
};

TEST_F(RecordedSounds, PlayCountsReachTheBackendInOrderWithTheirFrames) {
  sounds_->registerSound("Once", "sounds/SFX/beep.wav", 1);
  sounds_->registerSound("Hundred", "sounds/SFX/beep.wav", 100);
  sounds_->registerSound("Endless", "sounds/SFX/loop.wav", -1);
  sounds_->registerSound("Zero", "sounds/SFX/beep.wav", 0);  // taken as once
  // Drops the four load calls, so the expected list starts at the first play.
  rec_->clear();
  frame_ = 3;
  sounds_->play("Endless");
  frame_ = 7;
  sounds_->play("Once");
  sounds_->play("Once");  // a second instance alongside the first
  sounds_->play("Hundred");
  sounds_->play("Zero");
  frame_ = 9;
  sounds_->stop("Hundred");
  sounds_->stopAll();
  EXPECT_EQ(calls(), (std::vector<std::string>{"play Endless x-1 @3", "play Once x1 @7", "play Once x1 @7",
                                               "play Hundred x100 @7", "play Zero x1 @7", "stop Hundred @9",
                                               "stopAll @9"}));
}

TEST_F(RecordedSounds, RegistrationResolvesFilesUnderTheApplicationDirectory) {
  LogCapture log;
  sounds_->registerSound("Click", "sounds/SFX/beep.wav", 1);
  // Must be an ASSERT, because the next line indexes the first call.
  ASSERT_EQ(rec_->calls().size(), 1u);
  EXPECT_EQ(rec_->calls()[0].path, (dir_ / "sounds/SFX/beep.wav").string());
  EXPECT_TRUE(sounds_->hasSound("Click"));
  EXPECT_TRUE(log.lines.empty());
  // Registering the name again replaces the sound.
  sounds_->registerSound("Click", "sounds/SFX/loop.wav", 2);
  sounds_->play("Click");
  // The old sound is unloaded before its replacement loads. All stamps are 0 because this test
  // leaves `frame_` alone.
  EXPECT_EQ(calls(), (std::vector<std::string>{"load Click \"" + (dir_ / "sounds/SFX/beep.wav").string() + "\" x1 @0",
                                               "unload Click @0",
                                               "load Click \"" + (dir_ / "sounds/SFX/loop.wav").string() + "\" x2 @0",
                                               "play Click x2 @0"}));
}

TEST_F(RecordedSounds, ANameNeverRegisteredDoesNothing) {
  LogCapture log;
  sounds_->registerSound("Click", "sounds/SFX/beep.wav", 1);
  rec_->clear();
  sounds_->play("click");  // names are exact, case included
  sounds_->play("Nope");
  sounds_->stop("Nope");
  sounds_->play("");
  EXPECT_TRUE(rec_->calls().empty());
  // An unregistered name is not even noted as played, whereas a registered name whose file failed
  // to load is.
  EXPECT_TRUE(sounds_->drainPlayed().empty());
  EXPECT_FALSE(sounds_->hasSound("Nope"));
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(RecordedSounds, MissingOrDamagedFileLogsOneLineAndStaysSilent) {
  struct Case {
    const char* file;
    const char* line;
  } cases[] = {
      {"sounds/SFX/none.mp3", "missing sound file \"sounds/SFX/none.mp3\""},
      {"sounds/SFX/empty.mp3", "missing sound file \"sounds/SFX/empty.mp3\" (cannot decode it: empty file)"},
      {"sounds/SFX", "missing sound file \"sounds/SFX\""},  // a directory is no sound
  };
  for (const Case& c : cases) {
    // Scoped to the loop body, so each case starts with no lines and the count of one holds per
    // case.
    LogCapture log;
    rec_->clear();
    // The same name is registered in each round. A failed load leaves nothing to unload, so from
    // the second round on the record still holds a single call.
    sounds_->registerSound("Bad", c.file, 1);
    sounds_->play("Bad");
    sounds_->play("Bad");
    sounds_->stop("Bad");
    ASSERT_EQ(log.lines.size(), 1u) << c.file;
    EXPECT_EQ(log.lines[0], c.line);
    ASSERT_EQ(rec_->calls().size(), 1u) << c.file;  // the load only: nothing plays
    EXPECT_EQ(rec_->calls()[0].kind, SoundCallKind::Load);
    // It was asked for, so the record of plays still shows it.
    EXPECT_EQ(sounds_->drainPlayed(), (std::vector<std::string>{"Bad", "Bad"}));
  }
}

TEST_F(RecordedSounds, MuteSilencesEverythingAndHoldsUntilTurnedOff) {
  sounds_->registerSound("Music", "sounds/SFX/loop.wav", -1);
  sounds_->registerSound("Click", "sounds/SFX/beep.wav", 1);
  EXPECT_FALSE(sounds_->mute());
  rec_->clear();
  frame_ = 1;
  sounds_->play("Music");
  frame_ = 2;
  sounds_->setMute(true);
  // Screens come and go: they stop everything and start their own sounds; the mute stays.
  frame_ = 5;
  sounds_->stopAll();
  // The play still reaches the backend while muted, as the expected list shows; the manager does
  // not filter it out.
  sounds_->play("Click");
  EXPECT_TRUE(sounds_->mute());
  frame_ = 8;
  sounds_->setMute(false);
  EXPECT_FALSE(sounds_->mute());
  EXPECT_EQ(calls(), (std::vector<std::string>{"play Music x-1 @1", "mute on @2", "stopAll @5",
                                               "play Click x1 @5", "mute off @8"}));
}

TEST_F(RecordedSounds, PlayedNamesAreDrainedInOrder) {
  sounds_->registerSound("A", "sounds/SFX/beep.wav", 1);
  sounds_->registerSound("B", "sounds/SFX/beep.wav", 1);
  sounds_->play("A");
  sounds_->play("Unknown");
  sounds_->play("B");
  sounds_->play("A");
  sounds_->stop("A");
  // Draining returns the names and empties the list, so the next call gives nothing. The unknown
  // name is skipped, and stopping "A" does not take its plays back.
  EXPECT_EQ(sounds_->drainPlayed(), (std::vector<std::string>{"A", "B", "A"}));
  EXPECT_TRUE(sounds_->drainPlayed().empty());
  sounds_->play("B");
  EXPECT_EQ(sounds_->drainPlayed(), (std::vector<std::string>{"B"}));
  // The backend's own list is untouched by draining and spans the whole test.
  EXPECT_EQ(rec_->played(), (std::vector<std::string>{"A", "B", "A", "B"}));
}

// A stream (a movie's sound) is recorded as it opens and closes, and gives what its owner pulls,
// or silence under the master mute.
TEST_F(RecordedSounds, StreamsAreRecordedAndPulledOnlyWhileOpen) {
  int pulls = 0;
  // Fills interleaved stereo: 16 frames make 32 samples, which is why the buffers below hold 2 *
  // 16.
  auto tone = [&pulls](std::int16_t* out, int frames) {
    ++pulls;
    for (int i = 0; i < frames * 2; ++i) out[i] = 1000;
  };
  // Starts with values the backend does not use, so the checks below prove that openStream
  // overwrites them.
  StreamFormat format{1, 1};
  std::string why;
  frame_ = 2;
  const int a = rec_->openStream("movie A", tone, format, why);
  const int b = rec_->openStream("movie B", tone, format, why);
  EXPECT_GT(a, 0);
  EXPECT_GT(b, a);
  EXPECT_TRUE(why.empty());
  EXPECT_EQ(format.rate, 44100);
  EXPECT_EQ(format.channels, 2);
  std::vector<std::int16_t> out(2 * 16, 0);
  ASSERT_TRUE(rec_->pullStream(a, out.data(), 16));
  EXPECT_EQ(out, std::vector<std::int16_t>(32, 1000));
  sounds_->setMute(true);
  // The source is still called while muted and its samples are replaced by zeros. That is why the
  // pull count ends at 2: one audible, one muted, none after closing.
  ASSERT_TRUE(rec_->pullStream(a, out.data(), 16));
  EXPECT_EQ(out, std::vector<std::int16_t>(32, 0)) << "muted";
  sounds_->setMute(false);
  frame_ = 5;
  sounds_->stopAll();  // streams belong to their owners
  EXPECT_EQ(rec_->openStreams(), (std::vector<int>{a, b}));
  rec_->closeStream(a);
  rec_->closeStream(a);   // once only
  rec_->closeStream(99);  // never opened
  EXPECT_FALSE(rec_->pullStream(a, out.data(), 16));
  EXPECT_EQ(pulls, 2);
  // From here opening is refused: the id is 0, `why` gives the reason, and the record gains no
  // entry for "movie C".
  rec_->setTakeStreams(false);
  EXPECT_EQ(rec_->openStream("movie C", tone, format, why), 0);
  EXPECT_EQ(why, "no stream free");
  EXPECT_EQ(calls(), (std::vector<std::string>{"stream open movie A @2", "stream open movie B @2", "mute on @2",
                                               "mute off @2", "stopAll @5", "stream close movie A @5"}));
}

// The real mixer, on SDL's dummy driver: it mixes in real time and plays to nowhere.
class MixerSounds : public SoundFiles {
 protected:
  void SetUp() override {
    SoundFiles::SetUp();
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Remembers whether the variable was set at all, since TearDown must unset it rather than
    // leave it empty.
    hadDriver_ = old != nullptr;
    // Copied at once, because a later setenv may invalidate the pointer getenv returned.
    if (old) oldDriver_ = old;
  }
  // The managers are locals of the test bodies, so the mixer is already gone when the variable is
  // restored and the files are removed.
  void TearDown() override {
    if (hadDriver_) {
      setenv("SDL_AUDIODRIVER", oldDriver_.c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
    SoundFiles::TearDown();
  }
  // Makes a manager on `driver`; `mixer` points at its backend.
  std::unique_ptr<SoundManager> open(const char* driver, SdlMixerSoundBackend*& mixer) {
    // SDL reads this variable when it starts audio, so it has to be set before the backend is
    // built.
    setenv("SDL_AUDIODRIVER", driver, 1);
    auto backend = std::make_unique<SdlMixerSoundBackend>();
    // The caller's pointer is good only as long as the returned manager lives.
    mixer = backend.get();
    return std::make_unique<SoundManager>(std::move(backend), dir_.string());
  }
  // Waits up to `limitMs` for the sound to stop; false if it still plays then.
  static bool waitUntilQuiet(const SdlMixerSoundBackend& m, const std::string& name, int limitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
      if (!m.isPlaying(name)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look after the deadline, so a sound that ended during the final sleep still counts
    // as quiet.
    return !m.isPlaying(name);
  }
  bool hadDriver_ = false;
  std::string oldDriver_;
};

TEST_F(MixerSounds, DummyDeviceOpensAndPlaysEffectsAndMusic) {
  LogCapture log;
  SdlMixerSoundBackend* mixer = nullptr;
  auto sounds = open("dummy", mixer);
  ASSERT_TRUE(mixer->hasDevice()) << (log.lines.empty() ? "" : log.lines[0]);
  sounds->registerSound("Beep", "sounds/SFX/beep.wav", 1);
  sounds->registerSound("Loop", "sounds/SFX/loop.wav", -1);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // vector.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  sounds->play("Loop");
  sounds->play("Beep");
  // Checked straight after starting, as the beep lasts only 60 ms.
  EXPECT_TRUE(mixer->isPlaying("Loop"));
  EXPECT_TRUE(mixer->isPlaying("Beep"));
  sounds->stop("Beep");
  EXPECT_FALSE(mixer->isPlaying("Beep"));
  EXPECT_TRUE(mixer->isPlaying("Loop"));
  sounds->stopAll();
  EXPECT_FALSE(mixer->isPlaying("Loop"));
}

TEST_F(MixerSounds, PlayCountRepeatsTheFileThatManyTimes) {
  SdlMixerSoundBackend* mixer = nullptr;
  auto sounds = open("dummy", mixer);
  ASSERT_TRUE(mixer->hasDevice());
  sounds->registerSound("Five", "sounds/SFX/beep.wav", 5);  // 5 x 60 ms
  sounds->registerSound("Once", "sounds/SFX/beep.wav", 1);
  sounds->registerSound("Endless", "sounds/SFX/loop.wav", -1);  // 50 ms, again and again
  sounds->play("Five");
  sounds->play("Once");
  sounds->play("Endless");
  EXPECT_TRUE(waitUntilQuiet(*mixer, "Once", 2000));
  const auto onceDone = std::chrono::steady_clock::now();
  EXPECT_TRUE(mixer->isPlaying("Five"));
  EXPECT_TRUE(waitUntilQuiet(*mixer, "Five", 3000));
  // "Five" runs 300 ms and "Once" 60, so about 240 ms should remain. Asking for 150 leaves room
  // for mixer buffering and the 5 ms polling step.
  EXPECT_GE(std::chrono::steady_clock::now() - onceDone, std::chrono::milliseconds(150));
  EXPECT_TRUE(mixer->isPlaying("Endless"));
  sounds->stop("Endless");
  EXPECT_FALSE(mixer->isPlaying("Endless"));
}

TEST_F(MixerSounds, MuteTurnsDownMusicAndEffectsAlike) {
  SdlMixerSoundBackend* mixer = nullptr;
  auto sounds = open("dummy", mixer);
  ASSERT_TRUE(mixer->hasDevice());
  sounds->registerSound("Loop", "sounds/SFX/loop.wav", -1);
  sounds->setMute(true);
  sounds->play("Loop");  // starts silent
  // Passing -1 queries a volume without changing it. SDL_mixer keeps music volume apart from the
  // channels' master volume, so both must be checked.
  EXPECT_EQ(Mix_MasterVolume(-1), 0);
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);
  EXPECT_TRUE(mixer->isPlaying("Loop"));  // muted, not stopped
  sounds->setMute(false);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
}

TEST_F(MixerSounds, UndecodableFileLogsOneLine) {
  SdlMixerSoundBackend* mixer = nullptr;
  auto sounds = open("dummy", mixer);
  ASSERT_TRUE(mixer->hasDevice());
  for (int count : {1, -1}) {  // decoded and streamed sounds alike
    LogCapture log;
    sounds->registerSound("Broken", "sounds/SFX/broken.mp3", count);
    sounds->play("Broken");
    ASSERT_EQ(log.lines.size(), 1u) << count;
    // rfind from position 0 matches only at the start. The reason after the prefix is left
    // unchecked apart from being printed on failure.
    EXPECT_EQ(log.lines[0].rfind("missing sound file \"sounds/SFX/broken.mp3\" (cannot decode it: ", 0), 0u)
        << log.lines[0];
    EXPECT_FALSE(mixer->isPlaying("Broken"));
  }
}

TEST_F(MixerSounds, Mp3DecodesAsEffectAndAsMusic) {
  const fs::path mp3 = dir_ / "sounds/SFX/tone.mp3";
  const std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=0.3 -c:a libmp3lame \"" +
                          mp3.string() + "\" >/dev/null 2>&1";
  // Covers a missing ffmpeg as well as one without the MP3 encoder; the test is then skipped, not
  // failed.
  if (std::system(cmd.c_str()) != 0 || !fs::exists(mp3)) GTEST_SKIP() << "ffmpeg cannot make an MP3 here";
  LogCapture log;
  SdlMixerSoundBackend* mixer = nullptr;
  auto sounds = open("dummy", mixer);
  ASSERT_TRUE(mixer->hasDevice());
  sounds->registerSound("Effect", "sounds/SFX/tone.mp3", 1);
  sounds->registerSound("Music", "sounds/SFX/tone.mp3", -1);
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  sounds->play("Effect");
  sounds->play("Music");
  EXPECT_TRUE(mixer->isPlaying("Effect"));
  EXPECT_TRUE(mixer->isPlaying("Music"));
}

// Streams go on channels of their own on the mixer's device: effects keep all of theirs, stopAll
// leaves streams alone, and a closed stream is never pulled again.
TEST_F(MixerSounds, StreamsAreMixedOnChannelsOfTheirOwn) {
  SdlMixerSoundBackend* mixer = nullptr;
  auto sounds = open("dummy", mixer);
  ASSERT_TRUE(mixer->hasDevice());
  // Atomic because the mixer calls the sources from its audio thread while the test reads the
  // counts.
  std::atomic<int> pulls[SdlMixerSoundBackend::kStreamChannels] = {};
  std::vector<int> ids;
  int rate = 0, channels = 0;
  Uint16 fmt = 0;
  // Asks for the format the device really opened with, which may differ from the one requested;
  // streams must report the same.
  ASSERT_NE(Mix_QuerySpec(&rate, &fmt, &channels), 0);
  for (int i = 0; i < SdlMixerSoundBackend::kStreamChannels; ++i) {
    std::string why;
    StreamFormat format{0, 0};
    // The lambda copies this pointer, so each source keeps its own counter after `i` moves on.
    std::atomic<int>* count = &pulls[i];
    const int id = mixer->openStream(
        "movie " + std::to_string(i),
        [count, channels](std::int16_t* out, int frames) {
          ++*count;
          std::fill(out, out + frames * channels, std::int16_t{0});
        },
        format, why);
    ASSERT_GT(id, 0) << why;
    EXPECT_EQ(format.rate, rate);
    EXPECT_EQ(format.channels, channels);
    ids.push_back(id);
  }
  {
    std::string why;
    StreamFormat format;
    // Every stream channel is taken by now, so the open yields 0 and a reason.
    EXPECT_EQ(mixer->openStream("one too many", [](std::int16_t*, int) {}, format, why), 0);
    EXPECT_EQ(why, "no stream channel free");
  }
  // As many effects as before play at once beside the streams.
  sounds->registerSound("Click", "sounds/SFX/beep.wav", 100);
  // At 100 repeats of 60 ms each instance lasts about 6 seconds, so all 32 are still playing when
  // they are counted.
  for (int i = 0; i < 32; ++i) sounds->play("Click");
  EXPECT_EQ(Mix_Playing(-1), 32 + SdlMixerSoundBackend::kStreamChannels);
  // Waits for the count to rise above its value at the call. Success returns early, while a stream
  // that is not pulled takes the whole limit.
  auto pulled = [&](int i, int limitMs) {
    const int from = pulls[i];
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end && pulls[i] == from) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return pulls[i] > from;
  };
  EXPECT_TRUE(pulled(0, 1000));
  sounds->stopAll();
  EXPECT_FALSE(mixer->isPlaying("Click"));
  EXPECT_TRUE(pulled(0, 1000)) << "stopAll leaves streams playing";
  EXPECT_TRUE(pulled(1, 1000));
  mixer->closeStream(ids[0]);
  // Read after closeStream returns, so any later pull would show as a difference.
  const int after = pulls[0];
  EXPECT_FALSE(pulled(0, 150));
  EXPECT_EQ(pulls[0], after) << "not pulled once closed";
  // The other stream still advances, so the silence of stream 0 comes from closing it and not from
  // a stalled device.
  EXPECT_TRUE(pulled(1, 1000));
  // Its channel is free again.
  std::string why;
  StreamFormat format;
  const int again = mixer->openStream(
      "movie again", [channels](std::int16_t* out, int frames) { std::fill(out, out + frames * channels, std::int16_t{0}); },
      format, why);
  EXPECT_GT(again, 0) << why;
  // The rest close with the backend.
}

// A server or CI without sound: SDL has no such driver, so the game goes on in silence.
TEST_F(MixerSounds, WithoutAnAudioDeviceEverythingRunsSilently) {
  LogCapture log;
  SdlMixerSoundBackend* mixer = nullptr;
  auto sounds = open("none", mixer);
  EXPECT_FALSE(mixer->hasDevice());
  // Only the failed device has been logged so far; this also guards the index on the next line.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].rfind("sound is off: ", 0), 0u) << log.lines[0];
  sounds->registerSound("Beep", "sounds/SFX/beep.wav", 1);
  sounds->registerSound("Gone", "sounds/SFX/gone.mp3", 1);  // still reported
  sounds->play("Beep");
  sounds->setMute(true);
  sounds->play("Gone");
  sounds->stop("Beep");
  sounds->stopAll();
  EXPECT_FALSE(mixer->isPlaying("Beep"));
  std::string why;
  StreamFormat format;
  EXPECT_EQ(mixer->openStream("movie", [](std::int16_t*, int) {}, format, why), 0);
  // Without a device the id is 0 but `why` stays empty, which sets this case apart from a lack of
  // free channels.
  EXPECT_TRUE(why.empty()) << "silent on purpose: " << why;
  // One line for the device and one for the missing file; playing "Gone" adds no third.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[1], "missing sound file \"sounds/SFX/gone.mp3\"");
  // Plays are noted even though nothing could be heard.
  EXPECT_EQ(sounds->drainPlayed(), (std::vector<std::string>{"Beep", "Gone"}));
}

}  // namespace
}  // namespace eng

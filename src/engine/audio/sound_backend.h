#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

enum class SoundLoad { Ok, Missing, Damaged };

// What a stream's samples are pulled as: interleaved signed 16-bit, native byte order.
struct StreamFormat {
  int rate = 44100;  // sample frames per second
  int channels = 2;
};

// Fills `frames` sample frames at the stream's format into `out`, silence where it has nothing.
// Called on the backend's audio thread, while the backend holds its own lock.
using StreamPull = std::function<void(std::int16_t* out, int frames)>;

// What plays the sound manager's sounds. The manager only passes names it has registered and
// whose file loaded; a play count is >= 1 (times in a row) or -1 (until stopped).
class SoundBackend {
 public:
  virtual ~SoundBackend() = default;
  // Prepares `path` (already resolved) as the sound `name`. On Damaged, `why` says what failed.
  virtual SoundLoad load(const std::string& name, const std::string& path, int playCount, std::string& why) = 0;
  // Forgets a sound (a name registered again).
  virtual void unload(const std::string& name) = 0;
  virtual void play(const std::string& name, int playCount) = 0;
  // Stops every playing instance of the sound.
  virtual void stop(const std::string& name) = 0;
  virtual void stopAll() = 0;
  // Master mute: music, effects and streams alike; sounds started while muted start silent.
  virtual void setMute(bool muted) = 0;

  // Sound made as it plays (a movie's), mixed on the one device with everything else, under the
  // master mute, and left alone by stopAll. Returns the stream's id (> 0) and sets `format` to
  // what `pull` must produce; 0 when refused: `why` then says why, or stays empty when the
  // backend is silent on purpose (no device). `label` names it in logs.
  virtual int openStream(const std::string& label, StreamPull pull, StreamFormat& format, std::string& why) = 0;
  // Once this returns, the stream's pull is never called again. An unknown id does nothing.
  virtual void closeStream(int id) = 0;
};

enum class SoundCallKind { Load, Unload, Play, Stop, StopAll, Mute, StreamOpen, StreamClose };

struct SoundCall {
  SoundCallKind kind = SoundCallKind::Play;
  std::string name;   // empty for StopAll and Mute; a stream's label
  std::string path;   // Load only
  int playCount = 0;  // Load and Play
  bool muted = false;  // Mute only
  std::int64_t stamp = 0;  // from the stamp source at the time of the call
};

// "play Music x-1 @12" and the like, for logs and dumps.
std::string toString(const SoundCall& call);

// Plays nothing and records every call in order, for tests and headless runs. Streams are taken
// (with the format below) but pulled only when a test calls pullStream, so a run stays the same
// whatever the machine.
class RecordingSoundBackend : public SoundBackend {
 public:
  static constexpr StreamFormat kStreamFormat{44100, 2};

  // Stamps each call with, say, the frame number or the clock's time. Without one, stamps are 0.
  void setStampSource(std::function<std::int64_t()> source) { stamp_ = std::move(source); }
  // When on (the default), load reports Missing for a path that is not a readable, non-empty file.
  void setCheckFiles(bool check) { checkFiles_ = check; }

  const std::vector<SoundCall>& calls() const { return calls_; }
  void clear() { calls_.clear(); }
  // Names of the Play calls, in order.
  std::vector<std::string> played() const;

  // When off, openStream refuses with a reason (as a mixer without a free channel would).
  void setTakeStreams(bool take) { takeStreams_ = take; }
  // Ids of the streams open now, in the order they opened.
  std::vector<int> openStreams() const;
  // Pulls `frames` frames of stream `id` as the mixer would; silence while muted, as under the
  // mixer's master volume. False for a stream that is not open.
  bool pullStream(int id, std::int16_t* out, int frames);

  SoundLoad load(const std::string& name, const std::string& path, int playCount, std::string& why) override;
  void unload(const std::string& name) override;
  void play(const std::string& name, int playCount) override;
  void stop(const std::string& name) override;
  void stopAll() override;
  void setMute(bool muted) override;
  int openStream(const std::string& label, StreamPull pull, StreamFormat& format, std::string& why) override;
  void closeStream(int id) override;

 private:
  struct Stream {
    std::string label;
    StreamPull pull;
  };
  SoundCall& record(SoundCallKind kind, const std::string& name);
  std::function<std::int64_t()> stamp_;
  bool checkFiles_ = true;
  bool takeStreams_ = true;
  bool muted_ = false;
  int nextStream_ = 1;
  std::map<int, Stream> streams_;
  std::vector<SoundCall> calls_;
};

}  // namespace eng

#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class SoundLoad { Ok, Missing, Damaged };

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
  // Master mute: music and effects alike; sounds started while muted start silent.
  virtual void setMute(bool muted) = 0;
};

enum class SoundCallKind { Load, Unload, Play, Stop, StopAll, Mute };

struct SoundCall {
  SoundCallKind kind = SoundCallKind::Play;
  std::string name;   // empty for StopAll and Mute
  std::string path;   // Load only
  int playCount = 0;  // Load and Play
  bool muted = false;  // Mute only
  std::int64_t stamp = 0;  // from the stamp source at the time of the call
};

// "play Music x-1 @12" and the like, for logs and dumps.
std::string toString(const SoundCall& call);

// Plays nothing and records every call in order, for tests and headless runs.
class RecordingSoundBackend : public SoundBackend {
 public:
  // Stamps each call with, say, the frame number or the clock's time. Without one, stamps are 0.
  void setStampSource(std::function<std::int64_t()> source) { stamp_ = std::move(source); }
  // When on (the default), load reports Missing for a path that is not a readable, non-empty file.
  void setCheckFiles(bool check) { checkFiles_ = check; }

  const std::vector<SoundCall>& calls() const { return calls_; }
  void clear() { calls_.clear(); }
  // Names of the Play calls, in order.
  std::vector<std::string> played() const;

  SoundLoad load(const std::string& name, const std::string& path, int playCount, std::string& why) override;
  void unload(const std::string& name) override;
  void play(const std::string& name, int playCount) override;
  void stop(const std::string& name) override;
  void stopAll() override;
  void setMute(bool muted) override;

 private:
  SoundCall& record(SoundCallKind kind, const std::string& name);
  std::function<std::int64_t()> stamp_;
  bool checkFiles_ = true;
  std::vector<SoundCall> calls_;
};

}  // namespace eng

#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_backend.h"

namespace eng {

// Named sounds for the whole run: registered once with a file and a play count, then played and
// stopped by name from any screen. A name never registered does nothing. A file that is missing
// or cannot be decoded logs one `missing sound file "file"` line when it is registered, and its
// name then plays silently. The master mute belongs to the manager, so it holds across screens.
class SoundManager {
 public:
  // `appDir`: the directory that registered files are relative to (empty: the working directory).
  // A null backend is replaced by a RecordingSoundBackend: silent.
  SoundManager(std::unique_ptr<SoundBackend> backend, std::string appDir);
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // `playCount`: 1 plays once, n plays n times in a row, -1 repeats until stopped (0 or below -1
  // count as 1). Registering a name again replaces its file and count.
  void registerSound(const std::string& name, const std::string& file, int playCount);
  bool hasSound(const std::string& name) const { return sounds_.count(name) != 0; }

  // Starts the sound (again, alongside an instance already playing, for an effect).
  void play(const std::string& name);
  void stop(const std::string& name);
  void stopAll();

  void setMute(bool muted);
  bool mute() const { return muted_; }

  // The names played since the last call, in order (a silent sound counts: it was asked for).
  // Holds the latest kMaxPlayed names at most.
  std::vector<std::string> drainPlayed();
  static constexpr std::size_t kMaxPlayed = 4096;

  SoundBackend& backend() { return *backend_; }
  const std::string& appDir() const { return appDir_; }

 private:
  struct Entry {
    std::string file;
    int playCount = 1;
    bool loaded = false;
  };
  std::unique_ptr<SoundBackend> backend_;
  std::string appDir_;
  std::map<std::string, Entry> sounds_;
  bool muted_ = false;
  std::vector<std::string> played_;
};

}  // namespace eng

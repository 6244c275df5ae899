#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/audio/sound_backend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

// Sounds through SDL2_mixer. Sounds that play until stopped (play count -1) are long pieces of
// music: they are streamed from their file, one at a time (starting one replaces the one
// playing). Every other sound is decoded into memory when it loads and mixes on its own channel,
// so effects overlap each other and the music. A stream (a movie's sound) plays on a channel of
// its own, kept out of the effects' choice, whose effect callback pulls the samples; so it is
// mixed like any effect, under the master volume. Without an audio device everything stays
// silent and the game runs on: files are still checked, so a missing one is still reported.
class SdlMixerSoundBackend : public SoundBackend {
 public:
  // Opens the audio device; on failure logs one line and stays silent.
  SdlMixerSoundBackend();
  ~SdlMixerSoundBackend() override;
  SdlMixerSoundBackend(const SdlMixerSoundBackend&) = delete;
  SdlMixerSoundBackend& operator=(const SdlMixerSoundBackend&) = delete;

  // True when an audio device is open.
  bool hasDevice() const { return open_; }
  // True while any instance of the sound is audible or paused in the mixer (silent backends: never).
  bool isPlaying(const std::string& name) const;

  SoundLoad load(const std::string& name, const std::string& path, int playCount, std::string& why) override;
  void unload(const std::string& name) override;
  void play(const std::string& name, int playCount) override;
  void stop(const std::string& name) override;
  void stopAll() override;
  void setMute(bool muted) override;
  int openStream(const std::string& label, StreamPull pull, StreamFormat& format, std::string& why) override;
  void closeStream(int id) override;

  // Channels kept for streams; the named sounds use the others.
  static constexpr int kStreamChannels = 2;

 private:
  struct Stream;
  struct Sound {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
  };
  void release(Sound& s);
  bool subsystem_ = false;
  bool open_ = false;
  bool muted_ = false;
  std::map<std::string, Sound> sounds_;
  std::string currentMusic_;  // name of the streamed piece last started
  std::map<int, std::unique_ptr<Stream>> streams_;
  int nextStream_ = 1;
};

}  // namespace eng

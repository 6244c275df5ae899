#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/sound_backend.h"

namespace eng {

// The sound of one movie: interleaved S16 samples on a timeline (frames of samples counted from
// the movie's time 0), played as a stream of the game's sound backend, so it shares the one
// audio device and its master mute with every other sound. The owner tells it which movie time
// is on screen (follow); the backend then takes no further than kAhead, and samples lagging more
// than kBehind behind are dropped. Used by Movie; thread-safe against the backend's audio thread.
class MovieSound {
 public:
  static constexpr double kAhead = 0.1;   // seconds the sound may run ahead of the picture
  static constexpr double kBehind = 0.1;  // seconds it may lag before it skips forward

  // Null when the backend takes no stream: silent on purpose (no device), or one logged line
  // naming `label` with the backend's reason. The backend must outlive the sound.
  static std::unique_ptr<MovieSound> open(SoundBackend& backend, const std::string& label);
  // Closes the stream: nothing more is pulled once it returns.
  ~MovieSound();
  MovieSound(const MovieSound&) = delete;
  MovieSound& operator=(const MovieSound&) = delete;

  // Sample frames per second and samples per frame of what is pushed (the backend's format).
  int rate() const { return format_.rate; }
  int channels() const { return format_.channels; }

  // Appends `frames` frames. `startFrame` places them on the timeline when nothing is buffered;
  // otherwise they follow what is buffered.
  void push(const std::int16_t* interleaved, int frames, std::int64_t startFrame);
  // The picture shows movie time `seconds`: bounds how far the backend may take and drops what
  // lags behind.
  void follow(double seconds);
  // A halted sound gives silence and keeps its samples.
  void setPlaying(bool on);
  void setVolume(float v);  // 0..1

  // Timeline position, in seconds, of the next sample the backend takes.
  double position() const;
  // Timeline time, in seconds, just past the last sample buffered.
  double bufferedEnd() const;

  // What the backend pulls: `frames` frames into `out`, silence past what may play.
  void pull(std::int16_t* out, int frames);

 private:
  explicit MovieSound(SoundBackend& backend) : backend_(backend) {}

  SoundBackend& backend_;
  int stream_ = 0;
  StreamFormat format_;
  mutable std::mutex mutex_;
  // Guarded by mutex_.
  std::vector<std::int16_t> buf_;
  std::size_t read_ = 0;    // index into buf_ (samples, `channels` per frame)
  std::int64_t front_ = 0;  // timeline frame of buf_[read_]
  std::int64_t limit_ = 0;  // the backend takes frames before this one only
  int volume256_ = 256;
  bool playing_ = false;
};

}  // namespace eng

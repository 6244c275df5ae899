#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// The sound of one movie: interleaved stereo S16 samples on a timeline (frames of samples
// counted from the movie's time 0) played by an SDL audio device of its own, so it never
// disturbs the mixer's channels or music. The owner tells it which movie time is on screen
// (follow); the device then plays no further ahead than kAhead, and samples lagging more than
// kBehind behind are dropped. Used by Movie; thread-safe against the device's callback.
class MovieSound {
 public:
  static constexpr double kAhead = 0.1;   // seconds the sound may run ahead of the picture
  static constexpr double kBehind = 0.1;  // seconds it may lag before it skips forward

  // Null when the SDL audio subsystem is not initialised (a headless run: silent on purpose) or
  // when no device opens (one logged line naming `label`).
  static std::unique_ptr<MovieSound> open(int wantedRate, const std::string& label);
  ~MovieSound();
  MovieSound(const MovieSound&) = delete;
  MovieSound& operator=(const MovieSound&) = delete;

  // Sample frames per second the device plays (what the samples pushed must be at).
  int rate() const { return rate_; }

  // Appends `frames` stereo frames. `startFrame` places them on the timeline when nothing is
  // buffered; otherwise they follow what is buffered.
  void push(const std::int16_t* interleaved, int frames, std::int64_t startFrame);
  // The picture shows movie time `seconds`: bounds how far the device may play and drops what
  // lags behind.
  void follow(double seconds);
  // A halted sound plays silence and keeps its samples.
  void setPlaying(bool on);
  void setVolume(float v);  // 0..1

  // Timeline position, in seconds, of the next sample the device takes.
  double position() const;
  // Timeline time, in seconds, just past the last sample buffered.
  double bufferedEnd() const;

 private:
  MovieSound() = default;
  static void fill(void* self, std::uint8_t* stream, int len);

  std::uint32_t device_ = 0;
  int rate_ = 44100;
  // Guarded by the device lock.
  std::vector<std::int16_t> buf_;
  std::size_t read_ = 0;         // index into buf_ (samples, two per frame)
  std::int64_t front_ = 0;       // timeline frame of buf_[read_]
  std::int64_t limit_ = 0;       // the device plays frames before this one only
  int volume256_ = 256;
};

}  // namespace eng

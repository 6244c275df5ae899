/*
 * Queues pushed samples until the backend pulls them, and ties the draining of that queue to the
 * movie's clock. push appends to buf_, pull copies from read_ onward, and follow sets the limit
 * pull may reach and skips late samples. Playing or skipping frames advances read_ and front_
 * together, so buf_[read_] keeps its place on the timeline. One mutex guards this state, because
 * pull runs on the backend's audio thread.
 */
#include "engine/movie/movie_sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace eng {

std::unique_ptr<MovieSound> MovieSound::open(SoundBackend& backend, const std::string& label) {
  // The object exists before the stream so that the pull can point at it.
  std::unique_ptr<MovieSound> s(new MovieSound(backend));
  MovieSound* self = s.get();
  std::string why;
  StreamFormat format;
  const int id = backend.openStream(
      "movie " + label, [self](std::int16_t* out, int frames) { self->pull(out, frames); }, format, why);
  if (id <= 0) {
    if (!why.empty()) logLine("movie \"" + label + "\" plays without sound: " + why);
    return nullptr;
  }
  if (format.rate <= 0 || format.channels <= 0) {
    // stream_ is not set yet, so the destructor would not close this stream. The rate and channel
    // count are divisors in later calls and must not be zero.
    backend.closeStream(id);
    logLine("movie \"" + label + "\" plays without sound: the sound device has no format");
    return nullptr;
  }
  s->stream_ = id;
  s->format_ = format;
  return s;  // halted until setPlaying(true)
}

MovieSound::~MovieSound() {
  if (stream_ > 0) backend_.closeStream(stream_);
}

void MovieSound::pull(std::int16_t* out, int frames) {
  if (frames <= 0) return;
  const std::size_t ch = static_cast<std::size_t>(format_.channels);
  std::size_t done = 0;  // samples written
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (playing_) {
      const std::int64_t buffered = static_cast<std::int64_t>((buf_.size() - read_) / ch);
      const std::int64_t allowed = std::max<std::int64_t>(0, limit_ - front_);
      // With 1024 frames asked for, 600 buffered and 800 allowed, 600 are copied and the other 424
      // become silence. The floor of 0 above matters when follow was given an earlier time and the
      // limit fell behind front_.
      const std::int64_t n = std::min({static_cast<std::int64_t>(frames), buffered, allowed});
      if (n > 0) {
        const std::int16_t* in = buf_.data() + read_;
        done = static_cast<std::size_t>(n) * ch;
        if (volume256_ >= 256) {
          std::memcpy(out, in, done * sizeof(std::int16_t));
        } else {
          for (std::size_t i = 0; i < done; ++i) out[i] = static_cast<std::int16_t>((in[i] * volume256_) / 256);
        }
        read_ += done;
        front_ += n;
      }
    }
  }
  const std::size_t total = static_cast<std::size_t>(frames) * ch;
  if (done < total) std::memset(out + done, 0, (total - done) * sizeof(std::int16_t));
}

void MovieSound::push(const std::int16_t* data, int frames, std::int64_t startFrame) {
  if (frames <= 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (read_ >= buf_.size()) {
    buf_.clear();
    read_ = 0;
    front_ = startFrame;
  } else if (read_ > 65536 && read_ * 2 > buf_.size()) {
    // Erasing moves the unread tail, so it waits until over half the buffer is used up: with 70000
    // of 100000 samples read, 30000 move.
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(read_));
    read_ = 0;
  }
  buf_.insert(buf_.end(), data, data + static_cast<std::size_t>(frames) * static_cast<std::size_t>(format_.channels));
}

void MovieSound::follow(double seconds) {
  const int rate = format_.rate;
  const std::size_t ch = static_cast<std::size_t>(format_.channels);
  std::lock_guard<std::mutex> lock(mutex_);
  limit_ = static_cast<std::int64_t>(std::llround((seconds + kAhead) * rate));
  const auto target = static_cast<std::int64_t>(std::llround(seconds * rate));
  // At 48000 Hz and 2 s the target is frame 96000, and skipping starts below 91200. From 90000
  // with 10000 frames buffered, 6000 are dropped; with 4000 buffered, all of them go and front_ is
  // then set to 96000.
  if (front_ < target - static_cast<std::int64_t>(kBehind * rate)) {
    const std::int64_t buffered = static_cast<std::int64_t>((buf_.size() - read_) / ch);
    const std::int64_t drop = std::min(buffered, target - front_);
    read_ += static_cast<std::size_t>(drop) * ch;
    front_ += drop;
    if (drop == buffered) front_ = target;  // what comes next is placed by its own time
  }
}

void MovieSound::setPlaying(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  playing_ = on;
}

void MovieSound::setVolume(float v) {
  std::lock_guard<std::mutex> lock(mutex_);
  volume256_ = static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256));
}

double MovieSound::position() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<double>(front_) / format_.rate;
}

double MovieSound::bufferedEnd() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<double>(front_ + static_cast<std::int64_t>((buf_.size() - read_) / format_.channels)) /
         format_.rate;
}

}  // namespace eng

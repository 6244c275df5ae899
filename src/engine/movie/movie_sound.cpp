#include "engine/movie/movie_sound.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace eng {

namespace {
constexpr int kChannels = 2;

// Holds the device lock for one scope.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID d) : d_(d) { SDL_LockAudioDevice(d_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(d_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID d_;
};
}  // namespace

std::unique_ptr<MovieSound> MovieSound::open(int wantedRate, const std::string& label) {
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) return nullptr;
  // The object exists before the device so that the callback's user data can point at it.
  std::unique_ptr<MovieSound> s(new MovieSound());
  SDL_AudioSpec want{};
  want.freq = wantedRate > 0 ? wantedRate : 44100;
  want.format = AUDIO_S16SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = &MovieSound::fill;
  want.userdata = s.get();
  SDL_AudioSpec have{};
  // Only the rate may differ: the resampler produces whatever rate the device takes.
  s->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (s->device_ == 0) {
    logLine("movie \"" + label + "\" plays without sound: " + SDL_GetError());
    return nullptr;
  }
  s->rate_ = have.freq;
  return s;  // opened paused
}

MovieSound::~MovieSound() {
  // Closing waits for a running callback, so nothing touches this object afterwards.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void MovieSound::fill(void* self, std::uint8_t* stream, int len) {
  auto* s = static_cast<MovieSound*>(self);
  std::memset(stream, 0, static_cast<std::size_t>(len));
  // Called with the device locked.
  const std::int64_t wanted = len / static_cast<int>(sizeof(std::int16_t) * kChannels);
  const std::int64_t buffered = static_cast<std::int64_t>((s->buf_.size() - s->read_) / kChannels);
  const std::int64_t allowed = std::max<std::int64_t>(0, s->limit_ - s->front_);
  const std::int64_t n = std::min({wanted, buffered, allowed});
  if (n <= 0) return;
  auto* out = reinterpret_cast<std::int16_t*>(stream);
  const std::int16_t* in = s->buf_.data() + s->read_;
  const std::size_t samples = static_cast<std::size_t>(n) * kChannels;
  if (s->volume256_ >= 256) {
    std::memcpy(out, in, samples * sizeof(std::int16_t));
  } else {
    for (std::size_t i = 0; i < samples; ++i) out[i] = static_cast<std::int16_t>((in[i] * s->volume256_) / 256);
  }
  s->read_ += samples;
  s->front_ += n;
}

void MovieSound::push(const std::int16_t* data, int frames, std::int64_t startFrame) {
  if (frames <= 0) return;
  DeviceLock lock(device_);
  if (read_ >= buf_.size()) {
    buf_.clear();
    read_ = 0;
    front_ = startFrame;
  } else if (read_ > 65536 && read_ * 2 > buf_.size()) {
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(read_));
    read_ = 0;
  }
  buf_.insert(buf_.end(), data, data + static_cast<std::size_t>(frames) * kChannels);
}

void MovieSound::follow(double seconds) {
  DeviceLock lock(device_);
  limit_ = static_cast<std::int64_t>(std::llround((seconds + kAhead) * rate_));
  const auto target = static_cast<std::int64_t>(std::llround(seconds * rate_));
  if (front_ < target - static_cast<std::int64_t>(kBehind * rate_)) {
    const std::int64_t buffered = static_cast<std::int64_t>((buf_.size() - read_) / kChannels);
    const std::int64_t drop = std::min(buffered, target - front_);
    read_ += static_cast<std::size_t>(drop) * kChannels;
    front_ += drop;
    if (drop == buffered) front_ = target;  // what comes next is placed by its own time
  }
}

void MovieSound::setPlaying(bool on) { SDL_PauseAudioDevice(device_, on ? 0 : 1); }

void MovieSound::setVolume(float v) {
  DeviceLock lock(device_);
  volume256_ = static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256));
}

double MovieSound::position() const {
  DeviceLock lock(device_);
  return static_cast<double>(front_) / rate_;
}

double MovieSound::bufferedEnd() const {
  DeviceLock lock(device_);
  return static_cast<double>(front_ + static_cast<std::int64_t>((buf_.size() - read_) / kChannels)) / rate_;
}

}  // namespace eng

#pragma once
// Named sounds. To be completed by the audio work; the application only owns one.
namespace eng {
class SoundManager {
 public:
  virtual ~SoundManager() = default;
};
}  // namespace eng

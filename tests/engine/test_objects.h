#pragma once
// Small display objects and helpers shared by the engine tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/display/container.h"
#include "engine/render/texture.h"
#include "engine/tween/juggler.h"

namespace fixtures {

// A plain rectangle of a given size at its top-left corner; draws nothing.
class Box : public eng::DisplayObject {
 public:
  explicit Box(float w = 100, float h = 50, std::string n = {}) : w_(w), h_(h) { name = std::move(n); }
  eng::Rect localBounds() const override { return {0, 0, w_, h_}; }
  void render(eng::RenderContext&) override {}

 private:
  float w_, h_;
};

inline std::unique_ptr<Box> box(float w = 100, float h = 50, std::string n = {}) {
  return std::make_unique<Box>(w, h, std::move(n));
}

// A blank texture of the given size.
inline eng::Texture blankTexture(int w, int h, const std::string& label = {}) {
  auto src = std::make_shared<eng::TextureSource>(w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4));
  src->label = label;
  return eng::Texture(src);
}

// Drives a juggler with the frame clock's fixed steps, as a headless run does.
struct FixedSteps {
  eng::FrameClock clock{30};
  // Steps `frames` frames; returns the frame count reached.
  std::uint64_t run(eng::Animatable& a, int frames) {
    for (int i = 0; i < frames; ++i) {
      const eng::Nanos dt = clock.nextFixedStep();
      clock.advance(dt);
      a.advanceTime(dt);
    }
    return clock.frame();
  }
};

}  // namespace fixtures

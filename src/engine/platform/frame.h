#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Application;
class GlBackend;

// What the hosts share: drawing one frame, announcing a new GPU context, writing screenshots.

// Clears the bound framebuffer to opaque black and draws the application's stage, then its
// overlay, through `gl`, in the stage's logical coordinates. The GL context must be current.
void renderApplication(Application& app, GlBackend& gl);

// A GPU context was created: Application::onContextCreated, then the contextCreated event to
// every listener in the stage and overlay trees.
void notifyContextCreated(Application& app);

// RGBA8 pixels, the top row first.
struct Snapshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  bool empty() const { return rgba.empty(); }
  // Pixel (x, y) from the top-left, channel c (0 red .. 3 alpha).
  std::uint8_t at(int x, int y, int c) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c]; }
};

// Reads the bound framebuffer's (0, 0, w, h) into a snapshot, turning GL's bottom-up rows over.
Snapshot readPixels(int width, int height);
// False and one logged line when the file cannot be written.
bool writePng(const std::string& path, const Snapshot& shot);

}  // namespace eng

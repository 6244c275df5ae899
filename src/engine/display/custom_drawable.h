#pragma once
#include <cstdint>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/render/custom_draw.h"

namespace eng {

namespace events {
// Sent by the host to every listener in the stage and overlay trees each time a GPU context is
// created (the first one included), after Application::onContextCreated.
inline constexpr const char* kContextCreated = "contextCreated";
}  // namespace events

// Base of display objects that draw themselves with their own buffers and programs (a band of
// triangles along a curve, say). Everything batched before it is drawn first; then draw() runs
// with the model-view-projection matrix of its place in the tree and the inherited alpha.
// Derived classes give their bounds (localBounds) and may override release().
//
// Frames are drawn by parts: the drawable is drawn again only where its place, alpha, blend or
// area changed, or after contentChanged(). So draw() must put pixels only inside coverage(), and
// whatever else changes its pixels (a flowing texture, new geometry) must call contentChanged().
class CustomDrawable : public DisplayObject, private CustomPainter {
 public:
  CustomDrawable();
  ~CustomDrawable() override;

  // Hands the drawable to the pass. Without a GPU context the GPU calls in draw() raise
  // NoGpuContextError: one line is logged for the drawable and the frame goes on.
  void render(RenderContext& ctx) final;

  // What draw() shows has changed in a way the tree cannot see: it is drawn again next frame.
  void contentChanged() { ++contentVersion_; }
  std::uint64_t contentVersion() const { return contentVersion_; }

  // Frees what the drawable holds on the GPU and stops its onContextCreated hook; a released
  // drawable draws nothing. Overrides free their own buffers and call this.
  virtual void release();
  bool released() const { return released_; }

 protected:
  virtual void draw(CustomDrawContext& dc) = 0;
  // Each time a GPU context is created while the drawable is in a host's tree. Buffers and
  // registered programs come back by themselves; this is for anything else.
  virtual void onContextCreated() {}
  // Rectangles in local coordinates that hold everything draw() may touch: its bounds, unless a
  // drawable can say it more tightly (a diagonal band covers little of its box).
  virtual void coverage(std::vector<Rect>& out) const { out.push_back(localBounds()); }

 private:
  void paint(CustomDrawContext& dc) override;

  const std::uint64_t drawId_;
  std::uint64_t contentVersion_ = 0;
  std::vector<Rect> pieces_;  // scratch of render()
  ListenerId contextListener_ = 0;
  bool released_ = false;
  bool warned_ = false;
};

}  // namespace eng

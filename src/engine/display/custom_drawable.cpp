/*
 * Hands the drawable to the render context under a fixed id and its content version, and wraps
 * draw() so that a lacking GPU context costs one log line, not the frame.
 */
#include "engine/display/custom_drawable.h"

#include <atomic>

#include "engine/core/log.h"

namespace eng {

namespace {
std::uint64_t nextDrawId() {
  static std::atomic<std::uint64_t> next{1};
  // Ids are not reused, so a new drawable at a dead one's address still differs from it.
  return next++;
}
}  // namespace

CustomDrawable::CustomDrawable() : drawId_(nextDrawId()) {
  contextListener_ = addEventListener(events::kContextCreated, [this](Event&) { onContextCreated(); });
}

CustomDrawable::~CustomDrawable() = default;

void CustomDrawable::render(RenderContext& ctx) {
  if (released_) return;
  pieces_.clear();
  coverage(pieces_);
  ctx.drawCustom(*this, drawId_, contentVersion_, pieces_.data(), pieces_.size());
}

void CustomDrawable::paint(CustomDrawContext& dc) {
  try {
    draw(dc);
  } catch (const NoGpuContextError& e) {
    if (!warned_) {
      logLine("custom drawable \"" + name + "\" skipped: " + e.what());
      warned_ = true;
    }
  }
}

void CustomDrawable::release() {
  if (released_) return;
  released_ = true;
  removeEventListener(contextListener_);
}

}  // namespace eng

#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/display/display_object.h"
#include "engine/movie/movie.h"
#include "engine/render/texture.h"

namespace eng {

// Shows a movie's current frame, meant for the application's overlay. Placed at no position or
// scale of its own, it fills the stage it is on as far as the movie's aspect allows, centred,
// with black bars on the remaining sides; the aspect is kept on the window (the native size),
// not on the logical stage, so a window of another shape does not stretch the picture. Holds the
// movie weakly: once the movie is gone or unloaded it draws and takes nothing.
class MovieView : public DisplayObject {
 public:
  explicit MovieView(Movie& movie);

  Movie* movie() const { return movie_.get(); }

  // A touch that begins on the picture and ends on it. The callback may remove this view.
  void setOnTap(std::function<void()> fn) { onTap_ = std::move(fn); }
  // The black bars around the picture (on by default).
  void setBars(bool on) { bars_ = on; }

  // The picture's rectangle in this object's coordinates; empty without a loaded movie.
  Rect localBounds() const override;
  void render(RenderContext& ctx) override;

  // Where a frame of fw x fh pixels goes on a stage of sw x sh logical units stretched over a
  // window of nw x nh pixels: the largest centred rectangle of the frame's aspect on the window,
  // in stage units. A window size of 0 means the window has the stage's shape.
  static Rect fitRect(float fw, float fh, float sw, float sh, int nw, int nh);

 private:
  void stageSize(float& sw, float& sh, int& nw, int& nh) const;

  WeakRef<Movie> movie_;
  std::function<void()> onTap_;
  bool bars_ = true;
  bool pressed_ = false;
  std::shared_ptr<TextureSource> frame_;
  std::uint64_t frameSerial_ = 0;
  std::shared_ptr<TextureSource> black_;
};

}  // namespace eng

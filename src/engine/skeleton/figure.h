#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/time.h"
#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/render/texture.h"
#include "engine/skeleton/skeleton_data.h"

namespace eng {

// One bone on screen: a container at the bone's joint holding its picture (if it shows any) and
// its child bones. Its bounds leave out hidden parts, so a bone without a picture adds nothing.
class BoneNode : public Container {
 public:
  Rect localBounds() const override;
  Rect boundsIn(const Matrix& toSpace) const override;
};

// A bone's picture. A touch lands on it only where it is drawn (alpha at least half, by the
// root texture's mask), so a figure's transparent corners let touches through to what lies below.
class BonePicture : public Image {
 public:
  DisplayObject* hitTest(Point local) override;
};

// A skeletal figure: its own display object (this container, placed by the figure's origin) and
// the playback of one named animation at a time. Built by FigureFactory. The screen owns it in
// its display tree like any display object and may keep a raw pointer; clocks hold it weakly.
// The bone display objects inside belong to the figure: read them, do not remove them.
class Figure : public Container {
 public:
  // `frames` holds one texture per name of data.frames (invalid: shows nothing). `owner` keeps
  // `data` alive.
  Figure(std::shared_ptr<const SkeletonData> owner, const FigureData& data, std::vector<Texture> frames);
  ~Figure() override;

  // The display object the screen places, sizes, adds and hit-tests: the figure itself.
  DisplayObject* display() { return this; }
  const std::string& figureName() const { return data_->name; }
  const FigureData& data() const { return *data_; }

  // Starts the animation at its time 0 with its own fade-in, duration and loop count (from the
  // pose shown now; with no fade the first pose shows at once). Unknown: logs
  // `missing animation "NAME" in figure "FIG"`, changes nothing and returns false.
  bool play(std::string_view name);
  // The same with overrides: fadeIn in seconds (< 0: the animation's own), duration in seconds of
  // one play-through (<= 0: the animation's own; the keys stretch to fit), loop count (< 0: the
  // animation's own, 0: without end).
  bool play(std::string_view name, double fadeIn, double duration, int loop);
  // Freezes in the current pose; time passed while stopped is ignored.
  void stop();
  // Continues a stopped animation where it stood; nothing after a finite animation completed.
  void resume();
  // True while an animation runs (not stopped, not completed).
  bool isPlaying() const { return playing_; }
  // The animation last started (also when stopped or completed); empty before any.
  const std::string& currentAnimation() const;
  bool hasAnimation(std::string_view name) const { return data_->findAnimation(name) != nullptr; }
  // Seconds into the current play-through, on the animation's own time scale.
  double animationTime() const;

  // Called once when a finite animation ends (after its last pose is shown), with its name. It may
  // play another animation or destroy the figure.
  using CompleteFn = std::function<void(Figure&, const std::string& animation)>;
  void setOnComplete(CompleteFn fn) { onComplete_ = std::move(fn); }

  // Moves the playback on. The animation clock calls it; tests may call it directly.
  void advanceTime(Nanos dt);

  // The display object of a bone, or null.
  Container* bone(std::string_view name) const;
  // One line per bone in tree order with the shown values, for tests and debugging.
  std::string dumpPose() const;

  Rect localBounds() const override;
  Rect boundsIn(const Matrix& toSpace) const override;

 private:
  void applyPose();
  void setFrame(std::size_t bone, int frame);

  std::shared_ptr<const SkeletonData> owner_;
  const FigureData* data_;
  std::vector<Texture> textures_;
  std::vector<BoneNode*> nodes_;  // per bone
  std::vector<Image*> images_;    // per bone; null for bones that never show a picture
  std::vector<int> shownFrame_;   // per bone
  std::vector<BoneTransform> fadeFrom_;
  std::vector<int> fadeFromFrame_;

  const AnimationData* anim_ = nullptr;
  Nanos loopLen_ = 1;   // one play-through
  int loops_ = 1;       // 0 = without end
  Nanos pos_ = 0;       // since the start; kept below loopLen_ when without end
  Nanos fadeLen_ = 0;
  Nanos fadeElapsed_ = 0;
  bool playing_ = false;
  bool completed_ = false;
  CompleteFn onComplete_;
};

}  // namespace eng

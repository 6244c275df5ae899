/*
 * Builds a tree of bone containers from skeleton data and poses it over time. The constructor
 * creates the nodes and the setup pose; play() records the shown pose as the start of a fade and
 * resets the playback, and advanceTime() moves the position on and calls applyPose(). That samples
 * the keys, mixes in the fade and writes the result to the nodes, which thus hold the current pose
 * for the next play() to read. Bounds are computed separately, from visible parts only.
 */
#include "engine/skeleton/figure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/render/alpha_mask.h"

namespace eng {
namespace {


// Union of the shown children's bounds after `toSpace`, each through its full transform, in one
// walk of the subtree; a hidden picture or an empty bone adds nothing (the plain container would
// stretch the bounds to every empty bone's joint).
RectUnion shownWalk(const Container& c, const Matrix& toSpace) {
  RectUnion out;
  for (const auto& child : c.children()) {
    if (!child->visible()) continue;
    // The child's own transform comes first, then the one leading out of its parent.
    const Matrix m = child->transformationMatrix().then(toSpace);
    Rect r;
    if (const auto* bone = dynamic_cast<const BoneNode*>(child.get())) {
      const RectUnion sub = shownWalk(*bone, m);
      if (sub.empty()) continue;
      r = sub.box();
      // Empty in the bone's own space means a single point there. An invertible `m` keeps a
      // point a point and a box a box, so only a flattening `m` needs the bone's own bounds.
      if (r.width <= 0 && r.height <= 0) {
        if (m.a * m.d - m.b * m.c != 0) continue;
        const Rect own = bone->localBounds();
        if (own.width <= 0 && own.height <= 0) continue;
      }
    } else {
      const Rect local = child->localBounds();
      if (local.width <= 0 && local.height <= 0) continue;
      r = child->boundsIn(m);
    }
    out.add(r);
  }
  return out;
}

Rect shownBoundsIn(const Container& c, const Matrix& toSpace) {
  const RectUnion s = shownWalk(c, toSpace);
  // With nothing shown the result is an empty rectangle at the place where the space's origin
  // lands.
  return s.empty() ? transformRect(toSpace, {}) : s.box();
}

// The value of one track at time t (seconds); the track is not empty.
float sample(const std::vector<ValueKey>& keys, float t) {
  // Outside the keyed range the nearest end value holds.
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // First key after t; keys are strictly increasing, so the segment has a positive length.
  const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                     [](float tt, const ValueKey& k) { return tt < k.time; });
  const ValueKey& a = *(next - 1);
  const ValueKey& b = *next;
  // With keys at 1 s (value 10) and 3 s (value 20), t = 1.5 gives the fraction 0.25; unchanged by
  // the ease, that yields 12.5.
  const float p = applyKeyEase(a.ease, (t - a.time) / (b.time - a.time));
  return a.value + (b.value - a.value) * p;
}

int sampleFrame(const std::vector<FrameKey>& keys, float t) {
  if (t <= keys.front().time) return keys.front().frame;
  // Frames are held, not blended: with keys at 0 s and 0.5 s, the first frame stays until just
  // before 0.5 and the second shows from exactly 0.5. Past the last key the search returns the
  // end, so the last frame holds.
  const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                     [](float tt, const FrameKey& k) { return tt < k.time; });
  return (next - 1)->frame;
}

Nanos clampedNanos(double seconds, double maxSeconds) {
  // At least one nanosecond, because the loop length is used as a divisor. The cap is applied
  // before the conversion.
  return std::max<Nanos>(1, fromSeconds(std::min(seconds, maxSeconds)));
}

}  // namespace

DisplayObject* BonePicture::hitTest(Point local) {
  DisplayObject* hit = Image::hitTest(local);
  return hit && drawnAt(texture(), local) ? hit : nullptr;
}

Rect BoneNode::localBounds() const { return shownBoundsIn(*this, Matrix{}); }
Rect BoneNode::boundsIn(const Matrix& toSpace) const { return shownBoundsIn(*this, toSpace); }

Figure::Figure(std::shared_ptr<const SkeletonData> owner, const FigureData& data, std::vector<Texture> frames)
    : owner_(std::move(owner)), data_(&data), textures_(std::move(frames)) {
  name = data.name;
  // Makes every index into data.frames valid here too; added entries are invalid textures, which
  // show nothing.
  textures_.resize(data.frames.size());
  const std::size_t n = data.bones.size();
  nodes_.assign(n, nullptr);
  images_.assign(n, nullptr);
  shownFrame_.assign(n, -1);
  std::vector<int> behindCount(n, 0);
  // Bones come parents first, siblings in drawing order.
  for (std::size_t i = 0; i < n; ++i) {
    const BoneData& b = data.bones[i];
    auto node = std::make_unique<BoneNode>();
    node->name = b.name;
    BoneNode* raw = node.get();
    if (b.showsFrames) {
      auto img = std::make_unique<BonePicture>();
      img->setPivotX(b.pivotX);
      img->setPivotY(b.pivotY);
      img->setVisible(false);
      // The picture is added before the child bones, so ordinary children are drawn over it.
      images_[i] = raw->add(std::move(img));
    }
    if (b.parent < 0) {
      addChild(std::move(node));
    } else {
      const auto p = static_cast<std::size_t>(b.parent);
      // Bones marked behind go in front of the picture in the child list, in their own order. With
      // picture P and children A (behind), B and C (behind), the list grows from P to A P, A P B
      // and finally A C P B.
      if (b.behind) raw = static_cast<BoneNode*>(nodes_[p]->addChildAt(std::move(node), behindCount[p]++));
      else nodes_[p]->addChild(std::move(node));
    }
    nodes_[i] = raw;
  }
  fadeFrom_.resize(n);
  fadeFromFrame_.assign(n, -1);
  // The setup pose.
  for (std::size_t i = 0; i < n; ++i) {
    const BoneTransform& s = data.bones[i].setup;
    BoneNode* node = nodes_[i];
    node->setX(s[BoneValue::X]);
    node->setY(s[BoneValue::Y]);
    node->setRotation(s[BoneValue::Rotation]);
    node->setScaleX(s[BoneValue::ScaleX]);
    node->setScaleY(s[BoneValue::ScaleY]);
    node->setAlpha(s[BoneValue::Alpha]);
    setFrame(i, data.bones[i].frame);
  }
}

Figure::~Figure() = default;

void Figure::setFrame(std::size_t bone, int frame) {
  Image* img = images_[bone];
  // Skips the work when the frame has not changed. A frame that is not negative must be an index
  // into the textures.
  if (!img || shownFrame_[bone] == frame) return;
  shownFrame_[bone] = frame;
  const bool shows = frame >= 0 && textures_[static_cast<std::size_t>(frame)].valid();
  img->setTexture(shows ? textures_[static_cast<std::size_t>(frame)] : Texture{});
  img->setVisible(shows);
}

bool Figure::play(std::string_view animName) { return play(animName, -1, -1, -1); }

bool Figure::play(std::string_view animName, double fadeIn, double duration, int loop) {
  // Looked up before anything is changed, so an unknown name leaves the running animation alone.
  const AnimationData* anim = data_->findAnimation(animName);
  if (!anim) {
    logMissing("animation", animName, " in figure \"" + data_->name + "\"");
    return false;
  }
  // Cross-fade from what is shown now, which may itself be the middle of a fade.
  const std::size_t n = nodes_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const BoneNode* node = nodes_[i];
    BoneTransform& f = fadeFrom_[i];
    f[BoneValue::X] = node->x();
    f[BoneValue::Y] = node->y();
    f[BoneValue::Rotation] = node->rotation();
    f[BoneValue::ScaleX] = node->scaleX();
    f[BoneValue::ScaleY] = node->scaleY();
    f[BoneValue::Alpha] = node->alpha();
    fadeFromFrame_[i] = images_[i] ? shownFrame_[i] : -1;
  }
  anim_ = anim;
  const double fade = fadeIn >= 0 ? fadeIn : anim->fadeIn;  // NaN takes the animation's own
  fadeLen_ = fade > 0 ? clampedNanos(fade, skeleton_limits::kMaxDuration) : 0;
  // Only the length of a play-through changes here; animationTime() scales the position back to
  // the keys' own time.
  loopLen_ = clampedNanos(duration > 0 ? duration : anim->duration, skeleton_limits::kMaxDuration);
  loops_ = loop >= 0 ? std::min(loop, skeleton_limits::kMaxLoop) : anim->loop;
  pos_ = 0;
  fadeElapsed_ = 0;
  playing_ = true;
  completed_ = false;
  // With a fade the weight is still 0, so the captured pose stays; without one the first pose
  // shows now.
  applyPose();
  return true;
}

void Figure::stop() { playing_ = false; }

void Figure::resume() {
  if (anim_ && !completed_) playing_ = true;
}

const std::string& Figure::currentAnimation() const {
  // Static, so that the returned reference stays valid.
  static const std::string kNone;
  return anim_ ? anim_->name : kNone;
}

double Figure::animationTime() const {
  if (!anim_) return 0;
  // At the very end the remainder below would be 0 and show the first pose again; returning the
  // duration holds the last one.
  if (loops_ > 0 && pos_ >= loopLen_ * loops_) return anim_->duration;
  const Nanos within = pos_ % loopLen_;
  // A 1 s animation stretched to 2 s, at position 0.5 s, gives 0.25 s.
  return static_cast<double>(within) / static_cast<double>(loopLen_) * anim_->duration;
}

void Figure::advanceTime(Nanos dt) {
  if (!playing_ || !anim_ || dt <= 0) return;
  bool finished = false;
  if (loops_ == 0) {
    // Reducing dt first keeps the sum from overflowing. With a loop of 1000, position 900 and dt
    // 2300, it is (900 + 300) % 1000 = 200.
    pos_ = (pos_ + dt % loopLen_) % loopLen_;
  } else {
    const Nanos total = loopLen_ * loops_;  // at most 3.6e18: fits
    // Compares with the time left, since pos_ + dt could overflow for a huge dt.
    if (dt >= total - pos_) {
      pos_ = total;
      finished = true;
    } else {
      pos_ += dt;
    }
  }
  fadeElapsed_ = dt >= fadeLen_ - fadeElapsed_ ? fadeLen_ : fadeElapsed_ + dt;
  applyPose();
  if (!finished) return;
  // Set before the hook runs, so that a play() inside it is not undone afterwards.
  playing_ = false;
  completed_ = true;
  if (onComplete_) {
    // Copies: the hook may replace itself, play something else or destroy this figure.
    const CompleteFn fn = onComplete_;
    const std::string animName = anim_->name;
    // Must stay the last step, as the figure may no longer exist when it returns.
    fn(*this, animName);
  }
}

void Figure::applyPose() {
  if (!anim_) return;
  const auto t = static_cast<float>(animationTime());
  const float w = fadeLen_ > 0 && fadeElapsed_ < fadeLen_
                      ? static_cast<float>(static_cast<double>(fadeElapsed_) / static_cast<double>(fadeLen_))
                      : 1.0f;
  const std::size_t n = nodes_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const BoneData& b = data_->bones[i];
    // Starts from the setup pose, so values the animation has no keys for return to it and do not
    // keep what an earlier animation left.
    BoneTransform v = b.setup;
    int frame = b.frame;
    const int tl = anim_->timelineOfBone[i];
    if (tl >= 0) {
      const BoneTimeline& line = anim_->timelines[static_cast<std::size_t>(tl)];
      for (std::size_t c = 0; c < kBoneValueCount; ++c)
        if (!line.values[c].empty()) v.v[c] = sample(line.values[c], t);
      if (!line.frames.empty()) frame = sampleFrame(line.frames, t);
    }
    if (w < 1) {
      const BoneTransform& f = fadeFrom_[i];
      // From 10 to 20 at weight 0.25 gives 12.5.
      for (std::size_t c = 0; c < kBoneValueCount; ++c) v.v[c] = f.v[c] + (v.v[c] - f.v[c]) * w;
      // Pictures cannot be mixed, so the old frame shows until the fade is half done.
      if (w < 0.5f) frame = fadeFromFrame_[i];
    }
    BoneNode* node = nodes_[i];
    node->setX(v[BoneValue::X]);
    node->setY(v[BoneValue::Y]);
    node->setRotation(v[BoneValue::Rotation]);
    node->setScaleX(v[BoneValue::ScaleX]);
    node->setScaleY(v[BoneValue::ScaleY]);
    node->setAlpha(v[BoneValue::Alpha]);
    setFrame(i, frame);
  }
}

Container* Figure::bone(std::string_view boneName) const {
  const int i = data_->findBone(boneName);
  return i < 0 ? nullptr : nodes_[static_cast<std::size_t>(i)];
}

std::string Figure::dumpPose() const {
  auto num = [](float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(f));
    std::string s = buf;
    // Small negative values such as -0.0004 print as "-0.000"; one spelling of zero keeps dumps
    // comparable as text.
    return s == "-0.000" ? std::string("0.000") : s;
  };
  std::string out = "figure " + data_->name;
  if (anim_) {
    out += " animation " + anim_->name + " time " + num(static_cast<float>(animationTime()));
    out += playing_ ? " playing" : (completed_ ? " completed" : " stopped");
  }
  out += '\n';
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const BoneNode* node = nodes_[i];
    out += "  " + data_->bones[i].name + " x=" + num(node->x()) + " y=" + num(node->y()) + " rotation=" +
           num(node->rotation()) + " scaleX=" + num(node->scaleX()) + " scaleY=" + num(node->scaleY()) +
           " alpha=" + num(node->alpha()) + " frame=";
    const int f = images_[i] ? shownFrame_[i] : -1;
    // The name is printed even if its texture is invalid and the picture hidden.
    out += f >= 0 ? data_->frames[static_cast<std::size_t>(f)] : std::string("-");
    out += '\n';
  }
  return out;
}

Rect Figure::localBounds() const { return shownBoundsIn(*this, Matrix{}); }
// Walks the parts with the full transform instead of transforming the local box, which could give
// a larger box under rotation.
Rect Figure::boundsIn(const Matrix& toSpace) const { return shownBoundsIn(*this, toSpace); }

}  // namespace eng

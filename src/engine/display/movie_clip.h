#pragma once
#include <vector>

#include "engine/core/time.h"
#include "engine/display/display_object.h"
#include "engine/render/texture.h"
#include "engine/tween/juggler.h"

namespace eng {

// A frame animation: a list of textures shown one after the other at a fixed rate, in a loop
// unless told otherwise. Created playing, on its first frame.
//
// Time reaches it through a juggler like any other animatable. A MovieClip is not itself an
// Animatable (both it and Animatable are Trackables, and one object must not be two of them);
// it owns a small driver that is, and dies with it, so the juggler drops it on its own:
//
//     juggler.add(&clip->driver());
//
// Frame durations spread a second over `fps` frames the way the frame clock spreads its steps
// (frame k begins at floor(k * 1 s / fps) of running time), so at the application's own rate a
// clip shows exactly one new frame per fixed step, whenever it was started.
class MovieClip : public DisplayObject {
 public:
  MovieClip(std::vector<Texture> frames, int fps);

  // The animatable to hand to a juggler. Lives exactly as long as the clip.
  Animatable& driver() { return driver_; }

  // Goes on from the current frame. A clip that does not loop and has run to its end starts
  // again from the first frame.
  void play();
  // Holds the current frame.
  void stop();
  bool isPlaying() const { return playing_; }

  int numFrames() const { return static_cast<int>(frames_.size()); }
  int currentFrame() const { return current_; }
  // Jumps to a frame (clamped to the frames there are), at its beginning.
  void setCurrentFrame(int frame);
  const Texture* currentTexture() const;

  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  int fps() const { return fps_; }
  // Clamped to 1..1000. Keeps the current frame and starts it afresh.
  void setFps(int fps);

  // Moves the animation on by `dt` while playing. Sends `complete` each time the clip passes its
  // last frame: when it wraps around, or when a clip that does not loop stops on its last frame.
  void advanceTime(Nanos dt);

  // The current frame's logical size (empty without frames).
  Rect localBounds() const override;
  void render(RenderContext& ctx) override;

 private:
  class Driver : public Animatable {
   public:
    explicit Driver(MovieClip& clip) : clip_(clip) {}
    void advanceTime(Nanos dt) override { clip_.advanceTime(dt); }

   private:
    MovieClip& clip_;
  };

  // Length of the frame at `phase` of the rate's spreading.
  Nanos frameLength(int phase) const;
  void restartFrame() { inFrame_ = 0, phase_ = 0; }

  std::vector<Texture> frames_;
  int fps_;
  bool loop_ = true;
  bool playing_ = true;
  bool ended_ = false;  // a clip that does not loop ran past its last frame
  int current_ = 0;
  Nanos inFrame_ = 0;  // time spent on the current frame
  int phase_ = 0;      // place of the current frame in the spreading of one second, 0..fps-1
  Driver driver_{*this};
};

}  // namespace eng

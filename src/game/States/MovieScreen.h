#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "States/BaseState.h"
#include "engine/core/weak.h"
#include "engine/display/display_object.h"

namespace eng {
class Application;
class Movie;
class MovieView;
}  // namespace eng
class Main;

// A screen that plays one movie from the application directory on the overlay and then hands
// over to the next screen, when the movie reaches its end frame or is tapped. It draws nothing
// of its own on the stage. The six movie screens differ only in their Member values.
class MovieScreen : public BaseState {
 public:
  // End frame meaning "the movie's next-to-last frame".
  static constexpr int kNextToLast = -1;

  struct Member {
    const char* movieFile;  // bare name in the application directory, without the extension
    int frameRate;          // frames per second of the whole application while it plays
    int endFrame;           // ends once the current frame is at least this (or kNextToLast)
    const char* next;       // screen identifier to switch to
    bool stopsSounds;       // stops every playing sound when constructed
    std::int32_t savesStage;  // progress stage saved when the movie stops (0: none)
    bool resetsFrameRate;   // sets 30 frames a second when the movie stops
  };

  // The application's rate outside the movies that set it back.
  static constexpr int kNormalFrameRate = 30;

  MovieScreen(Main& main, const Member& member);
  ~MovieScreen() override;

  void initialize() override;
  void destroy() override;

  // The movie has loaded: play it at the member's rate and put it on the overlay.
  void _levelLoaded();
  // The per-frame end test.
  void onUpdate();
  // A tap on the movie ends the screen at once.
  void clickMe();
  // Stops, unloads and removes the movie and runs the member's extra steps.
  void stopAnimation();

  const Member& member() const { return member_; }
  eng::Movie* movie() const { return movie_.get(); }
  // The view on the overlay while the movie plays; null before and after.
  eng::MovieView* view() const;
  bool playing() const { return playing_; }
  // The frame the end test waits for (the next-to-last resolved once loaded).
  int endFrame() const;

 protected:
  // No background picture: the base's check is not called.
  void initBackground() override {}

 private:
  // Ends the screen: the stop steps, then the switch.
  void finish();
  // Takes the movie down when the screen goes without having stopped it.
  void teardown();
  void stopEndTest();
  // Stops the movie, takes its view off the overlay and empties resources_2::animation.
  void takeOffOverlay();

  Member member_;
  eng::Application* app_ = nullptr;
  std::unique_ptr<eng::Movie> movie_;
  eng::WeakRef<eng::MovieView> view_;
  eng::ListenerId endTest_ = 0;
  int resolvedEnd_ = 0;  // the next-to-last frame, once loaded
  bool playing_ = false;
  bool stopped_ = false;
};

#include "States/MovieScreen.h"

#include "Data/GameData.h"
#include "Main.h"
#include "Resources/resources_2.h"
#include "engine/audio/sound_manager.h"
#include "engine/movie/movie.h"
#include "engine/movie/movie_view.h"
#include "engine/state/application.h"
#include "utility/AssetLookup.h"

MovieScreen::MovieScreen(Main& main, const Member& member)
    : member_(member),
      app_(&main),
      // The movie's sound goes through the game's one sound backend, under its master mute.
      movie_(std::make_unique<eng::Movie>(main.options().appDir, main.sound() ? &main.sound()->backend() : nullptr)) {
  // The screen's juggler runs the movie one frame per application frame, and only while the
  // screen is the active one; the load report arrives on its first advance.
  juggler().add(movie_.get());
  movie_->setOnLoaded([this] { _levelLoaded(); });
  movie_->load(std::string(member_.movieFile) + eng::Movie::kExtension);
  mainClass = &main;
  if (member_.stopsSounds) lookup::stopAll();
}

MovieScreen::~MovieScreen() { teardown(); }

void MovieScreen::initialize() {
  BaseState::initialize();
  // A movie that cannot be loaded (the loader has logged it) would leave the child in front of
  // an empty screen with nothing to tap: go on as if it had been skipped.
  if (!movie_->loaded()) finish();
}

void MovieScreen::destroy() {
  teardown();
  BaseState::destroy();
}

eng::MovieView* MovieScreen::view() const { return view_.get(); }

int MovieScreen::endFrame() const {
  if (member_.endFrame != kNextToLast) return member_.endFrame;
  return resolvedEnd_;
}

void MovieScreen::_levelLoaded() {
  resources_2::animation = movie_.get();
  movie_->play();
  app_->setFrameRate(member_.frameRate);
  // Read once: the screen has no controls, so the mute cannot change while the movie plays.
  if (lookup::muted()) movie_->setVolume(0);
  movie_->setOnLoaded({});
  resolvedEnd_ = movie_->totalFrames() - 1;
  auto view = std::make_unique<eng::MovieView>(*movie_);
  view->name = "animation";
  view->setOnTap([this] { clickMe(); });
  view_ = app_->overlay().add(std::move(view));
  playing_ = true;
  endTest_ = addEventListener(eng::events::kEnterFrame, [this](eng::Event&) { onUpdate(); });
}

void MovieScreen::onUpdate() {
  if (!playing_) return;
  if (movie_->currentFrame() >= endFrame()) finish();
}

void MovieScreen::clickMe() {
  if (!playing_) return;
  finish();
}

void MovieScreen::finish() {
  if (stopped_) return;
  stopAnimation();
  if (mainClass) mainClass->changeState(member_.next);
}

void MovieScreen::stopAnimation() {
  if (stopped_) return;
  stopped_ = true;
  playing_ = false;
  stopEndTest();
  movie_->unload();
  if (member_.savesStage > 0) GameData::SaveProgress(member_.savesStage);
  if (member_.resetsFrameRate) app_->setFrameRate(kNormalFrameRate);
  takeOffOverlay();
}

void MovieScreen::teardown() {
  if (stopped_) return;
  stopped_ = true;
  playing_ = false;
  // Replaced before the movie stopped (a new GPU context): nothing of it may play on over the
  // screens that follow, and they should not run at the movie's rate. Nothing is saved: the
  // movie was neither watched to its end nor skipped.
  stopEndTest();
  movie_->unload();
  takeOffOverlay();
  app_->setFrameRate(kNormalFrameRate);
}

void MovieScreen::stopEndTest() {
  if (endTest_) removeEventListener(endTest_);
  endTest_ = 0;
}

void MovieScreen::takeOffOverlay() {
  movie_->stop();
  juggler().remove(movie_.get());
  if (eng::MovieView* v = view_.get()) {
    if (v->parent()) v->parent()->destroyChild(v);
  }
  view_ = {};
  if (resources_2::animation == movie_.get()) resources_2::animation = nullptr;
}

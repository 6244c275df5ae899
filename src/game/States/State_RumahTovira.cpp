/*
 * Shows a screen with two skeleton figures and a back button, and turns a touch on one of them
 * into a change of screen. initialize builds the three objects, places them and hands them to the
 * display tree, after which the raw pointers serve as references for hit tests. btnHandler takes
 * the objects down before it asks for the next screen. The same teardown also runs from destroy
 * and from the destructor, so it has to cope with being repeated.
 */
#include "States/State_RumahTovira.h"

#include "Data/GameData.h"
#include "Main.h"
#include "Resources/resources_2.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "utility/AssetLookup.h"
#include "utility/Figures.h"

namespace {
// Top-left corners, at natural size: the blackboard on the left wall, the bin by the right wall,
// the way back in the lower right.
constexpr float kPapanX = 8, kPapanY = 70;
constexpr float kSampahX = 600, kSampahY = 110;
constexpr float kBackX = 600, kBackY = 400;

// Tests for equality, not for "at least", so the glow is gone again once progress has moved past
// the stage. The choice is made once, when the figure is built.
const char* restOrGlow(std::int32_t glowStage, const char* glow, const char* idle) {
  return GameData::currentProgress == glowStage ? glow : idle;
}
}  // namespace

State_RumahTovira::State_RumahTovira(Main& main) {
  mainClass = &main;
  // Recorded at once: the continue button and the leaderboard come back here.
  GameData::SaveLastState(Main::STATE_RUMAHTOVIRA);
  lookup::stopAll();
  lookup::play("NonPlayableStateBGM");
}

State_RumahTovira::~State_RumahTovira() { unloadContent(); }

void State_RumahTovira::initialize() {
  // LoadContent has to precede init, which positions through the pointers it fills, and
  // DrawContent, which gives the owners away.
  BaseState::initialize();
  LoadContent();
  init();
  DrawContent();
  showLeaderBoardBtn();
  initLoading();
  hideLoading();
}

void State_RumahTovira::initBackground() {
  background = add(lookup::image("bg_rumahTovira", "background"));
  addEventListener(eng::events::kTouch, [this](eng::Event& e) { btnHandler(static_cast<eng::TouchEvent&>(e)); });
  BaseState::initBackground();
}

std::unique_ptr<eng::Figure> State_RumahTovira::makeFigure(const char* figure, const char* field,
                                                           const char* animation, eng::Figure*& ref,
                                                           eng::DisplayObject*& clip) {
  return figures::make(factory_, figure, field, animation, ref, clip);
}

void State_RumahTovira::LoadContent() {
  // Skeleton and atlas have to be in the factory before makeFigure builds from them.
  resources_2::GetToviraSkeleton();
  factory_.addSkeleton(resources_2::toviraSkeletonData);
  resources_2::GetToviraTexture();
  factory_.addAtlas(resources_2::toviraTextureAtlas);

  sampahOwned_ = makeFigure("tempatSampah_animasi", "tempatSampahClip",
                            restOrGlow(GameData::STATE_CATCHFRUIT, "tempatSampahBersinar", "tempatSampahIdle"),
                            tempatSampah, tempatSampahClip);
  papanOwned_ = makeFigure("papan_Animasi", "papanTulisClip",
                           restOrGlow(GameData::STATE_DROPBOX, "papanBersinar", "papanIdle"), papanTulis,
                           papanTulisClip);
  backOwned_ = lookup::button(lookup::picture("Tombol_kembaliRumahTovira"), "btnBack");
  btnBack = backOwned_.get();
}

void State_RumahTovira::init() {
  if (papanTulisClip) papanTulisClip->setPosition(kPapanX, kPapanY);
  if (tempatSampahClip) tempatSampahClip->setPosition(kSampahX, kSampahY);
  if (btnBack) btnBack->setPosition(kBackX, kBackY);
}

void State_RumahTovira::DrawContent() {
  // Ownership passes to the display tree here. The button is added last and so is drawn above the
  // figures where they overlap.
  if (papanOwned_) add(std::move(papanOwned_));
  if (sampahOwned_) add(std::move(sampahOwned_));
  if (backOwned_) add(std::move(backOwned_));
}

void State_RumahTovira::btnHandler(eng::TouchEvent& e) {
  const eng::Touch* t = e.getTouch(this, eng::TouchPhase::Began);
  if (!t) return;
  eng::DisplayObject* touched = t->target.get();
  if (!touched) return;
  auto on = [touched](const eng::DisplayObject* obj) { return obj && touched->isInside(obj); };

  if (on(tempatSampahClip)) {
    // The touched object may go with this call, so the branch returns without testing it again.
    unloadContent();
    showLoading(Main::STATE_DROPBOX);
    return;
  }
  if (on(papanTulisClip)) {
    unloadContent();
    showLoading(Main::STATE_MATHRANDOMOPERATION);
    return;
  }
  if (on(btnBack)) {
    unloadContent();
    showLoading(Main::STATE_MAINMAP);
    return;
  }
}

void State_RumahTovira::unloadContent() {
  for (eng::Figure** f : {&papanTulis, &tempatSampah}) figures::release(*this, *f);
  // A button that was built but not yet added still belongs to backOwned_ and goes with the reset
  // below.
  if (btnBack && btnBack->parent() == this) destroyChild(btnBack);
  btnBack = nullptr;
  papanOwned_.reset();
  sampahOwned_.reset();
  backOwned_.reset();
  papanTulisClip = tempatSampahClip = nullptr;
}

void State_RumahTovira::destroy() {
  // Figures still up (left through the base's buttons) leave the shared clock with the screen.
  unloadContent();
  // The figures have gone by now, so the data they were built from can follow.
  factory_.clear();
  BaseState::destroy();
}

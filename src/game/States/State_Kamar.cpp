/*
 * Shows a room of four animated figures and turns a tap on three of them into a change of screen.
 * Saved progress decides both which figure glows and which taps are accepted. LoadContent builds
 * the figures, init places them and DrawContent hands them to the screen, in that order. On the
 * way out, UnloadContent takes down the figures and the touch listener before the next screen is
 * requested, and destroy repeats it for other exits.
 */
#include "States/State_Kamar.h"

#include "Data/GameData.h"
#include "Main.h"
#include "Resources/resources_2.h"
#include "engine/assets/texture_atlas.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "engine/skeleton/skeleton_data.h"
#include "utility/AssetLookup.h"
#include "utility/Figures.h"

namespace {
// Where each figure's origin (the top-left corner of its art) stands in the room: the wardrobe
// and the door against the back wall, the bed in front of them, Pendaru beside the bed.
constexpr float kLemariX = 25, kLemariY = 75;
constexpr float kKasurX = 200, kKasurY = 262;
constexpr float kPendaruX = 520, kPendaruY = 255;
constexpr float kPintuX = 620, kPintuY = 75;

constexpr float kLemariScaleX = 1.25f;
constexpr float kLemariHeight = 284;
constexpr float kLemariGlowScaleY = 1.25f;
constexpr float kPintuScale = 1.25f;
constexpr float kKasurWidth = 383;
constexpr float kKasurScaleY = 1.25f;

// Compares for equality, so an object glows only at its own stage and rests before and after it.
// At progress 0 the bed glows while the wardrobe and door are idle.
const char* restOrGlow(std::int32_t glowStage, const char* glow, const char* idle) {
  return GameData::currentProgress == glowStage ? glow : idle;
}
}  // namespace

State_Kamar::State_Kamar(Main& main) {
  mainClass = &main;
  // The stop must come first, or it would also silence the music started on the next line.
  lookup::stopAll();
  lookup::play("NonPlayableStateBGM");
}

State_Kamar::~State_Kamar() { releaseFigures(); }

void State_Kamar::initialize() {
  BaseState::initialize();
  LoadContent();
  init();
  DrawContent();
  showLeaderBoardBtn();
  initLoading();
  hideLoading();
}

void State_Kamar::initBackground() {
  background = add(lookup::image("bg_kamar", "background"));
  // One listener on the whole room serves all the figures; btnHandler works out which one was hit.
  touchListener_ =
      addEventListener(eng::events::kTouch, [this](eng::Event& e) { btnHandler(static_cast<eng::TouchEvent&>(e)); });
  BaseState::initBackground();
}

std::unique_ptr<eng::Figure> State_Kamar::makeFigure(const char* figure, const char* field, const char* animation,
                                                     eng::Figure*& ref, eng::DisplayObject*& clip) {
  return figures::make(factory_, figure, field, animation, ref, clip);
}

void State_Kamar::LoadContent() {
  // The room's own description and atlas belong to this build of the screen; the shared ones
  // are parsed once a run.
  ownSkeleton_ = resources_2::parseSkeleton(SkeletonXMLData);
  factory_.addSkeleton(ownSkeleton_);
  // Called for its effect: the result is read from the shared member on the next line, and the
  // texture below works the same way.
  resources_2::GetKamarSkeleton();
  factory_.addSkeleton(resources_2::kamarSkeletonData);
  resources_2::GetKamarTexture();
  factory_.addAtlas(resources_2::kamarTextureAtlas);
  ownAtlas_ = resources_2::buildAtlas("State_Kamar", textureImage, XMLData);
  factory_.addAtlas(ownAtlas_);

  // Figures are built only after both skeletons and both atlases are in the factory, which draws
  // on them.
  pendaruOwned_ = makeFigure("Pendaru_bajuBiasa", "pendaruClip", "berdiri", pendaru, pendaruClip);
  lemariOwned_ =
      makeFigure("Animasi_lemari", "lemariClip",
                 restOrGlow(GameData::STATE_JIGSAWKASUR, "lemari_Bersinar", "lemari_Idle"), lemari, lemariClip);
  pintuOwned_ = makeFigure("Animasi_pintu", "pintuClip",
                           restOrGlow(GameData::STATE_G_PAKAIAN, "pintu_Bersinar", "pintu_Idle"), pintu, pintuClip);
  kasurOwned_ =
      makeFigure("Animasi_Kasur", "kasurClip", restOrGlow(0, "kasur_Bersinar", "kasur_Idle"), kasur, kasurClip);
}

void State_Kamar::init() {
  // Each clip is tested before use, so a figure that is absent is left out and the rest of the
  // room is still laid out.
  if (lemariClip) {
    lemariClip->setScaleX(kLemariScaleX);
    lemariClip->setHeight(kLemariHeight);
    // While it glows the wardrobe stands taller.
    if (GameData::currentProgress == GameData::STATE_JIGSAWKASUR) lemariClip->setScaleY(kLemariGlowScaleY);
    lemariClip->setPosition(kLemariX, kLemariY);
  }
  if (pintuClip) {
    pintuClip->setScale(kPintuScale);
    pintuClip->setPosition(kPintuX, kPintuY);
  }
  if (kasurClip) {
    kasurClip->setWidth(kKasurWidth);
    kasurClip->setScaleY(kKasurScaleY);
    kasurClip->setPosition(kKasurX, kKasurY);
  }
  if (pendaruClip) pendaruClip->setPosition(kPendaruX, kPendaruY);
}

void State_Kamar::DrawContent() {
  // Pendaru last, so he stands in front of the bed.
  for (std::unique_ptr<eng::Figure>* f : {&lemariOwned_, &pintuOwned_, &kasurOwned_, &pendaruOwned_}) {
    // The move empties the owning pointer, and the plain pointers such as lemari remain for
    // releaseFigures to use later.
    if (*f) add(std::move(*f));
  }
  GameData::SaveLastState(Main::STATE_KAMAR);
}

void State_Kamar::btnHandler(eng::TouchEvent& e) {
  const eng::Touch* t = e.getTouch(this, eng::TouchPhase::Began);
  if (!t) return;
  eng::DisplayObject* touched = t->target.get();
  if (!touched) return;
  // A touch may land on a part nested in a figure, so the test is whether the target lies inside
  // the clip, not whether it is the clip.
  auto on = [touched](const eng::DisplayObject* clip) { return clip && touched->isInside(clip); };

  if (on(lemariClip)) {
    // Progress below the stage leaves the wardrobe shut; at that stage or any later one it opens,
    // so the game can be replayed.
    if (GameData::currentProgress < GameData::STATE_JIGSAWKASUR) return;
    // Unloading first means a second tap finds no listener and cannot ask for another screen. It
    // also clears the clip pointers, so nothing after it may test them.
    UnloadContent();
    showLoading(Main::STATE_G_PAKAIAN);
    return;
  }
  if (on(kasurClip)) {
    // The bed has no progress test and can be used at any stage. The level is set before the
    // puzzle screen is requested.
    UnloadContent();
    GameData::LEVEL_NOW = 1;
    showLoading(Main::STATE_JIGSAWKASUR);
    return;
  }
  if (on(pintuClip)) {
    if (GameData::currentProgress < GameData::STATE_G_PAKAIAN) return;
    UnloadContent();
    showLoading(Main::STATE_MAINMAP);
    // Leaving the house counts at the tap, not when the map shows.
    GameData::SaveProgress(GameData::STATE_PINTU);
    return;
  }
}

void State_Kamar::releaseFigures() {
  // Figures are released before the owning pointers are reset. Those pointers still hold something
  // only if DrawContent has not run.
  for (eng::Figure** f : {&lemari, &pintu, &kasur, &pendaru}) figures::release(*this, *f);
  lemariOwned_.reset();
  pintuOwned_.reset();
  kasurOwned_.reset();
  pendaruOwned_.reset();
  lemariClip = pintuClip = kasurClip = pendaruClip = nullptr;
}

void State_Kamar::UnloadContent() {
  releaseFigures();
  // Zero means no listener, so a repeated call, such as destroy after a tap, skips the removal.
  if (touchListener_) {
    removeEventListener(touchListener_);
    touchListener_ = 0;
  }
}

void State_Kamar::destroy() {
  // Figures still up (left through the base's buttons) leave the shared clock with the screen.
  UnloadContent();
  // The factory is emptied after the figures are gone. Only the room's own data is dropped here;
  // the shared skeleton and atlas stay in resources_2 for the next visit.
  factory_.clear();
  ownAtlas_.reset();
  ownSkeleton_.reset();
  BaseState::destroy();
}

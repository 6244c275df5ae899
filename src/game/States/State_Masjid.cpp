/*
 * Offers two places and a way back, all handled by one touch listener on the whole screen.
 * GameData::currentProgress decides separately whether a place glows and whether it opens.
 * LoadContent builds the pieces, initContent sizes them and DrawContent hands them to the screen.
 * UnloadContent undoes all of this and can run at any point and more than once, since it clears
 * each pointer and id it has dealt with; a choice, destroy() and the destructor all go through it.
 */
#include "States/State_Masjid.h"

#include "Data/GameData.h"
#include "Main.h"
#include "Resources/resources_2.h"
#include "engine/display/stage.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "utility/AssetLookup.h"
#include "utility/Figures.h"

namespace {
// Top-left corners: the prayer hall in the upper left, the ablution taps on the right at mid
// height, the way back in the bottom-left corner.
constexpr float kShalatX = 60, kShalatY = 60;
constexpr float kWudhuX = 510, kWudhuY = 160;
constexpr float kBackX = 25;

// True during exactly one stage, so a place that has been passed rests again.
bool glowsNow(std::int32_t stage) { return GameData::currentProgress == stage; }
}  // namespace

State_Masjid::State_Masjid(Main& main) {
  mainClass = &main;
  lookup::stopAll();
  lookup::play("NonPlayableStateBGM");
}

State_Masjid::~State_Masjid() { UnloadContent(); }

void State_Masjid::initialize() {
  BaseState::initialize();
  // Recorded before anything is built, so continuing or leaving the leaderboard comes back here.
  GameData::SaveLastState(Main::STATE_MASJID);
  LoadContent();
  initContent();
  DrawContent();
  showLeaderBoardBtn();
  initLoading();
  hideLoading();
}

void State_Masjid::initBackground() {
  background = add(lookup::image("bg_masjid", "background"));
  // Set on the screen itself, so btnHandler has to find out which piece was hit. The id is kept
  // for UnloadContent.
  touchListener_ =
      addEventListener(eng::events::kTouch, [this](eng::Event& e) { btnHandler(static_cast<eng::TouchEvent&>(e)); });
  BaseState::initBackground();
}

std::unique_ptr<eng::Figure> State_Masjid::makeFigure(const char* figure, const char* field, const char* animation,
                                                      eng::Figure*& ref, eng::DisplayObject*& clip) {
  return figures::make(factory_, figure, field, animation, ref, clip);
}

void State_Masjid::LoadContent() {
  resources_2::GetMasjidSkeleton();
  factory_.addSkeleton(resources_2::masjidSkeletonData);
  resources_2::GetMasjidTexture();
  factory_.addAtlas(resources_2::masjidTextureAtlas);

  // Unlike on the map, the figure is started as it is built, so its animation must be chosen here.
  wudhuOwned_ = makeFigure("TempatWudhuAnimasi", "btnWudhuClip",
                           glowsNow(GameData::STATE_PINTU) ? "tempatWudhuBersinar" : "tempatWudhuIdle", btnWudhu,
                           btnWudhuClip);
  shalatOwned_ = makeFigure("TempatSholatAnimasi", "btnShalatClip",
                            glowsNow(GameData::STATE_WUDHU) ? "tempatSholatBersinar" : "tempatSholatIdle", btnShalat,
                            btnShalatClip);
  backOwned_ = lookup::button(lookup::picture("Tombol_kembaliMasjid"), "btnBack");
  btnBack = backOwned_.get();
}

void State_Masjid::initContent() {
  // Sizing a figure scales it about its origin, its top-left corner.
  if (btnWudhuClip) {
    btnWudhuClip->setWidth(WUDHU_WIDTH);
    btnWudhuClip->setHeight(WUDHU_HEIGHT);
    btnWudhuClip->setPosition(kWudhuX, kWudhuY);
  }
  if (btnShalatClip) {
    btnShalatClip->setWidth(SHALAT_WIDTH);
    btnShalatClip->setHeight(SHALAT_HEIGHT);
    btnShalatClip->setPosition(kShalatX, kShalatY);
  }
  // The glow sizes are worked out from the rest sizes, not from the current ones, so they do not
  // add up. The ablution place grows from 257 x 184 to 269.85 x 202.4, to the right and downward,
  // as its corner stays at (510, 160).
  if (btnWudhuClip && glowsNow(GameData::STATE_PINTU)) {
    btnWudhuClip->setWidth(WUDHU_WIDTH * GLOW_SCALE_X);
    btnWudhuClip->setHeight(WUDHU_HEIGHT * GLOW_SCALE_Y);
  }
  if (btnShalatClip && glowsNow(GameData::STATE_WUDHU)) {
    btnShalatClip->setWidth(SHALAT_WIDTH * GLOW_SCALE_X);
    btnShalatClip->setHeight(SHALAT_HEIGHT * GLOW_SCALE_Y);
  }
  if (btnBack) {
    const eng::Stage* st = stage();
    const float stageH = st ? st->stageHeight() : static_cast<float>(GameData::SCREEN_HEIGHT);
    // Rests the button on the bottom edge: on a stage 480 high, a button 60 high gets y 420.
    btnBack->setPosition(kBackX, stageH - btnBack->height());
  }
}

void State_Masjid::DrawContent() {
  if (wudhuOwned_) add(std::move(wudhuOwned_));
  if (shalatOwned_) add(std::move(shalatOwned_));
  if (backOwned_) add(std::move(backOwned_));
}

void State_Masjid::btnHandler(eng::TouchEvent& e) {
  const eng::Touch* t = e.getTouch(this, eng::TouchPhase::Began);
  if (!t) return;
  eng::DisplayObject* touched = t->target.get();
  if (!touched) return;
  // A null piece never matches, so places that were not built are simply not there to touch.
  auto on = [touched](const eng::DisplayObject* obj) { return obj && touched->isInside(obj); };

  if (on(btnWudhuClip)) {
    // A closed place uses up the touch and nothing happens. The gate here is STATE_G_PAKAIAN,
    // while the glow waits for STATE_PINTU.
    if (GameData::currentProgress < GameData::STATE_G_PAKAIAN) return;
    // Unloading destroys the pieces and may take the touched object with them, so touched must not
    // be used after this call.
    UnloadContent();
    showLoading(Main::STATE_WUDHU);
    return;
  }
  if (on(btnShalatClip)) {
    if (GameData::currentProgress < GameData::STATE_WUDHU) return;
    UnloadContent();
    showLoading(Main::STATE_SHOLAT);
    return;
  }
  if (on(btnBack)) {
    UnloadContent();
    showLoading(Main::STATE_MAINMAP);
    return;
  }
}

void State_Masjid::UnloadContent() {
  // Comes before the resets below: until DrawContent has run, the raw pointers refer to objects
  // the owning members still hold.
  for (eng::Figure** f : {&btnWudhu, &btnShalat}) figures::release(*this, *f);
  // If the button was never added, its parent is not this screen, and backOwned_ frees it instead.
  if (btnBack && btnBack->parent() == this) destroyChild(btnBack);
  btnBack = nullptr;
  wudhuOwned_.reset();
  shalatOwned_.reset();
  backOwned_.reset();
  btnWudhuClip = btnShalatClip = nullptr;
  if (touchListener_) {
    removeEventListener(touchListener_);
    touchListener_ = 0;
  }
}

void State_Masjid::destroy() {
  // Places still up (left through the base's buttons) leave the shared clock with the screen.
  UnloadContent();
  factory_.clear();
  BaseState::destroy();
}

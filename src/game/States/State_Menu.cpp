/*
 * Runs the title menu as a timed sequence: the pieces start off the stage, fly in, wait for a
 * choice, fly out, and only then is the next screen asked for. Flags guard each phase:
 * musicReacts_ and buttonsReact_ open the buttons once their fly-in is done, flyingOut_ lets the
 * exit start once, and handedOver_ ends all handling. The choice is kept in target_ until handOver
 * reads it. The butterfly runs on the shared animation clock and must be taken off it before it is
 * freed.
 */
#include "States/State_Menu.h"

#include "Data/GameData.h"
#include "Main.h"
#include "Resources/resources_2.h"
#include "engine/assets/texture_atlas.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "engine/skeleton/skeleton_data.h"
#include "utility/AssetLookup.h"
#include "utility/Util.h"

using eng::Ease;
using eng::Prop;

namespace {
constexpr double kConfirmSlide = 0.5;
}  // namespace

State_Menu::State_Menu(Main& main) {
  mainClass = &main;
  lookup::stopAll();
}

State_Menu::~State_Menu() { releaseButterfly(); }

float State_Menu::stageW() const {
  // The cast lets a const method call stage(); off the stage, the fixed screen width is used.
  auto* st = const_cast<State_Menu*>(this)->stage();
  return st ? st->stageWidth() : static_cast<float>(GameData::SCREEN_WIDTH);
}

float State_Menu::stageH() const {
  auto* st = const_cast<State_Menu*>(this)->stage();
  return st ? st->stageHeight() : static_cast<float>(GameData::SCREEN_HEIGHT);
}

// The order matters: initContent places and listens to what LoadContent made, and the tweens of
// AnimateInContent start from the positions set there.
void State_Menu::initialize() {
  BaseState::initialize();
  lookup::play("GameBGM");
  LoadContent();
  initContent();
  DrawContent();
  AnimateInContent();
}

void State_Menu::initBackground() {
  background = add(lookup::image("bg_menu", "background"));
  BaseState::initBackground();
}

void State_Menu::LoadContent() {
  auto menuButton = [](const char* frame, const char* name) {
    return lookup::button(lookup::frame("AtlasMenu", frame), name);
  };
  startOwned_ = menuButton("Tombol_Main", "_btnStart");
  lanjutOwned_ = menuButton("Tombol_lanjut", "_btnLanjut");
  exitOwned_ = menuButton("Tombol_keluar", "_btnExit");
  title1Owned_ = std::make_unique<eng::Image>(lookup::frame("AtlasMenu", "Title_borquental"));
  title1Owned_->name = "_title1";
  title2Owned_ = std::make_unique<eng::Image>(lookup::frame("AtlasMenu", "Title_Zendrill"));
  title2Owned_->name = "_title2";
  musicOwned_ = lookup::button(lookup::frame("UI_sprites", "Tombol_Music"), "_btnMusic");
  musicOffOwned_ = lookup::button(lookup::frame("UI_sprites", "Tombol_MusicOff"), "_btnMusicOff");
  _btnStart = startOwned_.get();
  _btnLanjut = lanjutOwned_.get();
  _btnExit = exitOwned_.get();
  _title1 = title1Owned_.get();
  _title2 = title2Owned_.get();
  _btnMusic = musicOwned_.get();
  _btnMusicOff = musicOffOwned_.get();

  // The butterfly's description and atlas are parsed for this build of the menu only.
  skeleton_ = resources_2::parseSkeleton(SkeletonXMLData);
  atlas_ = resources_2::buildAtlas("State_Menu", textureImage, XMLData);
  factory_.addSkeleton(skeleton_);
  factory_.addAtlas(atlas_);
  kupu2Owned_ = factory_.buildFigure("Kupu2");
  if (kupu2Owned_) {
    kupu2Owned_->name = "kupu2Clip";
    kupu2 = kupu2Owned_.get();
    kupu2Clip = kupu2->display();
    kupu2Clip->setRotation(-45);
    // Starts at the right edge, two thirds down: (800, 320) on a stage of 800 x 480.
    kupu2Clip->setPosition(stageW(), stageH() * 2 / 3);
    eng::AnimationClock::shared().add(kupu2);
    kupu2->play("AnimasiKupu2");
  }

  // Has to come before initContent, which places btnYes and gives both confirmation buttons their
  // listeners.
  CreateBuatBaruConfirmation();
}

void State_Menu::initContent() {
  const float W = static_cast<float>(GameData::CURSTAGEWIDTH);
  const float H = static_cast<float>(GameData::CURSTAGEHEIGHT);
  if (btnYes) btnYes->setX(225);
  // Centred across, with y at the full height, so the buttons wait just below the stage. At W 800
  // a button 200 wide gets x 300.
  for (eng::Button* b : {_btnStart, _btnLanjut, _btnExit}) b->setPosition(W / 2 - b->width() / 2, H);
  // The titles wait outside opposite edges, the first on the left and the second on the right.
  _title1->setPosition(-_title1->width(), 0.13f * H);
  _title2->setPosition(W, H / 3);
  const float mx = W - (_btnMusic->width() + 50), my = H - (_btnMusic->height() + 50);
  _btnMusic->setPosition(mx, my);
  _btnMusic->setAlpha(0);
  // Both music buttons share one spot. The "off" one shows only while the sound is muted and then
  // covers the other.
  _btnMusicOff->setPosition(mx, my);
  _btnMusicOff->setVisible(lookup::muted());

  for (eng::DisplayObject* b : std::initializer_list<eng::DisplayObject*>{_btnStart, _btnLanjut, _btnExit, _btnMusic,
                                                                          _btnMusicOff, btnYes, btnNo}) {
    if (!b) continue;
    b->addEventListener(eng::events::kTouch, [this](eng::Event& e) { btnHandler(static_cast<eng::TouchEvent&>(e)); });
  }
}

void State_Menu::DrawContent() {
  // Background and the confirmation box are already on; then, later above earlier:
  DrawButtonYesNo();
  add(std::move(startOwned_));
  add(std::move(exitOwned_));
  add(std::move(lanjutOwned_));
  add(std::move(title1Owned_));
  add(std::move(title2Owned_));
  if (kupu2Owned_) add(std::move(kupu2Owned_));
  add(std::move(musicOwned_));
  add(std::move(musicOffOwned_));
}

// Counted from the start, the titles slide at 0.5 to 2.5 s and 2.5 to 4.5 s, and the three buttons
// follow at 4.5, 5.0 and 5.5 s, half a second each. The music button reacts from 4.5 s and the
// menu buttons from 6.0 s, while the butterfly flies on until 9.5 s.
void State_Menu::AnimateInContent() {
  // Each slide starts as the one before it ends; delays counted from the start of the fly-in keep
  // the chain on time to the frame.
  const float w = stageW(), h = stageH();
  juggler().tween(_title1, 2.0, Ease::EaseOutElastic).delay(0.5).to(Prop::X, w / 2 - _title1->width() / 2);
  juggler()
      .tween(_title2, 2.0, Ease::EaseOutElastic)
      .delay(2.5)
      .to(Prop::X, w / 2 - _title2->width() / 2)
      .onComplete([this] { musicReacts_ = true; });
  if (kupu2Clip) juggler().tween(kupu2Clip, 5.0).delay(4.5).to(Prop::X, 0.71f * w).to(Prop::Y, 0.15f * h);
  juggler().tween(_btnMusic, 1.0).delay(4.5).to(Prop::Alpha, 1);
  juggler().tween(_btnStart, 0.5, Ease::EaseOutStrong).delay(4.5).to(Prop::Y, 0.6f * h);
  juggler().tween(_btnLanjut, 0.5, Ease::EaseOutStrong).delay(5.0).to(Prop::Y, 0.725f * h);
  juggler().tween(_btnExit, 0.5).delay(5.5).to(Prop::Y, 0.85f * h).onComplete([this] { buttonsReact_ = true; });
}

void State_Menu::btnHandler(eng::TouchEvent& e) {
  // After the hand-over the screen may still get touches; they are dropped here.
  if (handedOver_) return;
  eng::DisplayObject* b = e.currentTarget();
  if (!b || !e.getTouch(b, eng::TouchPhase::Began)) return;

  if (b == _btnStart) {
    // startStopped_ is set by "yes", so Start cannot open the box again while the new game is on
    // its way.
    if (!buttonsReact_ || startStopped_) return;
    lookup::play("ClickSFX");
    // With no stored progress there is nothing to lose, so the new game starts without asking.
    if (GameData::storedProgress() == 0) {
      GameData::clearData();
      AnimateOutContent(Main::STATE_INTRO);
    } else {
      showConfirmationUlang();
    }
  } else if (b == _btnLanjut) {
    if (!buttonsReact_) return;
    lookup::play("ClickSFX");
    // Never toward an identifier that names no world screen: that would fly out into nothing.
    AnimateOutContent(GameData::resumeTarget());
  } else if (b == _btnExit) {
    if (!buttonsReact_) return;
    lookup::play("ClickSFX");
    if (mainClass) mainClass->quit();
  } else if (b == _btnMusicOff) {
    // Drawn above the music button, so it takes the touch whenever it shows.
    if (!musicReacts_) return;
    lookup::setMute(false);
    _btnMusicOff->setVisible(false);
  } else if (b == _btnMusic) {
    if (!musicReacts_) return;
    lookup::setMute(true);
    _btnMusicOff->setVisible(true);
  } else if (b == btnYes) {
    // The saved data is cleared at once, while the box begins to leave after 0.1 s and the menu
    // after 0.2 s.
    GameData::clearData();
    startStopped_ = true;
    juggler().delayCall(0.1, [this] { hideConfirmationUlang(); });
    juggler().delayCall(0.2, [this] { AnimateOutContent(Main::STATE_INTRO); });
  } else if (b == btnNo) {
    hideConfirmationUlang();
  }
}

void State_Menu::slideConfirmation(eng::DisplayObject* obj, float y) {
  if (!obj) return;
  // A new slide takes over from wherever the piece stands.
  juggler().removeTweens(obj);
  juggler().tween(obj, kConfirmSlide, Ease::EaseOutBack).to(Prop::Y, y);
}

void State_Menu::showConfirmationUlang() {
  // The box is raised first and the buttons after it, so they end up above it. Pieces that are not
  // on this screen are left alone.
  for (eng::DisplayObject* o : std::initializer_list<eng::DisplayObject*>{confirmationBuatBaru, btnYes, btnNo}) {
    if (o && o->parent() == this) bringToTop(o);
  }
  slideConfirmation(confirmationBuatBaru, 175);
  const float y = static_cast<float>(Util::GetDynamicValue(stage(), 300, 2));
  slideConfirmation(btnYes, y);
  slideConfirmation(btnNo, y);
}

void State_Menu::hideConfirmationUlang() {
  // At y -600 the pieces wait above the stage, out of sight.
  slideConfirmation(confirmationBuatBaru, -600);
  slideConfirmation(btnYes, -600);
  slideConfirmation(btnNo, -600);
}

void State_Menu::AnimateOutContent(const std::string& state) {
  if (handedOver_) return;
  // Set before the flyingOut_ test on purpose: a second choice during the fly-out changes where it
  // leads without starting the tweens again.
  target_ = state;
  if (flyingOut_) return;
  flyingOut_ = true;
  const float w = stageW(), h = stageH();
  if (kupu2Clip) {
    // Its fly-in may still be under way: the fly-out takes over from where it is.
    juggler().removeTweens(kupu2Clip);
    juggler().tween(kupu2Clip, 5.0).to(Prop::X, 0.635f * w).to(Prop::Y, -kupu2Clip->height());
  }
  // The buttons take no touch before their fly-in ends, so of the pieces here only the butterfly
  // can still be arriving.
  juggler().removeTweens(_btnMusic);
  juggler().tween(_btnMusic, 1.0).to(Prop::Alpha, 0);
  // The buttons leave one after another at 0, 1 and 2 s and both titles at 3 s, so handOver runs
  // after about 4 s. The butterfly's 5 s flight is not waited for.
  juggler().tween(_btnExit, 1.0, Ease::EaseInCubic).to(Prop::Y, h);
  juggler().tween(_btnLanjut, 1.0, Ease::EaseInCubic).delay(1.0).to(Prop::Y, h);
  juggler().tween(_btnStart, 1.0, Ease::EaseInCubic).delay(2.0).to(Prop::Y, h);
  juggler().tween(_title1, 1.0, Ease::EaseInBack).delay(3.0).to(Prop::X, w);
  juggler().tween(_title2, 1.0, Ease::EaseInBack).delay(3.0).to(Prop::X, -_title2->width()).onComplete([this] {
    handOver();
  });
}

void State_Menu::handOver() {
  if (handedOver_) return;
  // Set before changeState, so that a repeated call or a late touch finds the menu already closed.
  handedOver_ = true;
  lookup::stop("GameBGM");
  if (mainClass) mainClass->changeState(target_);
}

// Called by both destroy() and the destructor; the null test makes the second call do nothing.
void State_Menu::releaseButterfly() {
  if (!kupu2) return;
  // The clock was given a raw pointer, so the figure leaves it before being destroyed.
  eng::AnimationClock::shared().remove(kupu2);
  if (kupu2->parent() == this) destroyChild(kupu2);
  // Frees a butterfly that was built but never added; after DrawContent this pointer is already
  // empty.
  kupu2Owned_.reset();
  kupu2 = nullptr;
  kupu2Clip = nullptr;
}

// Goes from user to used: first the figure, then the factory that built it, then the atlas and
// skeleton it was built from.
void State_Menu::destroy() {
  releaseButterfly();
  factory_.clear();
  atlas_.reset();
  skeleton_.reset();
  BaseState::destroy();
}

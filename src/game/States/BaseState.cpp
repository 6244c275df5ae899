/*
 * Runs the parts that game screens share: a HUD with a pause menu, a hint panel, an exit
 * confirmation, a loading shade and a star report. HUD and report pieces are first built into
 * `staged_`, then positioned, and then moved onto the display list by addStaged, so the load, init
 * and draw steps must run in that order. Taps on the controls arrive at btnHUDHandler, which
 * slides panels through the juggler or asks `mainClass` for another state. The flags `openedHUD`,
 * `hintUp_`, `hintLeaving_` and `exitShowing_` decide together when the game clock may run again.
 * The report plays as a chain of tweens, with a per-frame listener counting the score up and
 * releasing two of the stars.
 */
#include "States/BaseState.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Data/GameData.h"
#include "Main.h"
#include "Resources/resources_2.h"
#include "engine/state/application.h"
#include "engine/text/text_field.h"
#include "utility/AssetLookup.h"
#include "utility/Util.h"

using eng::Ease;
using eng::Prop;

namespace {
// Shared by the panel slides, so pieces that start together, such as the exit box and its two
// buttons, also arrive together.
constexpr float kSlide = 0.5f;
constexpr std::uint32_t kHudTextColour = 0xFFFFFFFF;
constexpr std::uint32_t kReportTextColour = 0xFF7A3B12;
constexpr double kShareNoticeSeconds = 2.0;

// Callers pass axis 1 for horizontal values and 2 for vertical ones.
int dyn(double v, int axis) { return Util::GetDynamicValue(nullptr, v, axis); }

// A cream pill with a brown rim, drawn once per notice: no picture of the art has this shape.
eng::Texture noticeBox(int w, int h) {
  // Needs w to be at least h: the centre line runs from r to w - r, and std::clamp requires its
  // lower bound not to exceed the upper one.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  const float r = h / 2.0f, rim = 3;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Distance from the pill's centre line, against its radius.
      const float cx = std::clamp(x + 0.5f, r, w - r), cy = r;
      // Measured from pixel centres. In a 240 x 40 box, r is 20; pixel (0, 20) clamps to cx = 20,
      // so d is about 19.51 and cover about 0.49, a half-transparent edge pixel. It also lies
      // beyond r - rim = 17, so it takes the rim colour.
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      const float cover = std::clamp(r - d, 0.0f, 1.0f);
      const bool onRim = d > r - rim;
      const float rgb[3] = {onRim ? 0x7A / 255.0f : 0xFF / 255.0f, onRim ? 0x3B / 255.0f : 0xF4 / 255.0f,
                            onRim ? 0x12 / 255.0f : 0xDD / 255.0f};
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      // Colour is multiplied by coverage because pictures are kept premultiplied. With cover 0.49
      // the rim's red 0x7A is stored as 60 beside an alpha of 126. Adding 0.5 rounds to nearest
      // instead of cutting down.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(rgb[c] * cover * 255 + 0.5f);
      p[3] = static_cast<std::uint8_t>(cover * 255 + 0.5f);
    }
  }
  return eng::Texture(std::make_shared<eng::TextureSource>(w, h, std::move(px)));
}
}  // namespace

BaseState::BaseState() : mainClass(Main::instance()) {}

BaseState::~BaseState() = default;

// The derived state must have created `background` before this runs, since initBackground throws
// on null; the timer is then not created.
void BaseState::initialize() {
  score = 0;
  displayScore = 0;
  shownStar = {false, false, false};
  initBackground();
  timer = std::make_unique<eng::Timer>(juggler(), 1000);
}

void BaseState::initBackground() {
  if (!background) throw std::runtime_error("ERROR: You forgot to instantiate new background object :)");
  background->setWidth(800);
  background->setHeight(480);
  if (background->parent() == this) {
    // Lifts the background over children added earlier, so pieces that belong in front have to be
    // added or raised after this.
    bringToTop(background);
  } else {
    // The override made it but may not have added it.
    for (auto it = staged_.begin(); it != staged_.end(); ++it) {
      if (it->get() == background) {
        addChild(std::move(*it));
        // The move has left a null pointer in this slot, so the slot is removed. Erasing
        // invalidates the iterator, hence the immediate return.
        staged_.erase(it);
        return;
      }
    }
  }
}

// Clears the raw pointers as well as the child, because delayed callbacks may still look at them:
// showLoading's completion tests `mainClass` before changing state.
void BaseState::destroy() {
  if (background && background->parent() == this) destroyChild(background);
  background = nullptr;
  mainClass = nullptr;
}

// Splits whole seconds for display: a time of 125 gives minutes 2 and second 5.
void BaseState::convertToMinutes() {
  minutes = time / 60;
  second = time % 60;
}

// Applies the change at once and floors the total at zero: 30 points with an amount of -50 leave
// 0, not -20. `displayScore` is left alone, as it belongs to the report's count-up.
void BaseState::TweenScore(std::int32_t amount) {
  score += amount;
  if (score < 0) score = 0;
  if (scoreTeks) scoreTeks->setText(std::to_string(score));
}

// ---- pieces ---------------------------------------------------------------------------------

void BaseState::addStaged(eng::DisplayObject* obj) {
  // Ownership passes from `staged_` to the display list here, while the raw member pointer still
  // refers to the same object. The order of calls sets the stacking, later pieces lying on top. A
  // null is ignored, so optional pieces can be passed unchecked.
  if (!obj) return;
  for (auto it = staged_.begin(); it != staged_.end(); ++it) {
    if (it->get() == obj) {
      addChild(std::move(*it));
      staged_.erase(it);
      return;
    }
  }
  // Already on the screen: bring it up instead.
  if (obj->parent() == this) bringToTop(obj);
}

// Handles both places a piece can live: on the display list or still waiting in `staged_`. `obj`
// must not be null, and the caller's pointer must not be used afterwards.
void BaseState::dropObject(eng::DisplayObject* obj) {
  if (obj->parent() == this) {
    destroyChild(obj);
    return;
  }
  std::erase_if(staged_, [obj](const auto& p) { return p.get() == obj; });
}

// The listener captures `this`, so the state has to outlive the controls it is attached to. A null
// control is skipped.
void BaseState::attachHandler(eng::DisplayObject* control) {
  if (!control) return;
  control->addEventListener(eng::events::kTouch,
                            [this](eng::Event& e) { btnHUDHandler(static_cast<eng::TouchEvent&>(e)); });
}

void BaseState::slideY(eng::DisplayObject* obj, float y, Ease ease, std::function<void()> done) {
  if (!obj) return;
  // A new slide takes over from wherever the piece is.
  juggler().removeTweens(obj);
  // Held by reference so that the completion callback is set on the tween the juggler runs, not on
  // a copy.
  auto& t = juggler().tween(obj, kSlide, ease).to(Prop::Y, y);
  if (done) t.onComplete(std::move(done));
}

// Uses the real stage when there is one and the GameData size otherwise, so layout can be worked
// out before the state is on the stage.
float BaseState::halfW() const {
  const auto* st = const_cast<BaseState*>(this)->stage();
  return st ? st->stageWidth() / 2 : GameData::CURSTAGEWIDTH / 2.0f;
}

float BaseState::halfH() const {
  const auto* st = const_cast<BaseState*>(this)->stage();
  return st ? st->stageHeight() / 2 : GameData::CURSTAGEHEIGHT / 2.0f;
}

// ---- loading shade and world buttons ---------------------------------------------------------

void BaseState::initLoading() {
  // The shade starts opaque and covers the stage, hiding the screen while it is being set up;
  // hideLoading fades it away.
  auto shade = lookup::image("shadeLoading", "LoadShade");
  shade->setWidth(static_cast<float>(GameData::CURSTAGEWIDTH));
  shade->setHeight(static_cast<float>(GameData::CURSTAGEHEIGHT));
  shade->setAlpha(1);
  shade->setVisible(true);
  LoadShade = add(std::move(shade));
}

void BaseState::hideLoading() {
  if (!LoadShade) return;
  eng::Image* shade = LoadShade;
  // Hidden once faded, so the transparent shade does not stay visible over the screen. showLoading
  // therefore has to make it visible again before fading it in.
  juggler().tween(shade, 1.0).to(Prop::Alpha, 0).onComplete([shade] { shade->setVisible(false); });
}

void BaseState::showLoading(const std::string& state) {
  if (!LoadShade) return;
  LoadShade->setVisible(true);
  bringToTop(LoadShade);
  // Drops a fade-out still running from hideLoading, which would otherwise pull the alpha the
  // other way and hide the shade at its end.
  juggler().removeTweens(LoadShade);
  // The state changes only when the fade is complete, 1.5 seconds later, so `state` is captured by
  // value: the caller's string may be gone by then. Without a shade there is no fade and no state
  // change either.
  juggler().tween(LoadShade, 1.5).to(Prop::Alpha, 1).onComplete([this, state] {
    if (mainClass) mainClass->changeState(state);
  });
}

// Also adds the exit button, so a screen calling this needs no separate call to
// showExitToMenuButton.
void BaseState::showLeaderBoardBtn() {
  auto b = lookup::button(lookup::picture("Leaderboard"), "btnLeaderboard");
  b->setPosition(20, 20);
  btnLeaderboard = add(std::move(b));
  attachHandler(btnLeaderboard);
  showExitToMenuButton();
}

void BaseState::showExitToMenuButton() {
  auto b = lookup::button(lookup::picture("Tombol_kembali"), "Tombol_KeluarKeMenu");
  b->setPosition(static_cast<float>(dyn(703, 1)), static_cast<float>(dyn(16, 2)));
  Tombol_KeluarKeMenu = add(std::move(b));
  attachHandler(Tombol_KeluarKeMenu);
}

// ---- HUD ---------------------------------------------------------------------------------

void BaseState::createHUD(const std::string& hintKey) {
  openedHUD = false;
  loadHUD(hintKey);
  initHUD();
  drawHUD();
}

// Builds the pieces without showing them. `hintKey` selects the picture laid over the hint panel,
// so each game can bring its own instructions.
void BaseState::loadHUD(const std::string& hintKey) {
  auto makeText = [](const char* text, eng::TextAlign align) {
    auto t = std::make_unique<eng::TextField>(resources_2::hard, 100.0f, 20.0f, text);
    t->setTextScale(1);
    t->setColor(kHudTextColour);
    t->setAlign(align);
    return t;
  };
  timerTeks = make(makeText("0:00", eng::TextAlign::Left), "timerTeks");
  scoreTeks = make(makeText("0", eng::TextAlign::Center), "scoreTeks");
  hud = make(lookup::image("HUD", "hud"), "hud");
  PauseShade = make(lookup::image("shade", "PauseShade"), "PauseShade");
  auto ui = [&](const char* frame) { return lookup::button(lookup::frame("UI_sprites", frame), frame); };
  Menu_MusikOff = make(ui("Menu_MusikOff"), "Menu_MusikOff");
  Menu_MusikOn = make(ui("Menu_MusikOn"), "Menu_MusikOn");
  Menu_BackToMenu = make(ui("Menu_BackToMenu"), "Menu_BackToMenu");
  Menu_Petunjuk = make(ui("Menu_Petunjuk"), "Menu_Petunjuk");
  Menu_Restart = make(ui("Menu_Restart"), "Menu_Restart");
  Menu_Shade = make(std::make_unique<eng::Image>(lookup::frame("UI_sprites", "Menu_Shade")), "Menu_Shade");
  Tombol_menu = make(std::make_unique<eng::Image>(lookup::frame("UI_sprites", "Tombol_menu")), "Tombol_menu");
  petunjuk = make(lookup::image("Tutorial", "petunjuk"), "petunjuk");
  petunjukText = make(lookup::image(hintKey, "petunjukText"), "petunjukText");
  confirmationKeluar = make(lookup::image("Box_Warning_Keluar", "confirmationKeluar"), "confirmationKeluar");
  // Must come before the two handlers are attached, as it is what creates the buttons.
  CreateButtonYesNo();
  attachHandler(btnYes);
  attachHandler(btnNo);
}

void BaseState::initHUD() {
  const float stageW = 800, stageH = 480;
  timerTeks->setPosition(static_cast<float>(dyn(230, 1)), static_cast<float>(dyn(1, 2)));
  scoreTeks->setPosition(static_cast<float>(dyn(550, 1)), static_cast<float>(dyn(1, 2)));
  hud->setPosition(-3, -3);
  hud->setWidth(static_cast<float>(dyn(722, 1)));
  Tombol_menu->setPosition(stageW - Tombol_menu->width() + 13, -10);
  PauseShade->setAlpha(0.7f);
  // Parked exactly its own height above the stage, out of sight until togglePauseMenu slides it to
  // 0. The menu and panels below wait at negative y in the same way.
  PauseShade->setPosition(0, -PauseShade->height());
  Menu_Shade->setPosition(stageW - Menu_Shade->width() + 10, -Menu_Shade->height());
  // The closed heights -228, -172, -116 and -60 appear again in togglePauseMenu, which sends the
  // buttons back to them; change both places together.
  Menu_MusikOn->setPosition(748.5f, -228);
  Menu_MusikOff->setPosition(748.5f, -228);
  Menu_BackToMenu->setPosition(748.5f, -172);
  Menu_Restart->setPosition(748.5f, -116);
  Menu_Petunjuk->setPosition(748.5f, -60);
  petunjuk->setPosition(static_cast<float>(dyn(78, 1)), -480);
  petunjukText->setPosition(static_cast<float>(dyn(97, 1)), -480);
  confirmationKeluar->setPosition(static_cast<float>(dyn(132, 1)), -480);
  // The two sound buttons share one spot, so exactly one is made visible, according to the current
  // mute state.
  const bool muted = lookup::muted();
  Menu_MusikOn->setVisible(!muted);
  Menu_MusikOff->setVisible(muted);
  (void)stageH;
  for (eng::DisplayObject* c : std::initializer_list<eng::DisplayObject*>{
           Tombol_menu, Menu_Petunjuk, Menu_Restart, Menu_BackToMenu, Menu_MusikOn, Menu_MusikOff, petunjuk,
           petunjukText}) {
    attachHandler(c);
  }
}

void BaseState::drawHUD() {
  // The list runs from back to front: the shades go in before the menu buttons so that they lie
  // behind them.
  for (eng::DisplayObject* o : std::initializer_list<eng::DisplayObject*>{
           hud, PauseShade, Menu_Shade, Menu_Petunjuk, Menu_BackToMenu, Menu_Restart, Menu_MusikOn, Menu_MusikOff,
           petunjuk, petunjukText, timerTeks, scoreTeks}) {
    addStaged(o);
  }
  DrawButtonYesNo();
  addStaged(confirmationKeluar);
  // Added last so that it stays above the pause shade and can be tapped again to close the menu.
  addStaged(Tombol_menu);
}

void BaseState::removeHUD() {
  drop(hud);
  drop(PauseShade);
  drop(Menu_Shade);
  drop(Menu_Petunjuk);
  drop(Menu_BackToMenu);
  drop(Menu_Restart);
  drop(Menu_MusikOn);
  drop(Menu_MusikOff);
  drop(petunjuk);
  drop(petunjukText);
  drop(timerTeks);
  drop(scoreTeks);
  drop(Tombol_menu);
}

// Restores the HUD's stacking after other children have been added over it; togglePauseMenu calls
// it before opening. Pieces not on this display list are skipped. The mute state is read afresh,
// since it may have changed since initHUD.
void BaseState::updateHUD() {
  for (eng::DisplayObject* o : std::initializer_list<eng::DisplayObject*>{
           hud, petunjuk, petunjukText, timerTeks, scoreTeks, PauseShade, Menu_Shade, Menu_Petunjuk, Menu_BackToMenu,
           Menu_Restart, Menu_MusikOn, Menu_MusikOff, confirmationKeluar, btnYes, btnNo, Tombol_menu}) {
    if (o && o->parent() == this) bringToTop(o);
  }
  const bool muted = lookup::muted();
  if (Menu_MusikOff) Menu_MusikOff->setVisible(muted);
  if (Menu_MusikOn) Menu_MusikOn->setVisible(!muted);
}

void BaseState::CreateBuatBaruConfirmation() {
  auto box = lookup::image("Box_Warning_Lanjut", "confirmationBuatBaru");
  // With the pivot at half its width, the box is centred on the x given below. It waits above the
  // stage at -480.
  box->setPivotX(box->width() / 2);
  box->setPosition(GameData::CURSTAGEWIDTH / 2.0f, -480);
  CreateButtonYesNo();
  confirmationBuatBaru = add(std::move(box));
}

// Leaves both buttons staged and off screen; DrawButtonYesNo puts them on the display list. For a
// stage width of 800 they stand at x 200 and 480.
void BaseState::CreateButtonYesNo() {
  btnYes = make(lookup::button(lookup::picture("tombolYa"), "btnYes"), "btnYes");
  btnYes->setPosition(GameData::CURSTAGEWIDTH / 4.0f, -480);
  btnNo = make(lookup::button(lookup::picture("tombolTidak"), "btnNo"), "btnNo");
  btnNo->setPosition(GameData::CURSTAGEWIDTH * 3.0f / 5.0f, -480);
}

void BaseState::DrawButtonYesNo() {
  addStaged(btnYes);
  addStaged(btnNo);
}

// Clearing `hintLeaving_` lets the panel be dismissed again, and setting `hintUp_` keeps
// togglePauseMenu from starting the clock while the panel covers the game. The text is raised
// after the panel so that it lies on it.
void BaseState::showPetunjuk() {
  if (!petunjuk || !petunjukText) return;
  hintLeaving_ = false;
  hintUp_ = true;
  bringToTop(petunjuk);
  bringToTop(petunjukText);
  slideY(petunjuk, static_cast<float>(dyn(100, 2)), Ease::EaseOutBack);
  slideY(petunjukText, static_cast<float>(dyn(150, 2)), Ease::EaseOutBack);
}

void BaseState::hidePetunjuk() {
  // Another tap while the panel slides away changes nothing: the clock starts when this slide ends.
  if (!petunjuk || !petunjukText || hintLeaving_) return;
  // Stays set after the slide ends, until showPetunjuk clears it, so one showing leads to one
  // dismissal. `hintUp_` drops at once: if the pause menu closes during the slide, togglePauseMenu
  // may start the clock itself.
  hintLeaving_ = true;
  hintUp_ = false;
  slideY(petunjuk, -600, Ease::EaseInBack);
  // The callback hangs on one of the two equal slides, so the clock is started once rather than
  // twice.
  slideY(petunjukText, -600, Ease::EaseInBack, [this] {
    // Read when the slide ends: a pause menu opened meanwhile keeps the clock stopped.
    if (!openedHUD && !exitShowing_ && timer) timer->start();
  });
}

// Stops the clock and sets `exitShowing_`, which also holds back a hint slide that ends while the
// box is up.
void BaseState::showConfirmationKeluar() {
  if (timer) timer->stop();
  exitShowing_ = true;
  // The box is raised before its buttons, because drawHUD added it after them and it would cover
  // them.
  for (eng::DisplayObject* o : std::initializer_list<eng::DisplayObject*>{confirmationKeluar, btnYes, btnNo}) {
    if (o && o->parent() == this) bringToTop(o);
  }
  slideY(confirmationKeluar, static_cast<float>(dyn(175, 2)), Ease::EaseOutBack);
  slideY(btnYes, 480 * 3.0f / 5.0f, Ease::EaseOutBack);
  slideY(btnNo, 480 * 3.0f / 5.0f, Ease::EaseOutBack);
}

// Does not restart the clock. After a "no" the pause menu is still open, and closing that menu
// decides whether the game runs on.
void BaseState::hideKeluar() {
  exitShowing_ = false;
  slideY(confirmationKeluar, -600, Ease::EaseOutBack);
  slideY(btnYes, -600, Ease::EaseOutBack);
  slideY(btnNo, -600, Ease::EaseOutBack);
}

void BaseState::togglePauseMenu() {
  struct Piece {
    eng::DisplayObject* obj;
    float shown, hidden;
  };
  if (!openedHUD) {
    updateHUD();
    if (timer) timer->stop();
    slideY(PauseShade, 0, Ease::EaseOutStrong);
    slideY(Menu_Shade, 30, Ease::EaseOutStrong);
    slideY(Menu_MusikOn, 95.36f, Ease::EaseOutStrong);
    slideY(Menu_MusikOff, 95.36f, Ease::EaseOutStrong);
    slideY(Menu_BackToMenu, 143.36f, Ease::EaseOutStrong);
    slideY(Menu_Restart, 191.36f, Ease::EaseOutStrong);
    slideY(Menu_Petunjuk, 239.36f, Ease::EaseOutStrong);
    // Set at once rather than when the slides end, so a tap during the movement reverses it;
    // slideY carries on from wherever the pieces are.
    openedHUD = true;
  } else {
    // Closing goes back to the game: the exit box goes with the menu, and the clock runs only
    // once no hint panel covers the game (tapping it away starts it then).
    if (exitShowing_) hideKeluar();
    // Must follow hideKeluar, which clears `exitShowing_`; tested earlier, an open exit box would
    // leave the clock stopped after the menu closes.
    if (timer && !hintUp_ && !exitShowing_) timer->start();
    // Tested here although slideY accepts null, because height() is called on the pointer before
    // slideY sees it.
    if (PauseShade) slideY(PauseShade, -PauseShade->height(), Ease::EaseOutStrong);
    if (Menu_Shade) slideY(Menu_Shade, -Menu_Shade->height(), Ease::EaseOutStrong);
    slideY(Menu_MusikOn, -228, Ease::EaseOutStrong);
    slideY(Menu_MusikOff, -228, Ease::EaseOutStrong);
    slideY(Menu_BackToMenu, -172, Ease::EaseOutStrong);
    slideY(Menu_Restart, -116, Ease::EaseOutStrong);
    slideY(Menu_Petunjuk, -60, Ease::EaseOutStrong);
    openedHUD = false;
  }
}

// ---- the base's touch handler ---------------------------------------------------------------

void BaseState::btnHUDHandler(eng::TouchEvent& e) {
  // Reacts to the start of a touch, so a moving or lifted finger does not trigger a row again.
  const eng::Touch* t = e.getTouch(e.currentTarget(), eng::TouchPhase::Began);
  if (!t) return;
  // Each row is tested on its own; every row that holds runs. Controls may die in a row.
  eng::WeakRef<eng::DisplayObject> touched = t->target;
  // True when the touched object is the control or lies inside it, such as a button's inner
  // picture. Both pointers are looked up anew per row, so a control removed by an earlier row
  // cannot be followed.
  auto on = [&](eng::DisplayObject* control) {
    eng::DisplayObject* obj = touched.get();
    return control && obj && obj->isInside(control);
  };
  if (on(btnPlayAgain) && !playAgainUsed_) {
    // One new screen however often the button is tapped before the change.
    playAgainUsed_ = true;
    if (mainClass) mainClass->changeState(restartState);
    GameData::LEVEL_NOW = 1;
  }
  // The order matters: sharing is attempted only where it is available, and the notice appears
  // only if share() reports success.
  if (on(btnTweet) && mainClass && mainClass->shareAvailable() && mainClass->share(shareMessage())) showShareNotice();
  if (on(btnNext)) showLoading(prevState);
  if (on(petunjuk) || on(petunjukText)) hidePetunjuk();
  if (on(Menu_Petunjuk)) showPetunjuk();
  // The HUD holding the tapped button is taken down here, which is why `touched` is a weak
  // reference: the rows below still run and must find it gone.
  if (on(Menu_Restart)) {
    removeHUD();
    removeReport();
    if (mainClass) mainClass->changeState(restartState);
    GameData::LEVEL_NOW = 1;
  }
  if (on(Menu_BackToMenu)) showConfirmationKeluar();
  if (on(Tombol_KeluarKeMenu)) showLoading(Main::STATE_MENU);
  // Leaves directly, without the loading fade that btnNext uses to reach the same `prevState`.
  if (on(btnYes)) {
    removeHUD();
    removeReport();
    if (mainClass) mainClass->changeState(prevState);
  }
  // Answers only while the pause menu is open, so the clock stopped by the exit box is dealt with
  // when that menu closes.
  if (on(btnNo) && openedHUD) hideKeluar();
  if (on(Menu_MusikOn)) {
    lookup::setMute(true);
    if (Menu_MusikOff) Menu_MusikOff->setVisible(true);
    if (Menu_MusikOn) Menu_MusikOn->setVisible(false);
  } else if (on(Menu_MusikOff)) {
    // Exclusive with the row above: the row above has just shown this button under the finger.
    if (Menu_MusikOff) Menu_MusikOff->setVisible(false);
    lookup::setMute(false);
    if (Menu_MusikOn) Menu_MusikOn->setVisible(true);
  }
  if (on(btnLeaderboard)) showLoading(Main::STATE_LEADERBOARD);
  if (on(Tombol_menu)) togglePauseMenu();
}

// ---- star report ---------------------------------------------------------------------------

std::string BaseState::shareMessage() const {
  // Takes `score` rather than `displayScore`, so the message carries the final number even while
  // the report is still counting.
  return "Hore! Saya berhasil menyelesaikan misi " + restartState + " dengan nilai " + std::to_string(score) +
         " di game Borquentival Zendrill :)";
}

// Prepares the report in its hidden state; showReport then plays it.
void BaseState::createReport() {
  // The HUD shows the final score under the report, also where the last points came after the
  // game's last tick; the report's number starts from this text.
  if (scoreTeks) scoreTeks->setText(std::to_string(score));
  loadReport();
  initReport();
  drawReport();
}

void BaseState::loadReport() {
  auto t = std::make_unique<eng::TextField>(resources_2::hard, 100.0f, 25.0f, "0");
  t->setTextScale(3);
  t->setColor(kReportTextColour);
  t->setAlign(eng::TextAlign::Left);
  reportTeks = make(std::move(t), "reportTeks");
  Shade = make(lookup::image("Shade", "Shade"), "Shade");
  BG_Hasil = make(lookup::image("BG_hasil", "BG_Hasil"), "BG_Hasil");
  auto pic = [](const char* frame) { return std::make_unique<eng::Image>(lookup::frame("AtlasReport", frame)); };
  btnTweet = make(pic("Tombol_beritahuTemen"), "btnTweet");
  btnNext = make(pic("Tombol_lanjut"), "btnNext");
  btnPlayAgain = make(pic("Tombol_mainLagi"), "btnPlayAgain");
  static const char* kSlot[3] = {"SlotBintang[0]", "SlotBintang[1]", "SlotBintang[2]"};
  static const char* kStar[3] = {"Bintang[0]", "Bintang[1]", "Bintang[2]"};
  // Slots are made apart from the stars: a slot marks where its star lands and stays behind when
  // the star is not earned.
  for (int i = 0; i < 3; ++i) SlotBintang[i] = make(pic("slot_bintang"), kSlot[i]);
  for (int i = 0; i < 3; ++i) Bintang[i] = make(pic("Bintang"), kStar[i]);
}

void BaseState::initReport() {
  const float hw = halfW(), hh = halfH();
  Shade->setPosition(0, 0);
  Shade->setAlpha(0);
  BG_Hasil->setPosition(hw - BG_Hasil->width() / 2, -600);
  reportTeks->setPosition(static_cast<float>(dyn(GameData::CURSTAGEWIDTH / 3 + 63, 1)),
                          static_cast<float>(dyn(static_cast<double>(GameData::CURSTAGEHEIGHT) / 3 - 50, 2)));
  reportTeks->setVisible(false);
  // Copies the HUD's text, which is why createReport refreshes it first. showReport replaces it
  // with the count before making it visible.
  if (scoreTeks) reportTeks->setText(scoreTeks->text());
  const float bw = btnPlayAgain->width();
  btnPlayAgain->setPosition(hw - 5.0f / 3.0f * bw, hh + 1.2f * btnPlayAgain->height());
  btnTweet->setPosition(hw - btnTweet->width() / 2, hh + 1.2f * btnTweet->height());
  btnNext->setPosition(hw + 2.0f / 3.0f * btnNext->width(), hh + 1.2f * btnNext->height());
  for (eng::Image* b : {btnPlayAgain, btnTweet, btnNext}) b->setAlpha(0);
  // Read before the stars are doubled in size below, since the slots are laid out for stars at
  // scale 1.
  const float sw = Bintang[0]->width(), sh = Bintang[0]->height();
  // Three columns with gaps of a sixth of a star: for hw = 400 and sw = 60 they start at 300, 370
  // and 440, leaving 10 between neighbours.
  const float cols[3] = {hw - 5.0f / 3.0f * sw, hw - sw / 2, hw + 2.0f / 3.0f * sw};
  for (int i = 0; i < 3; ++i) {
    SlotBintang[i]->setPosition(cols[i], hh * 1.2f - sh / 2);
    SlotBintang[i]->setVisible(false);
    Bintang[i]->setScale(2);
    // At scale 2 a star is 2 * sw wide, so starting at hw - sw centres it across the stage before
    // it flies to its slot.
    Bintang[i]->setPosition(hw - sw, hh);
    Bintang[i]->setVisible(false);
  }
  attachHandler(btnPlayAgain);
  attachHandler(btnTweet);
  attachHandler(btnNext);
}

void BaseState::drawReport() {
  for (eng::DisplayObject* o : std::initializer_list<eng::DisplayObject*>{
           Shade, BG_Hasil, btnTweet, btnNext, btnPlayAgain, SlotBintang[0], SlotBintang[1], SlotBintang[2],
           Bintang[0], Bintang[1], Bintang[2], reportTeks}) {
    addStaged(o);
  }
}

void BaseState::removeReport() {
  // The frame listener goes first, so no further count step runs once the report's pieces are
  // dropped. An id of 0 stands for no listener.
  if (countListener_) {
    removeEventListener(countListener_);
    countListener_ = 0;
  }
  counting_ = false;
  drop(Shade);
  drop(BG_Hasil);
  drop(btnTweet);
  drop(btnNext);
  drop(btnPlayAgain);
  for (auto& s : SlotBintang) drop(s);
  for (auto& b : Bintang) drop(b);
  drop(reportTeks);
  drop(shareNotice);
  // The text is a child of the notice box and goes with it, so its pointer is just cleared.
  shareNoticeText = nullptr;
}

// Needs createReport first and returns quietly without it. The steps are chained by completion:
// shade 0.5 s, panel 1 s, then the buttons one after another, the first after a 0.5 s pause. The
// last button is in at 3.5 s, and then the first star is started.
void BaseState::showReport() {
  if (!Shade || !BG_Hasil) return;
  for (eng::DisplayObject* o : std::initializer_list<eng::DisplayObject*>{
           Shade, BG_Hasil, btnTweet, btnNext, btnPlayAgain, SlotBintang[0], SlotBintang[1], SlotBintang[2],
           Bintang[0], Bintang[1], Bintang[2], reportTeks}) {
    if (o && o->parent() == this) bringToTop(o);
  }
  const float hh = halfH();
  juggler().tween(Shade, 0.5).to(Prop::Alpha, 1).onComplete([this, hh] {
    juggler().tween(BG_Hasil, 1.0, Ease::EaseInOutElastic).to(Prop::Y, hh - BG_Hasil->height() / 2).onComplete([this] {
      // Counting begins once the panel has landed and runs alongside the button fades, so the
      // second and third stars can start before the first.
      counting_ = true;
      countListener_ = addEventListener(eng::events::kEnterFrame, [this](eng::Event&) { updateScoreDisplay(); });
      for (eng::Image* s : SlotBintang) s->setVisible(true);
      reportTeks->setFieldSize(350, 100);
      // The number appears as the count, never a frame of the HUD's text before the count-up.
      reportTeks->setText(std::to_string(displayScore));
      reportTeks->setVisible(true);
      juggler().tween(btnPlayAgain, 0.5).delay(0.5).to(Prop::Alpha, 1).onComplete([this] {
        juggler().tween(btnTweet, 0.5).to(Prop::Alpha, 1).onComplete([this] {
          // The first star depends on no score; finishing the report's entrance is enough.
          juggler().tween(btnNext, 0.5).to(Prop::Alpha, 1).onComplete([this] { startStar(0); });
        });
      });
    });
  });
}

// Runs once per frame while counting. The step is capped at `score`, so the count lands on it
// exactly: at 4990 with a score of 5000, a SPEED of 30 gives 5000, not 5020. A score of 0 ends the
// count on the first call.
void BaseState::updateScoreDisplay() {
  if (!counting_) return;
  auto end = [this] {
    counting_ = false;
    if (countListener_) removeEventListener(countListener_);
    countListener_ = 0;
  };
  // Covers a count that stands above the score: it snaps down to the score and stops, starting no
  // star.
  if (displayScore > score) {
    displayScore = score;
    if (reportTeks) reportTeks->setText(std::to_string(displayScore));
    end();
    return;
  }
  if (displayScore < score) {
    displayScore = std::min(displayScore + SPEED, score);
    // At most one star starts per frame, and `shownStar` keeps a passed threshold from firing
    // again. A count stepping from 2990 to 3020 starts the second star; reaching 5000 later starts
    // the third.
    if (displayScore >= 5000 && !shownStar[2]) {
      ShowThirdStar();
    } else if (displayScore >= 3000 && !shownStar[1]) {
      ShowSecondStar();
    }
    if (reportTeks) reportTeks->setText(std::to_string(displayScore));
    if (displayScore == score) end();
    return;
  }
  end();
}

void BaseState::showShareNotice() {
  // Built on the first share and reused afterwards; removeReport drops it with the report.
  if (!shareNotice) {
    constexpr int kW = 240, kH = 40;
    auto box = std::make_unique<eng::Container>();
    box->setTouchable(false);  // the buttons and the game under it keep their taps
    auto pill = std::make_unique<eng::Image>(noticeBox(kW, kH));
    pill->name = "shareNoticeBox";
    box->addChild(std::move(pill));
    auto t = std::make_unique<eng::TextField>(resources_2::hard, static_cast<float>(kW), 30.0f, "Pesan disalin!");
    t->setTextScale(1);
    t->setColor(kReportTextColour);
    t->setAlign(eng::TextAlign::Center);
    t->setPosition(kW / 2.0f, 7);
    t->name = "shareNoticeText";
    shareNoticeText = box->add(std::move(t));
    // Just under the result panel, clear of its buttons.
    const float panelBottom = halfH() + (BG_Hasil ? BG_Hasil->height() / 2 : 190.0f);
    box->setPosition(halfW() - kW / 2.0f, panelBottom + 4);
    shareNotice = make(std::move(box), "shareNotice");
  }
  // The first time this moves the notice onto the screen; on later shares it raises the existing
  // one.
  addStaged(shareNotice);
  // Another share shows the notice anew for its whole time.
  juggler().removeTweens(shareNotice);
  // The previous showing ended transparent and hidden, so both have to be undone.
  shareNotice->setAlpha(1);
  shareNotice->setVisible(true);
  eng::Container* notice = shareNotice;
  // The fade waits 1.7 s and takes 0.3 s, so the notice is gone after kShareNoticeSeconds in
  // total.
  juggler().tween(notice, 0.3).delay(kShareNoticeSeconds - 0.3).to(Prop::Alpha, 0).onComplete([notice] {
    notice->setVisible(false);
  });
}

void BaseState::ShowSecondStar() { startStar(1); }
void BaseState::ShowThirdStar() { startStar(2); }

// `i` must be 0 to 2. The star appears at once, large and in the middle, rests 0.5 s, then shrinks
// into its slot in 0.25 s, and the sound plays as it lands. The slot's position is read when the
// tween is set up, so initReport must have placed it. Repeated calls for a shown star do nothing.
void BaseState::startStar(int i) {
  if (shownStar[i] || !Bintang[i] || !SlotBintang[i]) return;
  shownStar[i] = true;
  eng::Image* star = Bintang[i];
  star->setVisible(true);
  juggler()
      .tween(star, 0.25, Ease::EaseOutStrong)
      .delay(0.5)
      .to(Prop::ScaleX, 1)
      .to(Prop::ScaleY, 1)
      .to(Prop::X, SlotBintang[i]->x())
      .to(Prop::Y, SlotBintang[i]->y())
      .onComplete([] { lookup::play("BintangSFX"); });
}

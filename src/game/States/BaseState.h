#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/image.h"
#include "engine/display/touch.h"
#include "engine/state/state.h"
#include "engine/tween/juggler.h"

namespace eng {
class TextField;
}
class Main;

// The base of every screen but the load screen: background contract, one-second clock, score,
// loading shade, the world screens' two buttons, the HUD with pause menu, hint panel and
// confirmations, and the star report. Every display object a field names carries that name.
class BaseState : public eng::State {
 public:
  BaseState();
  ~BaseState() override;

  void initialize() override;
  void destroy() override;

  // Splits `time` into `minutes` and `second` (truncating, sign of `time`).
  void convertToMinutes();
  // Adds to the score, never below 0, and rewrites the HUD's score text.
  void TweenScore(std::int32_t amount);

  void initLoading();
  void showLoading(const std::string& state);
  void hideLoading();

  void showLeaderBoardBtn();
  void showExitToMenuButton();

  // HUD, pause menu, hint panel and confirmations.
  void createHUD(const std::string& hintKey);
  void removeHUD();
  void updateHUD();
  void showPetunjuk();
  void hidePetunjuk();
  void showConfirmationKeluar();
  void hideKeluar();
  void CreateBuatBaruConfirmation();
  void CreateButtonYesNo();
  void DrawButtonYesNo();

  // Star report.
  void createReport();
  void showReport();
  void removeReport();
  void ShowSecondStar();
  void ShowThirdStar();

  // The share message for the current score.
  std::string shareMessage() const;

  Main* mainClass = nullptr;
  eng::Image* background = nullptr;
  eng::Image* petunjukText = nullptr;
  std::string restartState;
  std::string prevState;
  std::int32_t time = 0;
  std::int32_t minutes = 0;
  std::int32_t second = 0;
  std::unique_ptr<eng::Timer> timer;
  std::int32_t score = 0;
  eng::TextField* timerTeks = nullptr;
  eng::TextField* scoreTeks = nullptr;
  eng::TextField* reportTeks = nullptr;
  eng::Button* btnLeaderboard = nullptr;
  eng::Image* BG_Hasil = nullptr;
  eng::Image* PauseShade = nullptr;
  eng::Image* LoadShade = nullptr;
  eng::Image* Shade = nullptr;
  eng::Image* btnTweet = nullptr;
  eng::Image* btnNext = nullptr;
  eng::Image* btnPlayAgain = nullptr;
  eng::Image* hud = nullptr;
  eng::Button* Menu_MusikOff = nullptr;
  eng::Button* Menu_MusikOn = nullptr;
  eng::Button* Menu_BackToMenu = nullptr;
  eng::Button* Menu_Petunjuk = nullptr;
  eng::Button* Menu_Restart = nullptr;
  eng::Image* Menu_Shade = nullptr;
  eng::Image* Tombol_menu = nullptr;
  eng::Button* Tombol_KeluarKeMenu = nullptr;
  eng::Image* confirmationKeluar = nullptr;
  eng::Image* confirmationBuatBaru = nullptr;
  eng::Button* btnYes = nullptr;
  eng::Button* btnNo = nullptr;
  std::array<eng::Image*, 3> Bintang{};
  std::array<eng::Image*, 3> SlotBintang{};
  // "Pesan disalin!" in its box on the report, for two seconds after a share went out.
  eng::Container* shareNotice = nullptr;
  eng::TextField* shareNoticeText = nullptr;

  bool pauseMenuOpen() const { return openedHUD; }
  std::int32_t countedScore() const { return displayScore; }

 protected:
  // Overridable: creates `background`, then calls the base's, which checks, sizes and adds it.
  virtual void initBackground();
  // Attaches the base's single touch handler to a control.
  void attachHandler(eng::DisplayObject* control);

 private:
  void btnHUDHandler(eng::TouchEvent& e);
  void loadHUD(const std::string& hintKey);
  void initHUD();
  void drawHUD();
  void loadReport();
  void initReport();
  void drawReport();
  void updateScoreDisplay();
  void startStar(int index);
  void showShareNotice();
  void togglePauseMenu();
  void slideY(eng::DisplayObject* obj, float y, eng::Ease ease, std::function<void()> done = {});
  float halfW() const;
  float halfH() const;
  // Pieces are made first and added later, in their drawing order; they wait here meanwhile.
  template <class T>
  T* make(std::unique_ptr<T> obj, const char* name) {
    obj->name = name;
    T* raw = obj.get();
    staged_.push_back(std::move(obj));
    return raw;
  }
  void addStaged(eng::DisplayObject* obj);
  // Takes a piece off the screen (destroying it) and forgets it; absent pieces are skipped.
  template <class T>
  void drop(T*& field) {
    if (field) dropObject(field);
    field = nullptr;
  }
  void dropObject(eng::DisplayObject* obj);
  std::vector<std::unique_ptr<eng::DisplayObject>> staged_;

  eng::Image* petunjuk = nullptr;
  bool openedHUD = false;
  static constexpr std::int32_t SPEED = 20;
  std::int32_t displayScore = 0;
  std::array<bool, 3> shownStar{};
  bool counting_ = false;
  eng::ListenerId countListener_ = 0;
  bool playAgainUsed_ = false;
  bool hintLeaving_ = false;  // the hint panel is sliding away (or gone) since its last showing
  bool hintUp_ = false;       // the hint panel is shown and not yet tapped away
  bool exitShowing_ = false;  // the exit confirmation is shown and not yet sent away
};

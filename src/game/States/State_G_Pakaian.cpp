/*
 * Plays a timed pair-matching game: faces are shuffled and fly to a grid, then backs cover them
 * and take the touches. A card is two images at the same index, the face below and the back above,
 * and turning it only changes the back's alpha. btnHandler opens two backs, compare scores them
 * after a short look, and report ends the game once, on the sixth pair or when the clock runs out.
 */
#include "States/State_G_Pakaian.h"

#include <string>

#include "Data/GameData.h"
#include "Main.h"
#include "engine/display/stage.h"
#include "engine/text/text_field.h"
#include "utility/AssetLookup.h"

namespace {
struct Kind {
  const char* name;  // two cards are a pair when these are equal
  const char* face;
};
constexpr Kind kKinds[6] = {{"Baju", "Kartu_Baju"},     {"Sajadah", "Kartu_Sajadah"},
                            {"Sarung", "Kartu_Sarung"}, {"Kupluk", "Kartu_Kupluk"},
                            {"Celana", "Kartu_Celana"}, {"Baju Taqwa", "Kartu_BajuTaqwa"}};
constexpr const char* kAtlas = "AtlasPakaian";
constexpr int kCards = 12;
constexpr int kPairs = 6;
constexpr std::int32_t kClock = 60;
constexpr std::int32_t kPair = 1000;
constexpr std::int32_t kMismatch = 200;
// The grid's pitch is fixed whatever the card pictures' size.
constexpr float kColumns[4] = {-300, -150, 0, 150};
constexpr float kRows[3] = {-125, 0, 125};
constexpr double kDealDelay = 2.5, kDealFly = 1.0;
constexpr double kLook = 0.5;   // both cards stay open this long before they are compared
constexpr double kCover = 0.5;  // a mismatch turns back over this long
}  // namespace

State_G_Pakaian::State_G_Pakaian(Main& main) {
  mainClass = &main;
  prevState = Main::STATE_KAMAR;
  restartState = Main::STATE_G_PAKAIAN;
}

void State_G_Pakaian::initBackground() {
  background = add(lookup::image("bg_g_pakaian", "background"));
  BaseState::initBackground();
}

void State_G_Pakaian::initialize() {
  BaseState::initialize();
  LoadContent();
  init();
  createHUD("teks2");
  DrawContent();
  initLoading();
  hideLoading();
}

void State_G_Pakaian::destroy() { BaseState::destroy(); }

void State_G_Pakaian::LoadContent() {
  faces_.clear();
  for (const Kind& k : kKinds) {
    for (int twice = 0; twice < 2; ++twice) {
      auto face = std::make_unique<eng::Image>(lookup::frame(kAtlas, k.face));
      face->name = k.name;
      faces_.push_back(std::move(face));
    }
  }
  // The shuffle must come before the backs are made: each back copies the name of the face at its
  // own index, and compare reads only the backs. Reordering the faces later would make the scoring
  // disagree with the pictures.
  shuffleCard(faces_);
  _cardCollection.clear();
  _cardBack.clear();
  backs_.clear();
  for (const auto& face : faces_) {
    // These plain pointers stay valid after DrawContent hands the images to the screen, since
    // moving a unique_ptr does not move the object it owns.
    _cardCollection.push_back(face.get());
    auto back = std::make_unique<eng::Image>(lookup::frame(kAtlas, "Kartu_Back"));
    back->name = face->name;
    _cardBack.push_back(back.get());
    backs_.push_back(std::move(back));
  }
}

void State_G_Pakaian::init() {
  eng::Stage* st = stage();
  const float w = st ? st->stageWidth() : static_cast<float>(GameData::SCREEN_WIDTH);
  const float h = st ? st->stageHeight() : static_cast<float>(GameData::SCREEN_HEIGHT);
  _cardPos.clear();
  // Cards fill the grid row by row, four to a row. Card 6 gets column 6 % 4 = 2 and row 6 / 4 = 1,
  // both with offset 0, so its position is the middle of the stage.
  for (int i = 0; i < kCards; ++i) _cardPos.push_back({w / 2 + kColumns[i % 4], h / 2 + kRows[i / 4]});
  _openedCard = 0;
  _canTouchCard = true;
}

void State_G_Pakaian::DrawContent() {
  eng::Stage* st = stage();
  const float cx = (st ? st->stageWidth() : static_cast<float>(GameData::SCREEN_WIDTH)) / 2;
  const float cy = (st ? st->stageHeight() : static_cast<float>(GameData::SCREEN_HEIGHT)) / 2;
  for (int i = 0; i < kCards; ++i) {
    eng::Image* back = _cardBack[i];
    eng::Image* face = _cardCollection[i];
    back->setPosition(_cardPos[i].x, _cardPos[i].y);
    // Invisible backs take no touches, so nothing reacts while the faces fly.
    back->setVisible(false);
    back->addEventListener(eng::events::kTouch,
                           [this, back](eng::Event& e) { btnHandler(static_cast<eng::TouchEvent&>(e), back); });
    face->setPosition(cx, cy);
    face->setScale(0);
    // The face goes in before its back, so the back lies above it and hides it once visible.
    add(std::move(faces_[i]));
    add(std::move(backs_[i]));
  }
  faces_.clear();
  backs_.clear();
  for (int i = 0; i < kCards; ++i) {
    auto& t = juggler()
                  .tween(_cardCollection[i], kDealFly, eng::Ease::EaseOutBack)
                  .delay(kDealDelay)
                  .to(eng::Prop::X, _cardPos[i].x)
                  .to(eng::Prop::Y, _cardPos[i].y)
                  .to(eng::Prop::ScaleX, 1)
                  .to(eng::Prop::ScaleY, 1);
    // All twelve tweens share one delay and length, so the last card's end stands for the whole
    // deal, 2.5 + 1.0 = 3.5 seconds in.
    if (i == kCards - 1) t.onComplete([this] { dealt(); });
  }
}

// The clock starts only here, so watching the deal costs the player no time.
void State_G_Pakaian::dealt() {
  for (eng::Image* back : _cardBack) back->setVisible(true);
  tickListener_ = timer->addTickListener([this] { onTick(); });
  time = kClock;
  showPetunjuk();
}

void State_G_Pakaian::btnHandler(eng::TouchEvent& e, eng::Image* back) {
  if (ended_ || !e.getTouch(back, eng::TouchPhase::Began)) return;
  // faceDown wants full alpha, so this turns away a second tap on the first open card as well as
  // cards already matched, whose backs stay at alpha 0.
  if (!_canTouchCard || !faceDown(back)) return;
  lookup::play("ClickSFX");
  back->setAlpha(0);
  if (_openedCard == 0) {
    FIRST_CARD = back;
  } else {
    SECOND_CARD = back;
  }
  ++_openedCard;
  if (_openedCard >= 2) {
    // Locks the grid until compare has run, so a third card cannot be opened during the look.
    _canTouchCard = false;
    juggler().delayCall(kLook, [this] { compare(); });
  }
}

void State_G_Pakaian::compare() {
  // A comparison still pending when the clock ran out neither scores nor ends the game again.
  if (ended_ || !FIRST_CARD || !SECOND_CARD) return;
  // Both outcomes start a new pair, but after a mismatch _canTouchCard stays false until the backs
  // have closed again.
  _openedCard = 0;
  if (FIRST_CARD->name != SECOND_CARD->name) {
    // The score stops at zero: 1000 drops to 800, while 0 stays 0.
    score -= kMismatch;
    if (score < 0) score = 0;
    lookup::play("SalahSFX");
    juggler().tween(FIRST_CARD, kCover, eng::Ease::EaseInStrong).to(eng::Prop::Alpha, 1);
    juggler()
        .tween(SECOND_CARD, kCover, eng::Ease::EaseInStrong)
        .to(eng::Prop::Alpha, 1)
        .onComplete([this] { _canTouchCard = true; });
    return;
  }
  score += kPair;
  lookup::play("BenarSFX");
  _canTouchCard = true;
  ++_trueCard;
  if (_trueCard >= kPairs) report();
}

// From 60, the sixtieth tick reaches 0 and ends the game. The score text is refreshed only here,
// so a new score shows at the next tick.
void State_G_Pakaian::onTick() {
  if (ended_) return;
  time -= 1;
  convertToMinutes();
  if (timerTeks) timerTeks->setText(std::to_string(minutes) + ":" + std::to_string(second));
  if (scoreTeks) scoreTeks->setText(std::to_string(score));
  if (time <= 0) report();
}

void State_G_Pakaian::report() {
  if (ended_) return;
  // Set first, so a pending compare or a further tick returns early and the result is saved once.
  ended_ = true;
  GameData::SaveScore(static_cast<std::int32_t>(GameData::GAME_G_PAKAIAN), score);
  GameData::SaveProgress(GameData::STATE_G_PAKAIAN);
  timer->stop();
  if (tickListener_) timer->removeTickListener(tickListener_);
  tickListener_ = 0;
  createReport();
  showReport();
}

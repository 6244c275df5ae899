/*
 * Builds a table of seven rows, each with a title, a score and three stars over three slots, and
 * shows only the rows up to GameData::lastGame. Texts and stars start hidden and are first held by
 * unique_ptr members, with raw pointers kept beside them. DrawContent moves the ownership to the
 * screen, and the raw pointers stay in use afterwards. SetVisible then turns on what the saved
 * scores have earned, so it has to run after the pieces are made and added.
 */
#include "States/State_Leaderboard.h"

#include <algorithm>
#include <string>

#include "Data/GameData.h"
#include "Main.h"
#include "Resources/resources_2.h"
#include "engine/text/text_field.h"
#include "utility/AssetLookup.h"
#include "utility/Util.h"

namespace {
// Design-frame layout: rows 30 apart; x of the titles, the stars and the scores.
constexpr int kTitleX = 110, kScoreX = 585, kStarX = 484, kStarStep = 30;
constexpr int kTextY = 109, kStarY = 120, kRowStep = 30;
constexpr int kBackX = 125, kBackY = 350;

// Throughout, axis 1 goes with x values and axis 2 with y values.
float dyn(int v, int axis) { return static_cast<float>(Util::GetDynamicValue(nullptr, v, axis)); }

std::string indexed(const char* field, int r) { return std::string(field) + "[" + std::to_string(r) + "]"; }
std::string indexed(const char* field, int r, int j) { return indexed(field, r) + "[" + std::to_string(j) + "]"; }

std::unique_ptr<eng::TextField> makeText(const std::string& name) {
  auto t = std::make_unique<eng::TextField>(resources_2::hard, State_Leaderboard::TEXT_WIDTH,
                                            State_Leaderboard::TEXT_HEIGHT);
  t->name = name;
  t->setTextScale(1);
  t->setColor(State_Leaderboard::TEXT_COLOUR);
  t->setAlign(eng::TextAlign::Left);
  t->setVisible(false);
  return t;
}
}  // namespace

const std::array<const char*, State_Leaderboard::ROWS>& State_Leaderboard::titles() {
  static const std::array<const char*, ROWS> t = {
      "1. MEMBERSIHKAN KASUR", "2. MENGGANTI PAKAIAN",    "3. BERWUDHU",          "4. MENANGKAP BUAH",
      "5. MEMBUANG SAMPAH",    "6. TANTANGAN MATEMATIKA", "7. MEMBERSIHKAN JALAN"};
  return t;
}

State_Leaderboard::State_Leaderboard(Main& main) { mainClass = &main; }

// Defined here because the header only forward-declares eng::TextField, and destroying the owned
// text fields needs the full type.
State_Leaderboard::~State_Leaderboard() = default;

void State_Leaderboard::initialize() {
  BaseState::initialize();
  LoadContent();
  init();
  DrawContent();
  SetVisible();
}

void State_Leaderboard::initBackground() {
  background = add(lookup::image("bg_leaderboard", "background"));
  BaseState::initBackground();
}

void State_Leaderboard::LoadContent() {
  backOwned_ = lookup::button(lookup::picture("Tombol_kembaliLeaderboard"), "backBtn");
  backBtn = backOwned_.get();
  backBtn->addEventListener(eng::events::kTouch,
                            [this](eng::Event& e) { onBack(static_cast<eng::TouchEvent&>(e)); });
}

void State_Leaderboard::init() {
  for (int r = 0; r < ROWS; ++r) {
    // Row 0 has its text at design y 109 and its stars at 120; row 6 lies at 289 and 300.
    const float y = dyn(kTextY + kRowStep * r, 2);
    titleOwned_[r] = makeText(indexed("gameCategory", r));
    gameCategory[r] = titleOwned_[r].get();
    scoreOwned_[r] = makeText(indexed("scoreCategory", r));
    scoreCategory[r] = scoreOwned_[r].get();
    // Games count from 1 and rows from 0: row 2 shows the best score of game 3, so the order of
    // titles() must follow the game numbers.
    scoreCategory[r]->setText(std::to_string(GameData::bestScore(static_cast<std::uint32_t>(r + 1))));
    scoreCategory[r]->setPosition(dyn(kScoreX, 1), y);
    for (int j = 0; j < STARS; ++j) {
      const float sx = dyn(kStarX + kStarStep * j, 1), sy = dyn(kStarY + kRowStep * r, 2);
      auto star = std::make_unique<eng::Image>(lookup::frame("AtlasReport", "Bintang"));
      star->name = indexed("bintangOn", r, j);
      auto slot = std::make_unique<eng::Image>(lookup::frame("AtlasReport", "slot_bintang"));
      slot->name = indexed("bintangOff", r, j);
      for (eng::Image* img : {star.get(), slot.get()}) {
        img->setScale(STAR_SCALE);
        img->setPosition(sx, sy);
      }
      // The raw pointers are taken before the moves below, which leave star and slot empty.
      bintangOn[r][j] = star.get();
      bintangOff[r][j] = slot.get();
      onOwned_[r][j] = std::move(star);
      offOwned_[r][j] = std::move(slot);
    }
  }
  for (int r = 0; r < ROWS; ++r) {
    gameCategory[r]->setText(titles()[r]);
    gameCategory[r]->setPosition(dyn(kTitleX, 1), dyn(kTextY + kRowStep * r, 2));
  }
  backBtn->setPosition(dyn(kBackX, 1), dyn(kBackY, 2));
}

void State_Leaderboard::DrawContent() {
  for (int r = 0; r < ROWS; ++r) {
    add(std::move(titleOwned_[r]));
    add(std::move(scoreOwned_[r]));
    // Each star over its own slot.
    for (int j = 0; j < STARS; ++j) {
      add(std::move(offOwned_[r][j]))->setVisible(false);
      add(std::move(onOwned_[r][j]))->setVisible(false);
    }
  }
  add(std::move(backOwned_));
}

void State_Leaderboard::SetVisible() {
  // A lastGame of 0 shows no row and 3 shows rows 0 to 2; a value above 7 is cut to 7, which keeps
  // the loop inside the arrays.
  const int shown = static_cast<int>(std::min<std::uint32_t>(GameData::lastGame, ROWS));
  for (int r = 0; r < shown; ++r) {
    const std::int32_t best = GameData::bestScore(static_cast<std::uint32_t>(r + 1));
    gameCategory[r]->setVisible(true);
    scoreCategory[r]->setVisible(true);
    for (int j = 0; j < STARS; ++j) {
      bintangOff[r][j]->setVisible(true);
      bintangOn[r][j]->setVisible(false);
    }
    // The thresholds rise from left to right. A best score of 3200 reaches 1000 and 3000 but not
    // 5000, so two stars light up and the third place keeps its bare slot.
    for (int j = 0; j < STARS; ++j) {
      if (best >= STAR_SCORES[j]) bintangOn[r][j]->setVisible(true);
    }
  }
}

void State_Leaderboard::onBack(eng::TouchEvent& e) {
  // Only the start of a touch on the button counts, so moving or lifting the finger does not ask
  // for the change again.
  if (!e.getTouch(backBtn, eng::TouchPhase::Began)) return;
  // Straight back, no shade: the world screen opens behind its own.
  if (mainClass) mainClass->changeState(GameData::lastState);
}

void State_Leaderboard::destroy() {
  // These pointers own nothing; they are cleared before the base is torn down so that none is left
  // to be followed afterwards.
  backBtn = nullptr;
  gameCategory.fill(nullptr);
  scoreCategory.fill(nullptr);
  for (auto& row : bintangOn) row.fill(nullptr);
  for (auto& row : bintangOff) row.fill(nullptr);
  BaseState::destroy();
}

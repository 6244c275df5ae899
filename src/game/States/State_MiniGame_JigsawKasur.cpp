/*
 * Plays a jigsaw of six pictures in a row against one clock. resetGame lays six pieces into their
 * cells and tweens them to random places; handleTouch drags, snaps and locks them and raises
 * counter. The clock side polls counter: onTick notices a full picture and hands the ticks to
 * winDelay, which brings the next picture after a pause and hands them back. The sixth picture or
 * an expired clock leads to endGame. The picture number lives in GameData, not in this object, and
 * the frame must be made in LoadContent before resetGame measures it.
 */
#include "States/State_MiniGame_JigsawKasur.h"

#include <algorithm>
#include <cmath>

#include "Data/GameData.h"
#include "Main.h"
#include "engine/core/random.h"
#include "engine/text/text_field.h"
#include "utility/AssetLookup.h"
#include "utility/Util.h"

namespace {
// Scales a layout value along axis 1 (horizontal) or 2 (vertical) and yields whole pixels.
int dyn(double v, int axis) { return Util::GetDynamicValue(nullptr, v, axis); }
// Catch distance in stage pixels, not scaled; exactly 30 still counts.
constexpr double kSnap = 30;
}  // namespace

State_MiniGame_JigsawKasur::State_MiniGame_JigsawKasur(Main& main) {
  mainClass = &main;
  prevState = Main::STATE_KAMAR;
  restartState = Main::STATE_JIGSAWKASUR;
}

void State_MiniGame_JigsawKasur::initBackground() {
  auto bg = lookup::image("BG", "background");
  bg->setY(20);
  background = add(std::move(bg));
  BaseState::initBackground();
}

void State_MiniGame_JigsawKasur::initialize() {
  BaseState::initialize();
  LoadContent();
  // Adds the pieces before DrawContent adds the frame, so the frame first lies over them;
  // GoBackBox moves it down once a piece has landed.
  init();
  DrawContent();
  initLoading();
  hideLoading();
}

void State_MiniGame_JigsawKasur::LoadContent() {
  auto frame = lookup::image("Blok", "blok");
  // The plain pointer stays good when DrawContent moves ownership into the display tree, and
  // resetGame needs it before that.
  blok = frame.get();
  pendingBlok_ = std::move(frame);
  imageWidth = static_cast<float>(dyn(156, 1));
  imageHeight = static_cast<float>(dyn(195, 2));
  CheckStageSize();
}

void State_MiniGame_JigsawKasur::CheckStageSize() {
  background->setWidth(static_cast<float>(GameData::CURSTAGEWIDTH));
  background->setHeight(static_cast<float>(GameData::CURSTAGEHEIGHT));
  // The frame holds three pieces of 156 across (468) and two of 195 down (390); change these
  // numbers together.
  blok->setWidth(static_cast<float>(dyn(468, 1)));
  blok->setHeight(static_cast<float>(dyn(390, 2)));
}

void State_MiniGame_JigsawKasur::init() {
  createHUD("teks1");
  time = 90;
  score = 0;
  tickListener_ = timer->addTickListener([this] { onTick(); });
  resetGame();
  touchListener_ =
      addEventListener(eng::events::kTouch, [this](eng::Event& e) { btnHandler(static_cast<eng::TouchEvent&>(e)); });
}

void State_MiniGame_JigsawKasur::DrawContent() {
  if (pendingBlok_) add(std::move(pendingBlok_));
  if (GameData::LEVEL_NOW == 1) showPetunjuk();
}

// Puts a direct child right above the background and under everything else. With the background at
// 0, a child at 5 goes to 1; with the background at 3, a child at 1 goes to 3, since taking it out
// moves the background to 2. Without a background it goes to the bottom.
void State_MiniGame_JigsawKasur::putAboveBackground(eng::DisplayObject* obj) {
  if (!obj || obj->parent() != this) return;
  const int bg = background ? childIndex(background) : -1;
  // Moving down past the background's slot: the target index counts without the object itself.
  const int from = childIndex(obj);
  setChildIndex(obj, from < bg ? bg : bg + 1);
}

// Appends to imageList, so the old pieces must be gone already. settled_ is emptied because it
// points at pieces of the previous picture.
void State_MiniGame_JigsawKasur::resetGame() {
  counter = 0;
  settled_.clear();
  blok->setPosition(static_cast<float>(dyn(50, 1)), static_cast<float>(dyn(85, 2)));
  // Every way in sets the picture to 1; a stray value still shows a real picture.
  GameData::LEVEL_NOW = std::clamp<std::uint32_t>(GameData::LEVEL_NOW, 1, 6);
  const std::string level = std::to_string(GameData::LEVEL_NOW);
  const float stepX = static_cast<float>(dyn(imageWidth, 1)), stepY = static_cast<float>(dyn(imageHeight, 2));
  for (int i = 0; i < 6; ++i) {
    auto img = std::make_unique<eng::Image>(lookup::frame("Puzzle" + level, "puzzle" + level + "_0" + std::to_string(i + 1)));
    img->name = "image";
    img->setWidth(imageWidth);
    img->setHeight(imageHeight);
    // Column is i % 3 and row is i / 3: piece 4 sits in column 1, row 1, and for picture 2 shows
    // "puzzle2_05". The cells start at the frame's own corner, so the solved picture fills the
    // frame.
    const float cx = dyn(50, 1) + (i % 3) * stepX, cy = dyn(85, 2) + (i / 3) * stepY;
    auto piece = std::make_unique<PuzzlePiece>(i, std::move(img), cx, cy);
    piece->name = "imageList[" + std::to_string(i) + "]";
    piece->setPosition(cx, cy);
    imageList.push_back(add(std::move(piece)));
  }
  for (PuzzlePiece* p : imageList) {
    const double r1 = eng::Random::shared().uniform(), r2 = eng::Random::shared().uniform();
    // Scatters across the whole stage width but within the frame's height: on a stage 800 wide, a
    // piece of 156 lands at x 0 to 644.
    const float tx = static_cast<float>(std::round(r1 * (GameData::CURSTAGEWIDTH - p->width())));
    const float ty = blok->y() + static_cast<float>(std::round(r2 * (blok->height() - p->height())));
    juggler()
        .tween(p, 0.5, eng::Ease::EaseInOutBack)
        .delay(1.0)
        .to(eng::Prop::X, tx)
        .to(eng::Prop::Y, ty)
        .onComplete([this, p] {
          // From here on the piece may lock; see handleTouch.
          settled_.push_back(p);
          GoBackBox();
        });
  }
}

void State_MiniGame_JigsawKasur::GoBackBox() { putAboveBackground(blok); }

void State_MiniGame_JigsawKasur::btnHandler(eng::TouchEvent& e) {
  // Errors inside the handler are dropped: a touch never stops the game.
  try {
    handleTouch(e);
  } catch (...) {
  }
}

void State_MiniGame_JigsawKasur::handleTouch(eng::TouchEvent& e) {
  if (e.touches().empty()) return;
  // Just the first touch of an event is handled.
  const eng::Touch& t = e.touches().front();
  // Pieces may be replaced while we walk them (nothing here does, but stay on a copy).
  const std::vector<PuzzlePiece*> pieces = imageList;
  eng::DisplayObject* began = t.target.get();
  for (PuzzlePiece* piece : pieces) {
    // The touch usually lands on the picture within the piece, hence isInside. Locked pieces no
    // longer follow a finger.
    if (t.phase == eng::TouchPhase::Moved && began && began->isInside(piece) && !piece->status) {
      piece->setPosition(t.globalX - piece->width() / 2, t.globalY - piece->height() / 2);
      bringToTop(piece);
      for (PuzzlePiece* other : pieces) {
        if (other == piece) continue;
        // The arguments go x, x, y, y. Near another piece's cell the piece snaps there without
        // locking; the next move centres it on the finger again, so it comes loose once dragged
        // farther off.
        if (Util::DistanceTwoPoints(piece->x(), other->posXOrigin, piece->y(), other->posYOrigin) <= kSnap) {
          piece->setPosition(static_cast<float>(other->posXOrigin), static_cast<float>(other->posYOrigin));
        }
      }
      // A piece still waiting for (or in) its scatter would be carried off locked: it locks only
      // once it has landed.
      if (std::ranges::find(settled_, piece) != settled_.end() &&
          Util::DistanceTwoPoints(piece->x(), piece->posXOrigin, piece->y(), piece->posYOrigin) <= kSnap) {
        // Locking bars further drags, so a piece raises counter once. A piece 18 right of and 24
        // below its cell is exactly 30 away and locks.
        piece->status = true;
        piece->setPosition(static_cast<float>(piece->posXOrigin), static_cast<float>(piece->posYOrigin));
        putAboveBackground(piece);
        ++counter;
        lockingTouches_.insert(t.id);
      }
    }
    // Any lift sets every locked piece back on its cell, not just the one touched.
    if (t.phase == eng::TouchPhase::Ended && piece->status) {
      piece->setPosition(static_cast<float>(piece->posXOrigin), static_cast<float>(piece->posYOrigin));
      putAboveBackground(piece);
    }
  }
  // The fitting sound belongs to the lift of the finger that locked a piece, once.
  if (t.phase == eng::TouchPhase::Ended && lockingTouches_.erase(t.id) > 0) lookup::play("PasangSFX");
}

void State_MiniGame_JigsawKasur::writeHud() {
  convertToMinutes();
  if (timerTeks) timerTeks->setText(std::to_string(minutes) + ":" + std::to_string(second));
  if (scoreTeks) scoreTeks->setText(std::to_string(score));
}

void State_MiniGame_JigsawKasur::onTick() {
  if (ended_) return;
  time -= 1;
  // Tested before the clock, so a picture filled on the very tick that reaches zero still leads on
  // to the next one.
  if (counter >= 6 && GameData::LEVEL_NOW < 6) {
    prevTime = time;
    lookup::play("BenarSFX");
    timer->stop();
    timer->removeTickListener(tickListener_);
    // Ticks go to one listener at a time; while winDelay has them, neither the win nor the end of
    // time is tested.
    tickListener_ = timer->addTickListener([this] { winDelay(); });
    timer->start();
    TweenScore(1000);
  } else if ((counter >= 6 && GameData::LEVEL_NOW == 6) || time <= 0) {
    endGame();
    return;
  }
  writeHud();
}

// Waits two ticks, then pays back ten: a picture solved at 40 goes through 39 and 38, and the next
// one starts at 48. The displayed time stands still meanwhile, because writeHud is not called
// here.
void State_MiniGame_JigsawKasur::winDelay() {
  time -= 1;
  if (prevTime - time >= 2) {
    nextLevel();
    timer->stop();
    timer->removeTickListener(tickListener_);
    tickListener_ = timer->addTickListener([this] { onTick(); });
    time += 10;
    timer->start();
  }
}

void State_MiniGame_JigsawKasur::nextLevel() {
  for (PuzzlePiece* p : imageList) destroyChild(p);
  imageList.clear();
  if (GameData::LEVEL_NOW < 6) ++GameData::LEVEL_NOW;
  resetGame();
}

void State_MiniGame_JigsawKasur::endGame() {
  ended_ = true;
  // Added before the save, so the stored score contains it.
  score += 1000;
  GameData::SaveScore(static_cast<std::int32_t>(GameData::GAME_JIGSAWKASUR), score);
  GameData::SaveProgress(GameData::STATE_JIGSAWKASUR);
  timer->stop();
  lookup::play("LolosSFX");
  if (touchListener_) removeEventListener(touchListener_);
  touchListener_ = 0;
  // Drops every tick listener, whichever one is active.
  timer->removeTickListeners();
  createReport();
  showReport();
  destroy2();
  // onTick returns without writing after endGame, so the last time and score are shown from here.
  writeHud();
}

// Takes away locked and loose pieces alike; the frame and background stay.
void State_MiniGame_JigsawKasur::destroy2() {
  for (PuzzlePiece* p : imageList) destroyChild(p);
  imageList.clear();
}

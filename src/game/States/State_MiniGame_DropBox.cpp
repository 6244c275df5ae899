/*
 * Runs a timed sorting game in which items are dragged into one of two bins. Touches and frames
 * meet in an item's slot: touchHandler writes there whether the item is held or let go, and
 * onEnterFrame reads it to let the item fall or to judge it against the bins. A judged item is
 * destroyed and replaced in the same call, so the number in play stays level until the end. The
 * tick counts down, and at zero it saves, reports and stops touches and frames. LoadContent must
 * precede Init, which places the bins, and Init must precede DrawContent, which lifts them over
 * the items.
 */
#include "States/State_MiniGame_DropBox.h"

#include <algorithm>

#include "Data/GameData.h"
#include "Main.h"
#include "Resources/resources_2.h"
#include "engine/assets/texture_atlas.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/display/stage.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "engine/text/text_field.h"
#include "utility/AssetLookup.h"
#include "utility/Util.h"

namespace {
constexpr const char* kIdle = "idle";
constexpr const char* kRight = "JawabanBenar";
constexpr const char* kWrong = "JawabanSalah";
}  // namespace

State_MiniGame_DropBox::State_MiniGame_DropBox(Main& main) {
  mainClass = &main;
  restartState = Main::STATE_DROPBOX;
  prevState = Main::STATE_RUMAHTOVIRA;
}

// The animation clock is shared and outlives this screen, so the bins must leave it even if
// destroy() was not called. After destroy() the pointers are null and this does nothing.
State_MiniGame_DropBox::~State_MiniGame_DropBox() { releaseBins(); }

void State_MiniGame_DropBox::initialize() {
  BaseState::initialize();
  LoadContent();
  Init();
  DrawContent();
  initLoading();
  hideLoading();
}

void State_MiniGame_DropBox::initBackground() {
  background = add(lookup::image("BG_BuangSampah", "background"));
  BaseState::initBackground();
  // Set after the base step, so the stage size wins over any size given before.
  background->setWidth(static_cast<float>(GameData::CURSTAGEWIDTH));
  background->setHeight(static_cast<float>(GameData::CURSTAGEHEIGHT));
}

// Gives null when the factory cannot build the figure, and the game then runs without that bin:
// each later use tests the pointer first. The display tree owns the figure; the clock and the
// member hold plain pointers to it.
eng::Figure* State_MiniGame_DropBox::makeBin(const char* figure, const char* field) {
  std::unique_ptr<eng::Figure> f = factory_.buildFigure(figure);
  if (!f) return nullptr;
  f->name = field;
  eng::Figure* bin = add(std::move(f));
  eng::AnimationClock::shared().add(bin);
  bin->play(kIdle);
  return bin;
}

void State_MiniGame_DropBox::LoadContent() {
  // The bins' description and atlas are parsed once a run; each build gets its own factory.
  resources_2::GetSkeletonSampahAtlas();
  // Both calls are made for their effect, before the factory reads the shared data and atlas
  // below.
  resources_2::GetTextureSampah();
  factory_.addSkeleton(resources_2::skeletonData);
  factory_.addAtlas(resources_2::textureAtlas);
  tempatSampahOrganik = makeBin("Animasi_tempatSampahOrganik", "tempatSampahOrganik");
  tempatSampahNonOrganik = makeBin("Animasi_tempatSampahNonOrganik", "tempatSampahNonOrganik");
}

void State_MiniGame_DropBox::Init() {
  createHUD("teks5");
  time = 60;
  score = 0;
  tickListener_ = timer->addTickListener([this] { onTick(); });
  // The last argument is the axis, 1 for widths and 2 for heights. Both sizes must be known before
  // the bins are sized and the first items are made.
  blokWidth = Util::GetDynamicValue(nullptr, 78, 1);
  blokHeight = Util::GetDynamicValue(nullptr, 78, 2);
  const float w = static_cast<float>(GameData::CURSTAGEWIDTH), h = static_cast<float>(GameData::CURSTAGEHEIGHT);
  if (tempatSampahOrganik) {
    // The bins start at 25% and 65% of the width: on a stage 800 wide, at x 200 and 520.
    tempatSampahOrganik->setPosition(w * 3 / 12, h / 3);
    tempatSampahOrganik->setWidth(static_cast<float>(blokWidth));
    tempatSampahOrganik->setHeight(static_cast<float>(blokHeight));
  }
  if (tempatSampahNonOrganik) {
    tempatSampahNonOrganik->setPosition(w * 13 / 20, h / 3);
    tempatSampahNonOrganik->setWidth(static_cast<float>(blokWidth));
    tempatSampahNonOrganik->setHeight(static_cast<float>(blokHeight));
  }
  for (int i = 0; i < jumlahBlok; ++i) GenerateBlocks();
}

void State_MiniGame_DropBox::DrawContent() {
  // On the stage itself, so a touch anywhere reaches the game, also one on the HUD or a panel.
  stage_ = stage();
  if (stage_) {
    stageTouch_ = stage_->addEventListener(
        eng::events::kTouch, [this](eng::Event& e) { touchHandler(static_cast<eng::TouchEvent&>(e)); });
  }
  enterFrame_ = addEventListener(eng::events::kEnterFrame, [this](eng::Event&) { onEnterFrame(); });
  // Items never dragged pass behind the bins.
  if (tempatSampahNonOrganik) bringToTop(tempatSampahNonOrganik);
  // Raised last, so this bin lies over the other one where they overlap.
  if (tempatSampahOrganik) bringToTop(tempatSampahOrganik);
  showPetunjuk();
}

void State_MiniGame_DropBox::GenerateBlocks() {
  const std::int32_t n = Util::randomInt(1, 100);
  // Odd draws make a wet item and even ones a dry item.
  const bool wet = n % 2 != 0;
  const char* kind = wet ? BASAH : KERING;
  // Truncation gives 1 to 7. Dry items stop at picture 5, so a draw of 0.8 gives 6.6, then 6, and
  // ends as "kering5"; for them 5, 6 and 7 all show picture 5.
  int k = static_cast<int>(eng::Random::shared().uniform() * 7 + 1);
  if (!wet && k > 5) k = 5;

  eng::Texture tex;
  if (auto atlas = resources_2::getDropboxAtlas()) {
    tex = atlas->getTexture(std::string(kind) + std::to_string(k));
  } else {
    // Without the atlas the item is still made, with an empty texture, and play goes on.
    eng::logMissing("atlas", "DropboxTexture");
  }
  auto piece = std::make_unique<PuzzlePiece>(n, std::make_unique<eng::Image>(tex), 0, 0);
  piece->blockType = kind;
  piece->setWidth(static_cast<float>(blokWidth));
  piece->setHeight(static_cast<float>(blokHeight));
  // Neither held nor released, so onEnterFrame leaves a new item hanging at the top until some
  // finger lifts.
  piece->slot = kNew;

  const double r2 = eng::Random::shared().uniform();
  float x = static_cast<float>(r2 * GameData::CURSTAGEWIDTH - blokWidth);
  // A start left of the stage moves one item width in. With a width of 800 and items of 78, a draw
  // of 0.05 gives -38 and becomes 78, while 0.5 gives 322.
  if (x < 0) x = static_cast<float>(blokWidth);
  piece->setPosition(x, 0);

  const int above = background && background->parent() == this ? childIndex(background) + 1 : 0;
  imageList.push_back(static_cast<PuzzlePiece*>(addChildAt(std::move(piece), above)));
  renameItems();
}

// Names follow the position in the list. When item 2 of seven is judged, the old 3 becomes 2 and
// the replacement gets 6, so all of them are written again.
void State_MiniGame_DropBox::renameItems() {
  for (std::size_t i = 0; i < imageList.size(); ++i) imageList[i]->name = "imageList[" + std::to_string(i) + "]";
}

void State_MiniGame_DropBox::touchHandler(eng::TouchEvent& e) {
  for (const eng::Touch& t : e.touches()) {
    // Lifted fingers let go before the items are walked; otherwise an item would still count as
    // held by the finger that just left it.
    if (t.phase == eng::TouchPhase::Ended) holders_.release(t.id);
  }
  const bool ended = std::ranges::any_of(e.touches(), [](const eng::Touch& t) { return t.phase == eng::TouchPhase::Ended; });
  for (PuzzlePiece* item : imageList) {
    try {
      if (const eng::Touch* t = e.getTouch(item, eng::TouchPhase::Moved)) {
        item->setPosition(t->globalX - item->width() / 2, t->globalY - item->height() / 2);
        bringToTop(item);
        // Holding starts with a move, not with the touch down. With two fingers dragging, the lift
        // of one releases its own item and the idle ones, while the other finger's item stays
        // held.
        item->slot = ISHOLD;
        holders_.hold(t->id, item);
      } else if (ended && !holders_.held(item)) {
        // Wherever the finger lifts: every item lets go, also those never touched, but not one
        // another finger still carries.
        item->slot = ISRELEASED;
      }
    } catch (...) {
      // One item's trouble must not stop the others.
    }
  }
}

void State_MiniGame_DropBox::onEnterFrame() {
  const float floor = static_cast<float>(GameData::CURSTAGEHEIGHT);
  // judge() erases from imageList and appends to it, so the walk uses a copy. The weak references
  // turn null for destroyed items, and a replacement gets its first visit in the next frame.
  visiting_.assign(imageList.begin(), imageList.end());
  for (const eng::WeakRef<PuzzlePiece>& ref : visiting_) {
    PuzzlePiece* item = ref.get();
    if (!item || std::ranges::find(imageList, item) == imageList.end()) continue;
    try {
      // The fall ends with the first step that reaches the limit: with a floor of 480 and a height
      // of 78 the limit is 402, so an item at 399 moves to 406 and stays.
      if (item->slot == ISRELEASED && item->y() < floor - item->height()) item->setY(item->y() + kFallSpeed);
      // Bins are checked for held items alone: touching a bin while dragging is enough, and an
      // item falling past one is not judged.
      if (item->slot == ISHOLD) judge(item);
    } catch (...) {
      // One item's trouble must not stop the others.
    }
  }
  visiting_.clear();
}

// Compares bounding boxes in this screen's coordinates. The two right pairings are tested before
// the wrong ones, so an item that touches both bins counts as right.
bool State_MiniGame_DropBox::judge(PuzzlePiece* item) {
  const eng::Rect box = item->bounds(this);
  const bool inOrganik = tempatSampahOrganik && box.intersects(tempatSampahOrganik->bounds(this));
  const bool inNonOrganik = tempatSampahNonOrganik && box.intersects(tempatSampahNonOrganik->bounds(this));
  const bool wet = item->blockType == BASAH, dry = item->blockType == KERING;

  eng::Figure* bin = nullptr;
  std::int32_t points = 0;
  bool right = false;
  if (inOrganik && wet) {
    bin = tempatSampahOrganik, points = kScoreBasah, right = true;
  } else if (inNonOrganik && dry) {
    bin = tempatSampahNonOrganik, points = kScoreKering, right = true;
  } else if (inOrganik && dry) {
    bin = tempatSampahOrganik, points = kScoreSalah;
  } else if (inNonOrganik && wet) {
    bin = tempatSampahNonOrganik, points = kScoreSalah;
  } else {
    return false;
  }

  // Out of the list before it is destroyed, so no dead pointer stays there. The item must not be
  // read after this.
  std::erase(imageList, item);
  destroyChild(item);
  TweenScore(points);
  lookup::play(right ? "BerhasilSFX" : "SalahSFX");
  // Plays until the next tick, which sets both bins back to idle.
  bin->play(right ? kRight : kWrong);
  GenerateBlocks();
  return true;
}

void State_MiniGame_DropBox::onTick() {
  time -= 1;
  convertToMinutes();
  if (timerTeks) timerTeks->setText(std::to_string(minutes) + ":" + std::to_string(second));
  if (scoreTeks) scoreTeks->setText(std::to_string(score));
  if (tempatSampahOrganik) tempatSampahOrganik->play(kIdle);
  if (tempatSampahNonOrganik) tempatSampahNonOrganik->play(kIdle);
  if (time > 0) return;

  ended_ = true;
  timer->stop();
  // The listener is removed as well as the timer stopped, so the ending runs once.
  timer->removeTickListener(tickListener_);
  tickListener_ = 0;
  GameData::SaveScore(static_cast<std::int32_t>(GameData::GAME_DROPBOX), score);
  GameData::SaveProgress(GameData::STATE_DROPBOX);
  // Touches are cut off before the report opens, so none of them moves an item beneath it.
  leaveStage();
  createReport();
  showReport();
  destroy2();
}

void State_MiniGame_DropBox::destroy2() {
  if (eng::Stage* s = stage()) {
    s->setStageSize(static_cast<float>(GameData::CURSTAGEWIDTH), static_cast<float>(GameData::CURSTAGEHEIGHT));
  }
  stopFrames();
  // The items stay where they are, motionless under the report.
  imageList.clear();
  holders_.clear();
}

// Uses the stage remembered in DrawContent, the one the listener was added to. The end of the game
// and destroy() both come here; the cleared id makes the second call harmless.
void State_MiniGame_DropBox::leaveStage() {
  if (stage_ && stageTouch_) stage_->removeEventListener(stageTouch_);
  stageTouch_ = 0;
  stage_ = nullptr;
}

void State_MiniGame_DropBox::stopFrames() {
  if (enterFrame_) removeEventListener(enterFrame_);
  enterFrame_ = 0;
}

void State_MiniGame_DropBox::releaseBins() {
  for (eng::Figure** bin : {&tempatSampahOrganik, &tempatSampahNonOrganik}) {
    if (*bin) eng::AnimationClock::shared().remove(*bin);
    *bin = nullptr;
  }
}

void State_MiniGame_DropBox::destroy() {
  // Left before the end (restart or exit): the stage must not keep calling a dead screen.
  leaveStage();
  stopFrames();
  // The bins leave the clock before the base class tears the screen down, while the figures still
  // exist.
  releaseBins();
  imageList.clear();
  factory_.clear();
  BaseState::destroy();
}

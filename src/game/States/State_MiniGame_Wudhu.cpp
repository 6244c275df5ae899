#include "States/State_MiniGame_Wudhu.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "Data/GameData.h"
#include "Main.h"
#include "Resources/resources_2.h"
#include "engine/assets/texture_atlas.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/display/movie_clip.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/text/text_field.h"
#include "utility/AssetLookup.h"
#include "utility/Util.h"

namespace {
int dyn(double v, int axis) { return Util::GetDynamicValue(nullptr, v, axis); }

// The step animation of step n (1 to 6) at index n - 1.
constexpr const char* kSteps[State_MiniGame_Wudhu::jum] = {"CuciTangan",  "kumur2",      "UsapWajah",
                                                           "BasuhTangan", "BasuhRambut", "BasuhKakiKanan"};
constexpr const char* kFigure = "Orang Wudhu";
constexpr int kFeedbackFps = 30;
constexpr std::int32_t kClock = 60;
constexpr std::int32_t kRight = 1000;
constexpr std::int32_t kWrong = -500;
constexpr double kSlide = 0.5;
constexpr double kFade = 0.5;
// The follow-ups come on the third tick after an acceptance, the end five ticks after that.
constexpr double kFollowUp = 3;
constexpr double kEndAfterFollowUp = 5;
}  // namespace

State_MiniGame_Wudhu::State_MiniGame_Wudhu(Main& main) {
  mainClass = &main;
  prevState = Main::STATE_MASJID;
  restartState = Main::STATE_WUDHU;
}

State_MiniGame_Wudhu::~State_MiniGame_Wudhu() { releaseFigure(); }

void State_MiniGame_Wudhu::initBackground() {
  background = add(lookup::image("BG_wudhu", "background"));
  BaseState::initBackground();
}

void State_MiniGame_Wudhu::initialize() {
  BaseState::initialize();
  LoadContent();
  Init();
  DrawContent();
  initLoading();
  hideLoading();
}

void State_MiniGame_Wudhu::LoadContent() {
  const std::shared_ptr<eng::TextureAtlas> atlas = resources_2::getWudhuAtlas1();
  auto clip = [&](const char* prefix, const char* name) {
    std::vector<eng::Texture> frames;
    if (atlas) frames = atlas->getTextures(prefix);
    if (frames.empty()) eng::logMissing("frames", std::string(prefix) + "...", " in atlas \"WudhuTexture1\"");
    auto c = std::make_unique<eng::MovieClip>(std::move(frames), kFeedbackFps);
    c->name = name;
    return c;
  };
  bnrOwned_ = clip("benar000", "bnrAnim");
  bnrAnim = bnrOwned_.get();
  salahOwned_ = clip("salah000", "salahAnim");
  salahAnim = salahOwned_.get();
  targetOwned_ = lookup::image("Cek", "targetBgImage");
  targetBgImage = targetOwned_.get();

  // The figure's description and atlas belong to this build of the screen.
  ownSkeleton_ = resources_2::parseSkeleton(skeletonXMLData);
  factory_.addSkeleton(ownSkeleton_);
  ownAtlas_ = resources_2::buildAtlas("State_MiniGame_Wudhu", wudhuTexture, wudhuXMLData);
  factory_.addAtlas(ownAtlas_);
  if (std::unique_ptr<eng::Figure> f = factory_.buildFigure(kFigure)) {
    f->name = "orangWudhu";
    f->setWidth(f->width() * 0.78125f);
    f->setHeight(f->height() * 0.8f);
    orangWudhu = add(std::move(f));
    // The engine moves every figure on the shared clock each frame.
    eng::AnimationClock::shared().add(orangWudhu);
    orangWudhu->play(kSteps[0]);
    orangWudhu->stop();
  }
  CheckStageSize();
}

void State_MiniGame_Wudhu::CheckStageSize() {
  if (orangWudhu) {
    orangWudhu->setWidth(static_cast<float>(dyn(orangWudhu->width() * 0.78125, 1)));
    orangWudhu->setHeight(static_cast<float>(dyn(orangWudhu->height() * 0.8, 2)));
  }
  targetBgImage->setWidth(static_cast<float>(dyn(targetBgImage->width(), 1)));
  targetBgImage->setHeight(static_cast<float>(dyn(targetBgImage->height(), 2)));
  cardWidth_ = static_cast<float>(dyn(imageWidth, 1) * 0.78125);
  cardHeight_ = static_cast<float>(dyn(imageHeight, 2) * 0.8);
  for (eng::MovieClip* c : {bnrAnim, salahAnim}) {
    c->setWidth(static_cast<float>(dyn(c->width(), 1)));
    c->setHeight(static_cast<float>(dyn(c->height(), 2)));
  }
}

void State_MiniGame_Wudhu::Init() {
  const float w = static_cast<float>(GameData::CURSTAGEWIDTH), h = static_cast<float>(GameData::CURSTAGEHEIGHT);
  if (orangWudhu) orangWudhu->setPosition(w / 10, h / 6);
  targetBgImage->setPosition(w * 6 / 10 + 50, h / 6);
  const float fx = w / 2 - bnrAnim->width() / 2, fy = h / 2 - static_cast<float>(dyn(50, 2));
  bnrAnim->setPosition(fx, fy);
  salahAnim->setPosition(fx, fy);
  tickListener_ = timer->addTickListener([this] { onTick(); });
  counter = 0;
  time = kClock;
  adaYangBenar = false;
  // Both run all the time, unseen, so a fade shows them mid-loop.
  for (eng::MovieClip* c : {bnrAnim, salahAnim}) {
    c->setAlpha(0);
    juggler().add(&c->driver());
  }
  touchListener_ =
      addEventListener(eng::events::kTouch, [this](eng::Event& e) { btnHandler(static_cast<eng::TouchEvent&>(e)); });
  createHUD("teks3");
}

void State_MiniGame_Wudhu::DrawContent() {
  add(std::move(targetOwned_));
  resetGame();
  add(std::move(bnrOwned_));
  add(std::move(salahOwned_));
  showPetunjuk();
}

void State_MiniGame_Wudhu::resetGame() {
  const std::shared_ptr<eng::TextureAtlas> atlas = resources_2::getWudhuAtlas1();
  rowY_ = dyn(355.2, 2);
  const int x0 = dyn(29.7, 1);
  imageList.clear();
  for (int id = 0; id < jum; ++id) {
    const std::string frame = "Wudhu_" + std::to_string(id + 1);
    eng::Texture tex = atlas ? atlas->getTexture(frame) : eng::Texture{};
    if (!atlas) eng::logMissing("frame", frame, " in atlas \"WudhuTexture1\"");
    auto piece = std::make_unique<PuzzlePiece>(id, std::make_unique<eng::Image>(tex), x0, rowY_);
    piece->setWidth(cardWidth_);
    piece->setHeight(cardHeight_);
    imageList.push_back(add(std::move(piece)));
  }
  randomize(imageList);
  originPosArray.clear();
  double x = x0;
  for (int i = 0; i < jum; ++i) {
    const int px = static_cast<int>(std::trunc(x));
    originPosArray.push_back(px);
    PuzzlePiece* p = imageList[static_cast<std::size_t>(i)];
    p->name = "imageList[" + std::to_string(i) + "]";
    p->posXOrigin = px;
    p->posYOrigin = rowY_;
    p->setPosition(static_cast<float>(px), static_cast<float>(rowY_));
    x = px + static_cast<double>(cardWidth_) + dyn(24, 1);
  }
}

void State_MiniGame_Wudhu::randomize(std::vector<PuzzlePiece*>& list) {
  // A merge sort asks a bounded number of questions, so a comparison that answers at random
  // cannot keep it from ending or lose an entry.
  auto cmp = [](const PuzzlePiece*, const PuzzlePiece*) { return eng::Random::shared().uniform() < 0.5 ? -1 : 1; };
  std::vector<PuzzlePiece*> scratch(list.size());
  for (std::size_t width = 1; width < list.size(); width *= 2) {
    for (std::size_t lo = 0; lo < list.size(); lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, list.size()), hi = std::min(lo + 2 * width, list.size());
      std::size_t a = lo, b = mid, out = lo;
      while (a < mid && b < hi) scratch[out++] = cmp(list[a], list[b]) <= 0 ? list[a++] : list[b++];
      while (a < mid) scratch[out++] = list[a++];
      while (b < hi) scratch[out++] = list[b++];
    }
    list.swap(scratch);
  }
}

bool State_MiniGame_Wudhu::onTarget(const PuzzlePiece* card) const {
  return targetBgImage && card->bounds(this).intersects(targetBgImage->bounds(this));
}

void State_MiniGame_Wudhu::sendHome(PuzzlePiece* card, bool slide) {
  const float hx = static_cast<float>(card->posXOrigin), hy = static_cast<float>(card->posYOrigin);
  if (!slide) {
    card->setPosition(hx, hy);
    return;
  }
  juggler().tween(card, kSlide).to(eng::Prop::X, hx).to(eng::Prop::Y, hy);
}

void State_MiniGame_Wudhu::btnHandler(eng::TouchEvent& e) {
  try {
    if (e.touches().empty()) return;
    // The handler listens on the screen, so every touch it hears is one of ours, also one whose
    // target has gone since it began.
    const eng::Touch* t = &e.touches().front();
    const eng::TouchPhase phase = t->phase;
    const float fx = t->globalX, fy = t->globalY;
    eng::DisplayObject* began = t->target.get();
    // The list may be re-dealt while we walk it: stay on a copy.
    const std::vector<PuzzlePiece*> cardsNow = imageList;
    PuzzlePiece* carried = nullptr;
    if (began) {
      for (PuzzlePiece* card : cardsNow) {
        if (began->isInside(card)) carried = card;
      }
    }

    // A card picked up again stops its slide and follows the finger at once.
    if (phase == eng::TouchPhase::Began && carried) {
      juggler().removeTweens(carried);
      holders_.hold(t->id, carried);
    }
    // Drag, and acceptance the moment the next step touches the target.
    if (phase != eng::TouchPhase::Ended && carried) {
      try {
        if (phase == eng::TouchPhase::Moved) carried->setPosition(fx - carried->width() / 2, fy - carried->height() / 2);
        if ((phase == eng::TouchPhase::Began || phase == eng::TouchPhase::Moved) && onTarget(carried) &&
            !carried->status && carried->id == counter) {
          carried->status = true;
          pending_.push_back(carried);
          adaYangBenar = true;
          pBenar = carried;
          ++counter;
          endTime = time - kFollowUp;
        }
      } catch (const std::exception&) {
        // One card's trouble must not stop the game.
      }
    }
    if (phase != eng::TouchPhase::Ended) return;
    holders_.release(t->id);

    lookup::play("PasangSFX");
    // Only the card this finger carried is judged: an accepted one is paid for now.
    if (carried && std::ranges::find(pending_, carried) != pending_.end() && !holders_.held(carried, t->id)) {
      std::erase(pending_, carried);
      if (carried->parent() == this) offBoard_.push_back(removeChild(carried));
      adaYangBenar = !pending_.empty();
      pBenar = adaYangBenar ? pending_.back() : nullptr;
      switchAnimation();
      showFeedback(bnrAnim);
      Shuffle();
      lookup::play("BenarSFX");
      TweenScore(kRight);
      return;
    }
    for (PuzzlePiece* card : cardsNow) {
      try {
        // Accepted cards are off the row; cards other fingers hold stay with them.
        if (card->status || holders_.held(card, t->id)) continue;
        if (card == carried && onTarget(card)) {
          sendHome(card, false);
          showFeedback(salahAnim);
          haltFigure();
          lookup::play("SalahSFX");
          TweenScore(kWrong);
        } else {
          sendHome(card, true);
        }
      } catch (const std::exception&) {
        // As above: drop it and go on with the next card.
      }
    }
  } catch (const std::exception&) {
    // A touch handler never lets an error out.
  }
}

void State_MiniGame_Wudhu::Shuffle() {
  randomize(imageList);
  for (std::size_t i = 0; i < imageList.size() && i < originPosArray.size(); ++i) {
    PuzzlePiece* p = imageList[i];
    p->name = "imageList[" + std::to_string(i) + "]";
    p->posXOrigin = originPosArray[i];
    p->posYOrigin = rowY_;
    // A card in a finger goes to its new home when that finger lets go.
    if (holders_.held(p)) continue;
    juggler().tween(p, kSlide).to(eng::Prop::X, static_cast<float>(p->posXOrigin));
  }
}

void State_MiniGame_Wudhu::switchAnimation() {
  if (!orangWudhu || counter < 1 || counter > jum) return;
  orangWudhu->play(kSteps[counter - 1]);
}

void State_MiniGame_Wudhu::haltFigure() {
  if (!orangWudhu) return;
  orangWudhu->play(kSteps[counter >= 1 && counter <= jum ? counter - 1 : 0]);
  orangWudhu->stop();
}

void State_MiniGame_Wudhu::showFeedback(eng::MovieClip* clip) {
  if (!clip) return;
  // A new feedback takes over from one still fading.
  juggler().removeTweens(clip);
  juggler().tween(clip, kFade).to(eng::Prop::Alpha, 1);
  juggler().tween(clip, kFade).delay(kFade).to(eng::Prop::Alpha, 0);
}

void State_MiniGame_Wudhu::onTick() {
  if (ended_) return;
  time -= 1;
  if (counter < jum) {
    convertToMinutes();
    if (timerTeks) timerTeks->setText(std::to_string(minutes) + ":" + std::to_string(second));
  }
  if (orangWudhu && time == endTime) {
    if (counter == 2) orangWudhu->play("kumur3");
    if (counter == jum) orangWudhu->play("BasuhKakiKiri");
  }
  if ((counter >= jum && time <= endTime - kEndAfterFollowUp) || time <= 0) {
    timer->stop();
    if (tickListener_) timer->removeTickListener(tickListener_);
    tickListener_ = 0;
    CheckScore();
  }
}

void State_MiniGame_Wudhu::CheckScore() {
  if (ended_) return;
  ended_ = true;
  GameData::SaveScore(static_cast<std::int32_t>(GameData::GAME_WUDHU), score);
  GameData::SaveProgress(GameData::STATE_WUDHU);
  if (touchListener_) removeEventListener(touchListener_);
  touchListener_ = 0;
  timer->removeTickListeners();
  tickListener_ = 0;
  createReport();
  showReport();
  destroy2();
}

void State_MiniGame_Wudhu::destroy2() {
  // The figure stops where it stands: off the clock the engine advances.
  if (orangWudhu) {
    eng::AnimationClock::shared().remove(orangWudhu);
    orangWudhu->stop();
  }
  if (touchListener_) removeEventListener(touchListener_);
  touchListener_ = 0;
  if (targetBgImage && targetBgImage->parent() == this) destroyChild(targetBgImage);
  targetBgImage = nullptr;
  targetOwned_.reset();
  resetPuzzle();
  originPosArray.clear();
  for (eng::MovieClip** c : {&bnrAnim, &salahAnim}) {
    if (*c && (*c)->parent() == this) destroyChild(*c);
    *c = nullptr;
  }
  bnrOwned_.reset();
  salahOwned_.reset();
}

void State_MiniGame_Wudhu::resetPuzzle() {
  for (PuzzlePiece* p : imageList) {
    if (p->parent() == this) destroyChild(p);
  }
  imageList.clear();
  offBoard_.clear();
  pending_.clear();
  holders_.clear();
  pBenar = nullptr;
  adaYangBenar = false;
}

void State_MiniGame_Wudhu::releaseFigure() {
  if (!orangWudhu) return;
  eng::AnimationClock::shared().remove(orangWudhu);
  if (orangWudhu->parent() == this) destroyChild(orangWudhu);
  orangWudhu = nullptr;
}

void State_MiniGame_Wudhu::destroy() {
  // The figure leaves the shared clock with the screen.
  releaseFigure();
  resetPuzzle();
  factory_.clear();
  ownAtlas_.reset();
  ownSkeleton_.reset();
  BaseState::destroy();
}

#include "States/State_Clean_Street.h"

#include "Data/GameData.h"
#include "Main.h"
#include "Resources/resources_2.h"
#include "engine/assets/texture_atlas.h"
#include "engine/core/random.h"
#include "engine/display/stage.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/text/text_field.h"
#include "utility/AssetLookup.h"

namespace {
constexpr float kCollectorScale = 1.25f;
constexpr double kReaction = 0.3;  // seconds a collector shows a reaction, and its fade-in
constexpr double kReturn = 0.25;   // seconds an object takes back to the row
constexpr double kSlide = 0.5;     // seconds the row takes to move on one place
constexpr int kScoreRight = 100;
constexpr int kScoreWrong = 50;
}  // namespace

State_Clean_Street::State_Clean_Street(Main& main) {
  mainClass = &main;
  prevState = Main::STATE_MAINMAP;
  restartState = Main::STATE_CLEANSTREET;
}

State_Clean_Street::~State_Clean_Street() { releaseFigures(); }

float State_Clean_Street::stageW() {
  const eng::Stage* st = stage();
  return st ? st->stageWidth() : static_cast<float>(GameData::SCREEN_WIDTH);
}

float State_Clean_Street::stageH() {
  const eng::Stage* st = stage();
  return st ? st->stageHeight() : static_cast<float>(GameData::SCREEN_HEIGHT);
}

void State_Clean_Street::initBackground() {
  background = add(lookup::image("bg_membuangBatu", "background"));
  BaseState::initBackground();
}

void State_Clean_Street::initialize() {
  BaseState::initialize();
  LoadContent();
  init();
  createHUD("teks7");
  DrawContent();
  initLoading();
  hideLoading();
}

std::unique_ptr<eng::Image> State_Clean_Street::getImage(int kind) const {
  if (kind < 0 || kind >= static_cast<int>(kindFrames.size())) kind = 0;
  auto img = std::make_unique<eng::Image>(lookup::frame("AtlasStreet", kindFrames[static_cast<std::size_t>(kind)]));
  // The name is the only record of the kind.
  img->name = kind < 3 ? BESI : BUAH;
  return img;
}

std::unique_ptr<eng::Image> State_Clean_Street::randomObject() const {
  return getImage(static_cast<int>(eng::Random::shared().uniform() * 6));
}

void State_Clean_Street::LoadContent() {
  besiZone_ = std::make_unique<eng::Image>(lookup::frame("AtlasStreet", "MembuangBatu_ranjau"));
  buahZone_ = std::make_unique<eng::Image>(lookup::frame("AtlasStreet", "MembuangBatu_ranjau"));
  besiCollector = besiZone_.get();
  buahCollector = buahZone_.get();

  skeleton_ = resources_2::parseSkeleton(SkeletonXMLData);
  factory_.addSkeleton(skeleton_);
  atlas_ = resources_2::buildAtlas("State_Clean_Street", textureImage, XMLData);
  factory_.addAtlas(atlas_);
  auto build = [this](const char* figure, const char* field, eng::Figure*& ref) {
    std::unique_ptr<eng::Figure> f = factory_.buildFigure(figure);
    if (!f) return f;
    f->name = field;
    f->setScale(kCollectorScale);
    f->play("idle");
    ref = f.get();
    eng::AnimationClock::shared().add(ref);
    return f;
  };
  besiOwned_ = build("BESI_Animasi", "besi", besi);
  buahOwned_ = build("BUAH_Animasi", "buah", buah);
  // The engine advances the shared animation clock every frame, so the collectors move without
  // a frame handler of our own.
}

void State_Clean_Street::init() {
  const float w = stageW(), h = stageH();
  sampahYPos = 220;
  for (std::size_t i = 0; i < sampahXPos.size(); ++i) sampahXPos[i] = w * (static_cast<float>(i) - 1) / 6;
  for (std::size_t i = 0; i < sampahXPos.size(); ++i) {
    auto obj = randomObject();
    obj->setPosition(sampahXPos[i], sampahYPos);
    sampahOnStreet.push_back(obj.get());
    rowOwned_.push_back(std::move(obj));
  }
  touchListener_ =
      addEventListener(eng::events::kTouch, [this](eng::Event& e) { btnHandler(static_cast<eng::TouchEvent&>(e)); });
  tickListener_ = timer->addTickListener([this] { onTick(); });
  time = 60;

  besiCollector->setPosition(w * 8 / 12, h / 8);
  buahCollector->setPosition(w * 8 / 12, h * 7 / 9);
  besiCollector->name = BESI;
  buahCollector->name = BUAH;
  if (besi) besi->setPosition(w * 10 / 14, h * 2 / 11);
  if (buah) buah->setPosition(w * 10 / 14, h * 11 / 14);
}

void State_Clean_Street::DrawContent() {
  if (besiOwned_) add(std::move(besiOwned_));
  if (buahOwned_) add(std::move(buahOwned_));
  for (auto& obj : rowOwned_) add(std::move(obj));
  rowOwned_.clear();
  showPetunjuk();
}

// ---- touches --------------------------------------------------------------------------------

void State_Clean_Street::btnHandler(eng::TouchEvent& e) {
  // A fault in one touch is dropped with it; the game goes on.
  try {
    for (const eng::Touch& t : e.touches()) handleTouch(t);
  } catch (...) {
  }
}

void State_Clean_Street::handleTouch(const eng::Touch& t) {
  if (sampahOnStreet.empty()) return;
  eng::Image* o = sampahOnStreet.back();
  const eng::DisplayObject* target = t.target.get();
  const bool carries = target && target->isInside(o);
  if (t.phase == eng::TouchPhase::Began) {
    if (!carries) return;
    // Picked up on its way back: the finger takes it from the return at once.
    if (eng::Tween* back = returning_.get()) juggler().remove(back);
    returning_ = {};
    holders_.insert(t.id);
    return;
  }
  if (t.phase == eng::TouchPhase::Moved) {
    if (carries) o->setY(t.globalY - o->height() / 2);
    return;
  }
  if (t.phase != eng::TouchPhase::Ended) return;
  holders_.erase(t.id);
  // Another finger still holding it judges it when it lifts; one on its way back has been judged.
  if (!holders_.empty() || (!carries && returning())) return;

  // Wherever the touch began or ended, the rightmost object is judged where it lies.
  const eng::Rect r = o->bounds(this);
  auto over = [&r](const eng::Image* zone) {
    return zone && r.intersects(eng::Rect{zone->x(), zone->y(), zone->width(), zone->height()});
  };
  const std::string kind = o->name;
  auto right = [this](eng::Figure* collector) {
    swapImage();
    lookup::play("BenarSFX");
    score += kScoreRight;
    react(collector, "animate");
  };
  auto wrong = [this, o](eng::Figure* collector) {
    lookup::play("SalahSFX");
    score -= kScoreWrong;
    if (score < 0) score = 0;
    react(collector, "Wrong");
    moveBack(o);
  };
  if (over(besiCollector) && kind == BESI) {
    right(besi);
  } else if (over(buahCollector) && kind == BUAH) {
    right(buah);
  } else if (over(buahCollector) && kind == BESI) {
    wrong(buah);
  } else if (over(besiCollector) && kind == BUAH) {
    wrong(besi);
  } else {
    moveBack(o);
  }
}

void State_Clean_Street::swapImage() {
  eng::Image* leaving = sampahOnStreet.back();
  returning_ = {};
  holders_.clear();
  sampahOnStreet.pop_back();
  destroyChild(leaving);
  auto fresh = randomObject();
  fresh->setPosition(sampahXPos[0], sampahYPos);
  sampahOnStreet.insert(sampahOnStreet.begin(), fresh.get());
  // A slide still running goes on from where it stands; the newer tween wins and ends on the entry.
  for (std::size_t i = 0; i < sampahOnStreet.size(); ++i) {
    juggler().tween(sampahOnStreet[i], kSlide).to(eng::Prop::X, sampahXPos[i]);
  }
  add(std::move(fresh));
}

bool State_Clean_Street::returning() const {
  const eng::Tween* back = returning_.get();
  return back && !back->finished();
}

void State_Clean_Street::moveBack(eng::Image* obj) {
  // An object in its place has nowhere to go: a return tween would only fight the next drag.
  if (obj->y() == sampahYPos) return;
  if (eng::Tween* old = returning_.get()) juggler().remove(old);
  returning_ = &juggler().tween(obj, kReturn).to(eng::Prop::Y, sampahYPos);
}

void State_Clean_Street::react(eng::Figure* collector, const char* animation) {
  if (!collector) return;
  collector->play(animation, kReaction, 0, -1);
  // A timed callback bound to the collector: it dies with it.
  juggler().tween(collector, kReaction).onComplete([this, collector] { setIdle(collector); });
}

void State_Clean_Street::setIdle(eng::Figure* collector) { collector->play("idle"); }

// ---- clock and end ----------------------------------------------------------------------------

void State_Clean_Street::onTick() {
  time -= 1;
  convertToMinutes();
  if (timerTeks) timerTeks->setText(std::to_string(minutes) + ":" + std::to_string(second));
  if (scoreTeks) scoreTeks->setText(std::to_string(score));
  if (time <= 0) report();
}

void State_Clean_Street::report() {
  ended_ = true;
  timer->stop();
  timer->removeTickListener(tickListener_);
  tickListener_ = 0;
  GameData::SaveScore(static_cast<std::int32_t>(GameData::GAME_CLEANSTREET), score);
  GameData::SaveProgress(GameData::STATE_CLEANSTREET);
  // Nothing under the report may change the score it shows.
  if (touchListener_) removeEventListener(touchListener_);
  touchListener_ = 0;
  createReport();
  showReport();
}

// ---- teardown ---------------------------------------------------------------------------------

void State_Clean_Street::releaseFigures() {
  for (eng::Figure** f : {&besi, &buah}) {
    if (!*f) continue;
    eng::AnimationClock::shared().remove(*f);
    *f = nullptr;
  }
  besiOwned_.reset();
  buahOwned_.reset();
}

void State_Clean_Street::destroy() {
  releaseFigures();
  factory_.clear();
  atlas_.reset();
  skeleton_.reset();
  BaseState::destroy();
}

/*
 * Runs a timed catching round: each frame the first five pictures of a shuffled pool fall and are
 * tested against the catcher, who steps towards the finger that steers. Three inputs meet in
 * shared state: touches set targetPos and isHeroMove, the frame update moves everything and
 * changes the score, and the one-second tick counts down, rewrites the texts and ends the round.
 * Frame motion and new steering both stop while the timer is stopped or once ended_ is set.
 * Building must go in order: pictures and catcher are loaded, then placed, then handed to the
 * display list.
 */
#include "States/State_Catch_Fruit.h"

#include <algorithm>
#include <utility>

#include "Data/GameData.h"
#include "Main.h"
#include "Resources/resources.h"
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
// The pool in the order it is built: twelve pieces of rubbish, then five fruits.
constexpr const char* kPoolKeys[State_Catch_Fruit::kPoolSize] = {
    "Sampah_Apel",   "Sampah_aqua",   "Sampah_daun",         "Sampah_gelas",  "Sampah_ikan",    "Sampah_kaleng",
    "Sampah_kertas", "Sampah_kertasLembar", "Sampah_pisang", "Sampah_tanaman", "Sampah_telur", "Sampah_tulang",
    "buah_anggur",   "buah_apel",     "buah_jeruk",          "buah_pisang",   "buah_semangka"};

constexpr const char* kHeroFigure = "AnimasiMenangkapBuah";
constexpr const char* kStand = "menangkapBuah";
constexpr const char* kWalk = "gerak";
constexpr float kWaveTop = 30;         // y of a wave's start points
constexpr float kCaughtY = -500;       // where a caught object is lifted to
constexpr float kHeroLift = 1.1f;      // the catcher stands 1.1 of its height above the bottom

// The kind is the key up to its underscore.
std::string kindOf(const std::string& key) { return key.substr(0, key.find('_')); }
}  // namespace

State_Catch_Fruit::State_Catch_Fruit(Main& main) {
  mainClass = &main;
  prevState = Main::STATE_MAINMAP;
  restartState = Main::STATE_CATCHFRUIT;
}

State_Catch_Fruit::~State_Catch_Fruit() { releaseHero(); }

// Falls back to the fixed screen size while the screen is not on a stage, so layout code can call
// it at any time.
float State_Catch_Fruit::stageWidth() {
  eng::Stage* s = stage();
  return s ? s->stageWidth() : static_cast<float>(GameData::SCREEN_WIDTH);
}

float State_Catch_Fruit::stageHeight() {
  eng::Stage* s = stage();
  return s ? s->stageHeight() : static_cast<float>(GameData::SCREEN_HEIGHT);
}

// The order matters: init() places the catcher and deals the first wave, so LoadContent() must
// have filled the pool, and it uses timer without a null check. DrawContent() then moves the
// loaded objects out of their temporary owners.
void State_Catch_Fruit::initialize() {
  BaseState::initialize();
  LoadContent();
  init();
  createHUD("teks4");
  DrawContent();
  initLoading();
  hideLoading();
}

void State_Catch_Fruit::initBackground() {
  const float layoutW = static_cast<float>(GameData::CURSTAGEWIDTH);
  const float layoutH = static_cast<float>(GameData::CURSTAGEHEIGHT);
  auto bg = lookup::image("MenangkapBuah_BG", "background");
  bg->setWidth(layoutW);
  bg->setHeight(layoutH);
  background = add(std::move(bg));
  BaseState::initBackground();

  // Listens on the whole screen, not on the catcher, so a touch beside him steers too.
  addEventListener(eng::events::kTouch, [this](eng::Event& e) { btnHandler(static_cast<eng::TouchEvent&>(e)); });

  auto fg = lookup::image("MenangkapBuah_FG", "MenangkapBuah_FG");
  fg->setWidth(layoutW);
  fg->setHeight(layoutH);
  add(std::move(fg));

  // A fresh texture of the compiled-in strip for every build of the screen.
  auto ground = std::make_unique<eng::Image>(resources::texture("bottomGround"));
  ground->name = "bottomGround";
  ground->setPosition(0, stageHeight() - ground->height());
  add(std::move(ground));
}

// _cardCollection holds plain pointers that get shuffled, while poolOwned_ keeps the objects alive
// until DrawContent() hands them over. Both are emptied first so that a rebuild does not double
// the pool.
void State_Catch_Fruit::LoadContent() {
  _cardCollection.clear();
  poolOwned_.clear();
  for (const char* key : kPoolKeys) {
    auto img = std::make_unique<eng::Image>(lookup::frame("AtlasFruit", key));
    img->name = kindOf(key);
    _cardCollection.push_back(img.get());
    poolOwned_.push_back(std::move(img));
  }

  // The catcher's description and atlas belong to this build of the screen.
  skeleton_ = resources_2::parseSkeleton(SkeletonXMLData);
  atlas_ = resources_2::buildAtlas("State_Catch_Fruit", textureImage, XMLData);
  factory_.addSkeleton(skeleton_);
  factory_.addAtlas(atlas_);
  heroOwned_ = factory_.buildFigure(kHeroFigure);
  if (heroOwned_) {
    heroOwned_->name = "_hero";
    heroFigure = heroOwned_.get();
    _hero = heroOwned_->display();
    eng::AnimationClock::shared().add(heroFigure);
    heroFigure->play(kStand);
  }
  // The engine advances the shared figure clock every frame, so the catcher needs no frame
  // handler of its own here.
}

void State_Catch_Fruit::init() {
  if (_hero) {
    _hero->setPosition(stageWidth() / 2 - _hero->width() / 2, stageHeight() - kHeroLift * _hero->height());
    // From here on x is the catcher's middle, and mirroring turns him about it.
    const float half = _hero->localBounds().width / 2;
    _hero->setPivotX(half);
  }
  tickListener_ = timer->addTickListener([this] { onTick(); });
  time = 60;
  setFruitPosition();
}

// Each shuffled pointer is matched to its owner by address. Owners already moved from are null and
// match nothing, so every picture is added once. The catcher goes in after all of them.
void State_Catch_Fruit::DrawContent() {
  // In the pool's current order, transparent until the clock first runs.
  for (eng::Image* card : _cardCollection) {
    for (auto& owned : poolOwned_) {
      if (owned.get() != card) continue;
      card->setAlpha(0);
      add(std::move(owned));
      break;
    }
  }
  poolOwned_.clear();
  if (heroOwned_) add(std::move(heroOwned_));
  showPetunjuk();
}

void State_Catch_Fruit::shuffleCard() {
  const int n = static_cast<int>(_cardCollection.size());
  for (int i = 0; i < n; ++i) {
    // Relies on uniform() staying below 1. With 17 pictures a draw of 0.5 gives index 8; a draw of
    // 1 would give 17, past the end.
    const int j = static_cast<int>(eng::Random::shared().uniform() * n);
    std::swap(_cardCollection[static_cast<std::size_t>(i)], _cardCollection[static_cast<std::size_t>(j)]);
  }
}

void State_Catch_Fruit::setFruitPosition() {
  FRUIT_SPEED = BASE_SPEED;
  shuffleCard();
  // Hides the whole pool first, because pictures of the previous wave may now sit beyond the first
  // five, where update() no longer moves them.
  for (eng::Image* card : _cardCollection) {
    card->setVisible(false);
    card->setPosition(-card->width(), -card->height());
  }
  _cardPos.resize(kWaveSize);
  const float w = stageWidth();
  for (int i = 0; i < kWaveSize && i < static_cast<int>(_cardCollection.size()); ++i) {
    eng::Image* card = _cardCollection[static_cast<std::size_t>(i)];
    card->setPivotX(card->localBounds().width / 2);
    // Start points are sevenths of the width: on a stage 700 wide they are 100, 200, 300, 400 and
    // 500. With the pivot set above, these are the pictures' middles.
    _cardPos[static_cast<std::size_t>(i)] = {w * static_cast<float>(i + 1) / 7.0f, kWaveTop};
    card->setPosition(_cardPos[static_cast<std::size_t>(i)].x, _cardPos[static_cast<std::size_t>(i)].y);
    card->setVisible(true);
  }
}

void State_Catch_Fruit::update(double /*passedSeconds*/) {
  if (!timer || !timer->running() || ended_) {
    if (heroFigure) heroFigure->stop();
    return;
  }
  if (heroFigure) heroFigure->resume();

  const float floor = stageHeight();
  for (int i = 0; i < kWaveSize && i < static_cast<int>(_cardCollection.size()); ++i) {
    eng::Image* card = _cardCollection[static_cast<std::size_t>(i)];
    card->setAlpha(1);
    // With a floor at 600 and a picture 100 high, the fall from 30 at 5 a frame reaches 500 after
    // 94 moves; the next frame starts a new wave.
    if (card->y() < floor - card->height()) {
      card->setY(card->y() + static_cast<float>(FRUIT_SPEED));
      FRUIT_SPEED += VELOCITY;
    } else {
      // The wave is over the moment one of it touches the bottom; carry on with the new one.
      setFruitPosition();
      // The shuffle has put another picture at this index, so the pointer is fetched again. New
      // pictures at lower indexes wait for the next frame.
      card = _cardCollection[static_cast<std::size_t>(i)];
    }
    if (_hero && _hero->bounds(this).intersects(card->bounds(this))) {
      if (card->name == BUAH) {
        lookup::play("BenarSFX");
        score += SCORE_BENAR;
      } else if (card->name == SAMPAH) {
        lookup::play("SalahSFX");
        score -= SCORE_SALAH;
        if (score < 0) score = 0;
      }
      // Lifting it out of the catcher's reach keeps one catch from scoring again on the next
      // frame. It stays in the wave and goes on falling from there.
      card->setY(kCaughtY);
    }
  }

  if (!isHeroMove || !_hero) return;
  const float x = _hero->x();
  if (x > targetPos.x) {
    // A target nearer than one step is taken directly, or he would swing back and forth around it.
    // From 110 with the target at 100, a step would reach 95, so x becomes 100.
    if (x - HERO_SPEED < targetPos.x) {
      _hero->setX(targetPos.x);
    } else {
      moveHero(LEFT);
      _hero->setScaleX(-1);
    }
  } else if (x < targetPos.x) {
    if (x + HERO_SPEED > targetPos.x) {
      _hero->setX(targetPos.x);
    } else {
      moveHero(RIGHT);
      _hero->setScaleX(1);
    }
  }
}

// A step is taken only if his middle stays more than half his width from the edge, otherwise he
// stays put. With a layout 960 wide and a catcher 200 wide, a right step from 850 would reach 865,
// beyond 860, and is dropped. The caller makes sure _hero is set.
void State_Catch_Fruit::moveHero(bool direction) {
  const float h = _hero->width() / 2;
  const float x = _hero->x();
  if (direction == LEFT) {
    if (x - HERO_SPEED > h) _hero->setX(x - HERO_SPEED);
  } else {
    if (x + HERO_SPEED < static_cast<float>(GameData::CURSTAGEWIDTH) - h) _hero->setX(x + HERO_SPEED);
  }
}

void State_Catch_Fruit::btnHandler(eng::TouchEvent& e) {
  for (const eng::Touch& t : e.touches()) {
    // A lifted finger never steers again, whenever it lifts.
    const bool lifted = t.phase == eng::TouchPhase::Ended;
    // Done before the clock test below, so a finger lifted while the timer is stopped does not
    // stay in the list.
    if (lifted) std::erase_if(fingers_, [&t](const Finger& f) { return f.id == t.id; });
    if (!timer || !timer->running() || ended_) continue;
    const eng::Point at = t.location(this);
    if (t.phase == eng::TouchPhase::Began) {
      std::erase_if(fingers_, [&t](const Finger& f) { return f.id == t.id; });
      fingers_.push_back({t.id, at});
      isHeroMove = true;
      targetPos = at;
      if (heroFigure) heroFigure->play(kWalk);
    } else if (t.phase == eng::TouchPhase::Moved) {
      // The newest finger down steers; an older one only keeps its place for when it is the last.
      auto f = std::ranges::find_if(fingers_, [&t](const Finger& g) { return g.id == t.id; });
      if (f != fingers_.end()) f->at = at;
      if (fingers_.empty() || fingers_.back().id == t.id) targetPos = at;
    } else if (lifted) {
      if (fingers_.empty()) {
        isHeroMove = false;
        if (heroFigure) heroFigure->play(kStand);
      } else {
        // The next newest finger takes over from its last known point, without having to move
        // first.
        targetPos = fingers_.back().at;
      }
    }
  }
}

// The first tick shows 0:59 and the sixtieth brings time to 0 and ends the round. Seconds are not
// padded, so five left reads 0:5. Points scored between ticks appear in the text here.
void State_Catch_Fruit::onTick() {
  time -= 1;
  convertToMinutes();
  if (timerTeks) timerTeks->setText(std::to_string(minutes) + ":" + std::to_string(second));
  if (scoreTeks) scoreTeks->setText(std::to_string(score));
  if (time <= 0) report();
}

void State_Catch_Fruit::report() {
  // Set first, so that update() and btnHandler() ignore the round from here on, whatever the timer
  // does.
  ended_ = true;
  timer->stop();
  timer->removeTickListener(tickListener_);
  tickListener_ = 0;
  GameData::SaveScore(static_cast<std::int32_t>(GameData::GAME_CATCHFRUIT), score);
  GameData::SaveProgress(GameData::STATE_CATCHFRUIT);
  createReport();
  showReport();
}

// The shared clock outlives this screen, so the figure must leave it before being destroyed.
// heroOwned_ still holds the figure only if DrawContent() never ran. A second call, from the
// destructor after destroy(), finds null pointers and does nothing.
void State_Catch_Fruit::releaseHero() {
  if (heroFigure) eng::AnimationClock::shared().remove(heroFigure);
  heroFigure = nullptr;
  _hero = nullptr;
  heroOwned_.reset();
}

void State_Catch_Fruit::destroy() {
  // Must come before the base's destroy(), while heroFigure still points to a living figure.
  releaseHero();
  factory_.clear();
  atlas_.reset();
  skeleton_.reset();
  BaseState::destroy();
}

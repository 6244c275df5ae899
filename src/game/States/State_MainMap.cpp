/*
 * Shows the map and turns a touch on one of its places into a change of screen, if
 * GameData::currentProgress has reached that place's gate. The same progress value picks which
 * place glows. Figures are built in LoadContent, placed in init, then added and started in Draw,
 * so these three run in that order; a figure that could not be built stays null and is passed
 * over. A frame listener drives the river, and its texture offset also sets the brightness of the
 * glow.
 */
#include "States/State_MainMap.h"

#include <cmath>

#include "Data/GameData.h"
#include "Main.h"
#include "Resources/resources_2.h"
#include "Rivers/River.h"
#include "engine/assets/texture_atlas.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "engine/skeleton/skeleton_data.h"
#include "utility/AssetLookup.h"
#include "utility/Figures.h"
#include "utility/Util.h"

namespace {
// The river's course in design coordinates: position and control point of each node. The last
// node's control point bends nothing, so it keeps the default of `add`.
struct RiverNode {
  // A node with hasControl false leaves cx and cy unread.
  double x, y, cx, cy;
  bool hasControl;
};
constexpr RiverNode kRiverNodes[] = {
    {259, -44, 341, 60, true},   {383.5, 116.8, 413, 246, true}, {387, 282, 400, 500, true},
    {555, 437, 756, 451, true},  {801, 491, 0, 0, false},
};

// The lava drifts downstream by this many texture widths a second (times `speed`).
constexpr double kFlowPerSecond = 0.05;
// The glow pulses with the lava's offset: alpha = sin(offset * 30) * 0.15 + 0.2.
constexpr double kGlowPulse = 30;
// The swing is smaller than the mean, so alpha stays between 0.05 and 0.35: the glow never goes
// out fully and never turns negative. One pulse takes an offset of 2 pi / 30, about 0.21, which is
// roughly 4.2 s at speed 1.
constexpr double kGlowSwing = 0.15;
constexpr double kGlowMean = 0.2;

// Where each figure's origin (the top-left corner of its art) stands on the map, clear of the
// river's channel and the paths.
constexpr float kToviraX = 30, kToviraY = 75;
constexpr float kKebunX = 440, kKebunY = 30;
constexpr float kRumahX = 455, kRumahY = 215;
constexpr float kMasjidX = 615, kMasjidY = 60;
constexpr float kBatuX = 120, kBatuY = 280;
constexpr float kEndingX = 12, kEndingY = 400;
constexpr float kEndingScale = 0.8f;

// Equality, not "at least": a place glows during its one stage and rests both before and after it.
const char* restOrGlow(std::int32_t glowStage, const char* glow, const char* idle) {
  return GameData::currentProgress == glowStage ? glow : idle;
}

double dyn(double v, int axis) { return Util::GetDynamicValue(nullptr, v, axis); }
}  // namespace

State_MainMap::State_MainMap(Main& main) {
  mainClass = &main;
  GameData::SaveLastState(Main::STATE_MAINMAP);
  // Stopping everything has to come first, or it would silence the music started on the next line.
  lookup::stopAll();
  lookup::play("NonPlayableStateBGM");
}

// Covers a screen deleted without destroy(). After destroy() the figure pointers are already null.
State_MainMap::~State_MainMap() { releaseFigures(); }

// init uses river and riverGlow without a null check, so initBackground must have made them by
// then. The leaderboard button comes after Draw, once the figures are on the screen.
void State_MainMap::initialize() {
  BaseState::initialize();
  LoadContent();
  init();
  Draw();
  showLeaderBoardBtn();
  initLoading();
  hideLoading();
}

// One curve serves both bands, which keeps the glow exactly on the lava. The nodes are converted
// to screen values here, before init hands the curve over.
void State_MainMap::initBackground() {
  for (const RiverNode& n : kRiverNodes) {
    if (n.hasControl) {
      riverCurve.add(dyn(n.x, 1), dyn(n.y, 2), dyn(n.cx, 1), dyn(n.cy, 2));
    } else {
      riverCurve.add(dyn(n.x, 1), dyn(n.y, 2));
    }
  }
  auto lava = std::make_unique<River>();
  lava->name = "river";
  auto glow = std::make_unique<River>();
  glow->name = "riverGlow";
  // Under the map picture: the river shows only through its clear channel.
  river = add(std::move(lava));
  riverGlow = add(std::move(glow));
  background = add(lookup::image("MainMap_BG", "background"));
  BaseState::initBackground();
}

std::unique_ptr<eng::Figure> State_MainMap::makeFigure(const char* figure, const char* field, eng::Figure*& ref,
                                                       eng::DisplayObject*& clip) {
  // The map joins its figures to the clock once it knows what each one plays.
  std::unique_ptr<eng::Figure> f = factory_.buildFigure(figure);
  // On failure ref and clip keep their null defaults, which the later steps test for.
  if (!f) return nullptr;
  f->name = field;
  ref = f.get();
  clip = f->display();
  return f;
}

void State_MainMap::LoadContent() {
  // The id is kept so that destroy() can take off this one listener.
  frameListener_ = addEventListener(eng::events::kEnterFrame, [this](eng::Event& e) { enterFrame(e.passedTime); });

  // Called for their effect, as the results are dropped; they come before the resources_2 data is
  // handed to the factory.
  resources_2::GetSkeletonEndingAtlas();
  resources_2::GetTextureEnding();
  resources_2::GetMainMapSkeleton();
  resources_2::GetMainMapTexture();
  factory_.addSkeleton(resources_2::skeletonDataEnding);
  factory_.addAtlas(resources_2::textureAtlasEnding);
  factory_.addSkeleton(resources_2::mainMapskeletonData);
  factory_.addAtlas(resources_2::mainMaptextureAtlas);

  // The factory needs both skeletons and both atlases before it builds the first figure.
  endingOwned_ = makeFigure("TombolEnding", "endingButtonClip", endingButton, endingButtonClip);
  rumahOwned_ = makeFigure("Rumah_Animasi", "rumahPendaruClip", rumahPendaru, rumahPendaruClip);
  masjidOwned_ = makeFigure("Masjid_Animasi", "masjidClip", masjid, masjidClip);
  kebunOwned_ = makeFigure("Kebun_Animasi", "kebunClip", kebun, kebunClip);
  toviraOwned_ = makeFigure("RumahTovira_Animasi", "rumahToviraClip", rumahTovira, rumahToviraClip);
  batuOwned_ = makeFigure("Batu_Animasi", "batuClip", batu, batuClip);
}

void State_MainMap::init() {
  river->setCurve(riverCurve);
  river->setTexture(lookup::picture("LavaTiled"));
  riverGlow->setCurve(riverCurve);
  riverGlow->setTexture(lookup::picture("GlowTiled"));
  riverGlow->setBlendMode(eng::BlendMode::Add);
  // Dark until the first enterFrame sets the real brightness.
  riverGlow->setAlpha(0);

  lookup::play("RiverSFX");

  if (endingButtonClip) {
    endingButtonClip->setScale(kEndingScale);
    endingButtonClip->setPosition(kEndingX, kEndingY);
  }
  if (rumahToviraClip) rumahToviraClip->setPosition(kToviraX, kToviraY);
  if (kebunClip) kebunClip->setPosition(kKebunX, kKebunY);
  if (rumahPendaruClip) rumahPendaruClip->setPosition(kRumahX, kRumahY);
  if (masjidClip) masjidClip->setPosition(kMasjidX, kMasjidY);
  if (batuClip) batuClip->setPosition(kBatuX, kBatuY);

  // Each clip gets its own listener, so currentTarget in touchHandler is the clip itself. The
  // ending button gets its listener in Draw.
  auto listen = [this](eng::DisplayObject* clip) {
    if (!clip) return;
    clip->addEventListener(eng::events::kTouch,
                           [this](eng::Event& e) { touchHandler(static_cast<eng::TouchEvent&>(e)); });
  };
  for (eng::DisplayObject* clip : {rumahToviraClip, rumahPendaruClip, masjidClip, kebunClip, batuClip}) listen(clip);
}

void State_MainMap::Draw() {
  // Ownership passes to the screen here and the owning members become empty; the raw figure and
  // clip pointers remain valid.
  for (std::unique_ptr<eng::Figure>* f : {&endingOwned_, &masjidOwned_, &kebunOwned_, &rumahOwned_, &toviraOwned_, &batuOwned_}) {
    if (*f) add(std::move(*f));
  }

  struct Start {
    eng::Figure* figure;
    const char* animation;
  };
  // With progress at STATE_SHOLAT the garden plays "kebunBersinar", while the mosque, whose stage
  // is past, goes back to "masjidIdle". Pendaru's house has no glowing case.
  for (const Start& s :
       {Start{endingButton, "TombolEnding"}, Start{rumahPendaru, "rumahIdle"},
        Start{masjid, restOrGlow(GameData::STATE_PINTU, "masjidBersinar", "masjidIdle")},
        Start{kebun, restOrGlow(GameData::STATE_SHOLAT, "kebunBersinar", "kebunIdle")},
        Start{rumahTovira, restOrGlow(GameData::STATE_CATCHFRUIT, "rumahToviraBersinar", "rumahToviraIdle")},
        Start{batu, restOrGlow(GameData::STATE_MATHRANDOMOPERATION, "batuBersinar", "batuIdle")}}) {
    if (!s.figure) continue;
    eng::AnimationClock::shared().add(s.figure);
    s.figure->play(s.animation);
  }

  if (endingButtonClip) {
    endingButtonClip->addEventListener(eng::events::kTouch,
                                       [this](eng::Event& e) { touchHandler(static_cast<eng::TouchEvent&>(e)); });
    // Hidden, it takes no touch.
    endingButtonClip->setVisible(GameData::currentProgress >= GameData::STATE_CLEANSTREET);
  }
}

void State_MainMap::touchHandler(eng::TouchEvent& e) {
  const eng::Touch* t = e.getTouch(e.currentTarget(), eng::TouchPhase::Began);
  if (!t) return;
  // The touched object may be a part inside a figure, which is why the table below is searched
  // with isInside and not by comparing pointers.
  eng::DisplayObject* touched = t->target.get();
  if (!touched) return;

  struct Place {
    eng::DisplayObject* clip;
    std::int32_t gate;
    const char* target;
  };
  // The gates match the stages used in Draw: a place opens at the stage in which it glows and
  // stays open later. Gate 0 leaves Pendaru's house open from the start.
  const Place places[] = {
      {rumahToviraClip, GameData::STATE_CATCHFRUIT, Main::STATE_RUMAHTOVIRA},
      {rumahPendaruClip, 0, Main::STATE_KAMAR},
      {masjidClip, GameData::STATE_PINTU, Main::STATE_MASJID},
      {kebunClip, GameData::STATE_SHOLAT, Main::STATE_CATCHFRUIT},
      {batuClip, GameData::STATE_MATHRANDOMOPERATION, Main::STATE_CLEANSTREET},
      {endingButtonClip, GameData::STATE_CLEANSTREET, Main::STATE_HADITS},
  };
  for (const Place& p : places) {
    if (!p.clip || !touched->isInside(p.clip)) continue;
    if (GameData::currentProgress < p.gate) continue;  // closed: no sound, no message
    // The ending goes on in silence; the other places end only the river's sound and leave the
    // music playing.
    if (p.clip == endingButtonClip) {
      lookup::stopAll();
    } else {
      lookup::stop("RiverSFX");
    }
    // The figures and the river stay up, flowing under the shade, until the next screen.
    showLoading(p.target);
    return;
  }
}

// At 60 frames a second and speed 1 the offset grows by about 0.0008 a frame. The pulse is
// computed from the offset, so a higher speed quickens both the drift and the pulse.
void State_MainMap::enterFrame(double passedSeconds) {
  if (!river || !riverGlow) return;
  river->setTextureOffset(river->textureOffset() + passedSeconds * kFlowPerSecond * speed);
  // The glow's own pattern stands still; only its brightness pulses.
  riverGlow->setAlpha(static_cast<float>(std::sin(river->textureOffset() * kGlowPulse) * kGlowSwing + kGlowMean));
}

// Handles figures on the screen as well as figures built but not yet added. Release comes before
// the resets, because before Draw the raw pointers refer to the same objects as the owning members
// and would dangle.
void State_MainMap::releaseFigures() {
  for (eng::Figure** f : {&endingButton, &rumahPendaru, &masjid, &kebun, &rumahTovira, &batu}) figures::release(*this, *f);
  endingOwned_.reset();
  rumahOwned_.reset();
  masjidOwned_.reset();
  kebunOwned_.reset();
  toviraOwned_.reset();
  batuOwned_.reset();
  endingButtonClip = rumahPendaruClip = masjidClip = kebunClip = rumahToviraClip = batuClip = nullptr;
}

void State_MainMap::destroy() {
  releaseFigures();
  // The listener goes before the river bands do, and the id returns to 0 so that a second call
  // skips this step.
  if (frameListener_) {
    removeEventListener(frameListener_);
    frameListener_ = 0;
  }
  // Released drawables free their buffers and stop rebuilding on a new context.
  for (River** r : {&river, &riverGlow}) {
    if (!*r) continue;
    (*r)->release();
    // Only a band that is still a child of this screen is destroyed through it.
    if ((*r)->parent() == this) destroyChild(*r);
    *r = nullptr;
  }
  // Cleared after the figures it built are gone.
  factory_.clear();
  BaseState::destroy();
}

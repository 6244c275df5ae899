/*
 * Checks the mosque screen: which of its two places glows and grows at a stage, where the places
 * and the back button lead, what is drawn over what, and when the screen records itself in the
 * save. Most tests call fakeFigures before the screen is made, since it takes its figures from
 * resources_2 while it is built; one keeps the shipped figures. open leaves the screen in masjid_,
 * which contentUp reads. A probe subclass looks inside the build order, and a last fixture taps
 * the objects on their real pixels.
 */
#include <gtest/gtest.h>

#include "States/State_Masjid.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "engine/skeleton/skeleton_data.h"
#include "game_fixture.h"

namespace {

// Stand-ins for the mosque's description, at natural sizes unlike the fixed ones the screen gives
// them, so only a real resize lands on 257 x 184 and 336 x 312.
constexpr const char* kFigures = R"(<skeletons version="1">
  <skeleton name="TempatWudhuAnimasi">
    <bone name="root"/><bone name="body" parent="root" frame="t_wudhu"/>
    <animation name="tempatWudhuIdle" duration="1" loop="0"/>
    <animation name="tempatWudhuBersinar" duration="1" loop="0"/>
  </skeleton>
  <skeleton name="TempatSholatAnimasi">
    <bone name="root"/><bone name="body" parent="root" frame="t_sholat"/>
    <animation name="tempatSholatIdle" duration="1" loop="0"/>
    <animation name="tempatSholatBersinar" duration="1" loop="0"/>
  </skeleton>
</skeletons>)";

class MasjidTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startOnFakeArt());
    GameData::assets->addTexture("bg_masjid", solid(80, 48));
    GameData::assets->addTexture("Tombol_kembaliMasjid", solid(170, 56));
  }
  // Has to run before the screen is built. The region names must equal the frame names in
  // kFigures, and the two regions lie side by side, 200 + 300 = 500 wide. Width and height need
  // different factors, 257 / 200 = 1.285 against 184 / 100 = 1.84, so a uniform scale could not
  // pass the size checks.
  void fakeFigures() {
    resources_2::masjidSkeletonData = eng::SkeletonData::load(kFigures, "masjid test figures");
    auto atlas = std::make_shared<eng::TextureAtlas>(solid(500, 240), "masjid test atlas");
    atlas->addRegion("t_wudhu", {0, 0, 200, 100});
    atlas->addRegion("t_sholat", {200, 0, 300, 240});
    resources_2::masjidTextureAtlas = atlas;
  }

  // A mosque at the given stage, shown and past its opening shade when `settled`.
  State_Masjid* open(int stage, bool settled = true) {
    GameData::clearData();
    GameData::SaveProgress(stage);
    game_->changeState(Main::STATE_MASJID);
    frames(1);
    masjid_ = dynamic_cast<State_Masjid*>(game_->state());
    if (settled) seconds(1.1);
    return masjid_;
  }
  // Leaving through a place or the back button sets these pointers to null, so this tells whether
  // the screen has been left that way. open must have filled masjid_ first.
  bool contentUp() const { return masjid_->btnWudhuClip && masjid_->btnShalatClip && masjid_->btnBack; }

  State_Masjid* masjid_ = nullptr;
};

// The glowing place grows by 5 percent in width and 10 percent in height: at stage 3 the taps go
// from 257 x 184 to 269.85 x 202.4, at stage 4 the prayer hall from 336 x 312 to 352.8 x 343.2. At
// 2, 5 and 9 neither grows.
TEST_F(MasjidTest, TheNextPlaceGlowsEnlargedAboutItsOrigin) {
  fakeFigures();
  struct Case {
    int stage;
    const char *wudhu, *shalat;
    float wudhuW, wudhuH, shalatW, shalatH;
  };
  for (const Case& c : {Case{2, "tempatWudhuIdle", "tempatSholatIdle", 257, 184, 336, 312},
                        Case{3, "tempatWudhuBersinar", "tempatSholatIdle", 269.85f, 202.4f, 336, 312},
                        Case{4, "tempatWudhuIdle", "tempatSholatBersinar", 257, 184, 352.8f, 343.2f},
                        Case{5, "tempatWudhuIdle", "tempatSholatIdle", 257, 184, 336, 312},
                        Case{9, "tempatWudhuIdle", "tempatSholatIdle", 257, 184, 336, 312}}) {
    SCOPED_TRACE(c.stage);
    State_Masjid* m = open(c.stage, false);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(contentUp());
    EXPECT_EQ(m->btnWudhu->currentAnimation(), c.wudhu);
    EXPECT_EQ(m->btnShalat->currentAnimation(), c.shalat);
    EXPECT_NEAR(m->btnWudhuClip->width(), c.wudhuW, 1e-3);
    EXPECT_NEAR(m->btnWudhuClip->height(), c.wudhuH, 1e-3);
    EXPECT_NEAR(m->btnShalatClip->width(), c.shalatW, 1e-3);
    EXPECT_NEAR(m->btnShalatClip->height(), c.shalatH, 1e-3);

    // The origin stays put whichever place is enlarged: prayer hall upper left, taps right.
    const eng::Rect w = m->btnWudhuClip->bounds(nullptr), s = m->btnShalatClip->bounds(nullptr);
    EXPECT_FLOAT_EQ(w.x, 510);
    EXPECT_FLOAT_EQ(w.y, 160);
    EXPECT_FLOAT_EQ(s.x, 60);
    EXPECT_FLOAT_EQ(s.y, 60);
    const eng::Rect b = m->btnBack->bounds(nullptr);
    EXPECT_FLOAT_EQ(b.x, 25);
    EXPECT_FLOAT_EQ(b.y + b.height, 480) << "the back button stands on the bottom edge";
  }
}

TEST_F(MasjidTest, TheShippedPlacesTakeTheirFixedSizes) {
  // The real description: the glow's halo must not throw the sizes off.
  for (int stage : {3, 4}) {
    SCOPED_TRACE(stage);
    State_Masjid* m = open(stage, false);
    ASSERT_TRUE(contentUp());
    // k picks the enlarged place, so one set of formulas serves both stages: at 3 the taps get 257
    // * 1.05 and the hall 336 * 1, at 4 it is the other way round.
    const float k = stage == 3 ? 1 : 0;
    EXPECT_NEAR(m->btnWudhuClip->width(), 257 * (1 + 0.05f * k), 1e-2);
    EXPECT_NEAR(m->btnWudhuClip->height(), 184 * (1 + 0.1f * k), 1e-2);
    EXPECT_NEAR(m->btnShalatClip->width(), 336 * (1 + 0.05f * (1 - k)), 1e-2);
    EXPECT_NEAR(m->btnShalatClip->height(), 312 * (1 + 0.1f * (1 - k)), 1e-2);
  }
}

TEST_F(MasjidTest, DrawingOrderAndTheShadeOverAll) {
  fakeFigures();
  State_Masjid* m = open(3, false);
  ASSERT_TRUE(contentUp());
  std::vector<eng::DisplayObject*> order = {m->background,     m->btnWudhuClip,        m->btnShalatClip, m->btnBack,
                                            m->btnLeaderboard, m->Tombol_KeluarKeMenu, m->LoadShade};
  ASSERT_EQ(m->numChildren(), static_cast<int>(order.size()));
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(m->childAt(static_cast<int>(i)), order[i]) << i;
  EXPECT_EQ(m->btnBack->name, "btnBack");
  EXPECT_EQ(m->btnWudhuClip->name, "btnWudhuClip");
  EXPECT_EQ(m->btnShalatClip->name, "btnShalatClip");
  EXPECT_TRUE(m->LoadShade->visible());
  EXPECT_FLOAT_EQ(m->LoadShade->alpha(), 1);
  // The two places are animated figures and sit on the shared clock; the back button is not
  // counted there.
  EXPECT_EQ(eng::AnimationClock::shared().size(), 2u);
}

// The prayer hall is tried on both sides of its gate, closed at 3 and open at 4. The taps are open
// at 2 already, one stage before they glow, and the back button leads to the map at 2, 3 and 9
// alike.
TEST_F(MasjidTest, EachObjectOpensFromItsStage) {
  fakeFigures();
  enum Obj { Wudhu, Shalat, Back };
  struct Case {
    int stage;
    Obj object;
    const char* target;  // empty: closed
  };
  for (const Case& c : {Case{2, Wudhu, Main::STATE_WUDHU}, Case{2, Shalat, ""}, Case{3, Wudhu, Main::STATE_WUDHU},
                        Case{3, Shalat, ""}, Case{4, Wudhu, Main::STATE_WUDHU}, Case{4, Shalat, Main::STATE_SHOLAT},
                        Case{7, Wudhu, Main::STATE_WUDHU}, Case{7, Shalat, Main::STATE_SHOLAT},
                        Case{2, Back, Main::STATE_MAINMAP}, Case{3, Back, Main::STATE_MAINMAP},
                        Case{9, Back, Main::STATE_MAINMAP}}) {
    SCOPED_TRACE(std::to_string(c.stage) + " " + std::to_string(c.object));
    State_Masjid* m = open(c.stage);
    ASSERT_TRUE(contentUp());
    const eng::DisplayObject* obj = c.object == Wudhu ? m->btnWudhuClip : c.object == Shalat ? m->btnShalatClip
                                                                                               : m->btnBack;
    // Whatever sounded while the screen opened is discarded here, so that both checks after the
    // tap speak of the tap alone.
    played();
    sounds_->clear();
    // obj must not be used after this tap: when the object is open, the screen takes its places
    // down at once.
    tapOn(obj);
    const bool open = *c.target != '\0';
    EXPECT_TRUE(played().empty()) << "objects play no sound";
    EXPECT_TRUE(sounds_->calls().empty()) << "and stop none";
    EXPECT_EQ(contentUp(), !open);
    EXPECT_EQ(m->LoadShade->visible(), open);
    if (open) {
      // contentUp turns false as soon as one pointer is null, so the three are checked one by one.
      // Seven children less these three leave the 4 expected below.
      EXPECT_EQ(m->btnWudhuClip, nullptr);
      EXPECT_EQ(m->btnShalatClip, nullptr);
      EXPECT_EQ(m->btnBack, nullptr);
      EXPECT_EQ(eng::AnimationClock::shared().size(), 0u) << "the places leave the shared clock";
      EXPECT_EQ(m->numChildren(), 4) << "background, the two buttons and the shade stay";
    }
    seconds(1.4);
    EXPECT_EQ(game_->lastRequest(), Main::STATE_MASJID) << "the shade takes 1.5 s";
    seconds(0.2);
    EXPECT_EQ(game_->lastRequest(), open ? c.target : Main::STATE_MASJID);
    EXPECT_EQ(GameData::currentProgress, c.stage) << "the mosque saves no stage";
  }
}

TEST_F(MasjidTest, TouchesOnTheBackgroundOrUnderTheShadeDoNothing) {
  fakeFigures();
  State_Masjid* m = open(4, false);
  seconds(0.5);
  tapOn(m->btnShalatClip);
  EXPECT_TRUE(contentUp()) << "the opening shade takes the touch";
  seconds(0.6);
  ASSERT_FALSE(m->LoadShade->visible());

  ASSERT_EQ(game_->stage().hitTest({450, 60}), m->background) << "a bare spot of the mosque";
  tap(450, 60);
  EXPECT_TRUE(contentUp());
  EXPECT_FALSE(m->LoadShade->visible());

  // The rectangle is read now because btnBack is null after the next tap. The second tap lands
  // where the button stood and must not replace the destination already chosen.
  const eng::Rect back = m->btnBack->bounds(nullptr);
  tapOn(m->btnShalatClip);
  tap(back.x + back.width / 2, back.y + back.height / 2);  // a second tap while leaving
  seconds(1.6);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_SHOLAT);
}

// Notes what the save store holds when the background is built, that is inside the base's step.
class ProbeMasjid : public State_Masjid {
 public:
  using State_Masjid::State_Masjid;
  std::string lastStateAtBackground;
  // Starts as true, the failing value, so the test cannot pass if initBackground is never called.
  // The empty string above works the same way, as it differs from the state expected there.
  bool placesBuiltAtBackground = true;

 protected:
  void initBackground() override {
    lastStateAtBackground = GameData::lastState;
    placesBuiltAtBackground = btnWudhu != nullptr || btnShalat != nullptr;
    State_Masjid::initBackground();
  }
};

// Three moments are compared: after construction and at the start of initBackground the save still
// names the map, and after the first frame it names the mosque. The main map is saved beforehand
// so that the old value is known, and the flush count is read after that save.
TEST_F(MasjidTest, RecordsItselfRightAfterTheBaseStepNotWhenConstructed) {
  fakeFigures();
  GameData::clearData();
  GameData::SaveProgress(3);
  GameData::SaveLastState(Main::STATE_MAINMAP);
  const int flushes = GameData::toviraSave->flushCount();
  auto probe = std::make_unique<ProbeMasjid>(*game_);
  ProbeMasjid* p = probe.get();
  EXPECT_EQ(GameData::lastState, Main::STATE_MAINMAP) << "not in the constructor";
  // setState puts in this very object, where changeState would build a plain State_Masjid.
  // Ownership moves to the game, so p is kept for reading the notes afterwards.
  game_->setState(std::move(probe));
  frames(1);
  ASSERT_EQ(game_->state(), p);
  EXPECT_EQ(p->lastStateAtBackground, Main::STATE_MAINMAP) << "not before the base's step";
  EXPECT_FALSE(p->placesBuiltAtBackground);
  EXPECT_EQ(GameData::lastState, Main::STATE_MASJID);
  EXPECT_EQ(GameData::toviraSave->getString("lastState"), Main::STATE_MASJID);
  EXPECT_EQ(GameData::toviraSave->flushCount(), flushes + 1);
}

TEST_F(MasjidTest, BaseButtonsLeaveWithThePlacesUpAndTheScreenReleasesThem) {
  fakeFigures();
  State_Masjid* m = open(5);
  tapOn(m->btnLeaderboard);
  EXPECT_TRUE(contentUp()) << "the base's buttons do not unload";
  seconds(1.6);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_LEADERBOARD);
  ASSERT_EQ(game_->currentStateId(), Main::STATE_LEADERBOARD);
  EXPECT_EQ(eng::AnimationClock::shared().size(), 0u) << "released with the screen";

  game_->changeState(Main::STATE_MASJID);
  frames(1);
  seconds(1.1);
  // The first mosque was released when the leaderboard came up, so m has to be fetched again.
  // masjid_ still points to the old screen, which is why contentUp is not used from here on and
  // the pointer is checked through m.
  m = dynamic_cast<State_Masjid*>(game_->state());
  ASSERT_NE(m, nullptr);
  tapOn(m->Tombol_KeluarKeMenu);
  EXPECT_NE(m->btnWudhuClip, nullptr);
  seconds(1.6);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_MENU);
}

// No frame runs after changeState, so these two calls come from making the screen. The lower bound
// protects the indexing, and the last check makes sure that nothing else was called.
TEST_F(MasjidTest, StopsEverySoundAndStartsTheWorldMusic) {
  fakeFigures();
  GameData::clearData();
  sounds_->clear();
  game_->changeState(Main::STATE_MASJID);
  const auto& c = sounds_->calls();
  ASSERT_GE(c.size(), 2u);
  EXPECT_EQ(c[0].kind, eng::SoundCallKind::StopAll);
  EXPECT_EQ(c[1].kind, eng::SoundCallKind::Play);
  EXPECT_EQ(c[1].name, "NonPlayableStateBGM");
  EXPECT_EQ(c.size(), 2u);
}

// The mosque with the game's own figures and art: each object, tapped at a point on its own
// drawn pixels (the figures take touches only there), opens what it opens.
class MasjidArtTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startAtLogo());
  }
};

TEST_F(MasjidArtTest, EachObjectOpensFromItsOwnPixels) {
  // Each row holds a name for messages, a getter and the expected target. Getters are passed
  // instead of pointers because no mosque screen exists yet when the table is made; they are given
  // the screen once it does.
  expectEachOpensFromItsOwnPixels<State_Masjid>(Main::STATE_MASJID, {
      {"btnWudhuClip", [](const State_Masjid& s) -> const eng::DisplayObject* { return s.btnWudhuClip; },
       Main::STATE_WUDHU},
      {"btnShalatClip", [](const State_Masjid& s) -> const eng::DisplayObject* { return s.btnShalatClip; },
       Main::STATE_SHOLAT},
      {"btnBack", [](const State_Masjid& s) -> const eng::DisplayObject* { return s.btnBack; },
       Main::STATE_MAINMAP},
  });
}

}  // namespace

#include <gtest/gtest.h>

#include "States/State_RumahTovira.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "engine/skeleton/skeleton_data.h"
#include "game_fixture.h"

namespace {

// The frame names must match the regions added to the atlas in SetUp, and the animation names are
// those the tests expect from currentAnimation().
constexpr const char* kFigures = R"(<skeletons version="1">
  <skeleton name="tempatSampah_animasi">
    <bone name="root"/><bone name="body" parent="root" frame="t_sampah"/>
    <animation name="tempatSampahIdle" duration="1" loop="0"/>
    <animation name="tempatSampahBersinar" duration="1" loop="0"/>
  </skeleton>
  <skeleton name="papan_Animasi">
    <bone name="root"/><bone name="body" parent="root" frame="t_papan"/>
    <animation name="papanIdle" duration="1" loop="0"/>
    <animation name="papanBersinar" duration="1" loop="0"/>
  </skeleton>
</skeletons>)";

class RumahToviraTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // A fatal assertion inside a helper only returns from that helper. The macro passes it on, so
    // SetUp stops before it uses assets that were not set up.
    ASSERT_NO_FATAL_FAILURE(startOnFakeArt());
    GameData::assets->addTexture("bg_rumahTovira", solid(80, 48));
    GameData::assets->addTexture("Tombol_kembaliRumahTovira", solid(170, 56));
    // Skeleton data and atlas are shared statics, so they are replaced before any test opens the
    // house and builds its figures from them.
    resources_2::toviraSkeletonData = eng::SkeletonData::load(kFigures, "tovira test figures");
    auto atlas = std::make_shared<eng::TextureAtlas>(solid(460, 220), "tovira test atlas");
    // The two regions lie side by side with a 2-pixel gap: the first ends at x = 178, the second
    // runs from 180 to 458 in an atlas 460 wide.
    atlas->addRegion("t_sampah", {0, 0, 178, 178});
    atlas->addRegion("t_papan", {180, 0, 278, 218});
    resources_2::toviraTextureAtlas = atlas;
  }

  // Starts from cleared data so that nothing carries over from an earlier stage, then saves the
  // wanted one before the switch. The result is null if the game shows some other state.
  State_RumahTovira* open(int stage, bool settled = true) {
    GameData::clearData();
    GameData::SaveProgress(stage);
    game_->changeState(Main::STATE_RUMAHTOVIRA);
    // The switch constructs the new state but does not show it yet; that takes a frame, and only
    // then is state() the house.
    frames(1);
    house_ = dynamic_cast<State_RumahTovira*>(game_->state());
    // The opening shade takes touches at first. After 1.1 seconds it is gone and objects can be
    // tapped.
    if (settled) seconds(1.1);
    return house_;
  }
  // Unloading sets these pointers to null, so they tell whether the objects are still there.
  bool contentUp() const { return house_->tempatSampahClip && house_->papanTulisClip && house_->btnBack; }

  State_RumahTovira* house_ = nullptr;
};

TEST_F(RumahToviraTest, TheBinGlowsAtSixTheBlackboardAtSeven) {
  struct Case {
    int stage;
    const char *sampah, *papan;
  };
  // Stages 5 and 8 sit right beside the two glowing ones and show that each glow belongs to
  // exactly one stage. A comparison with "at least" would fail at 7, 8 or 9.
  for (const Case& c : {Case{0, "tempatSampahIdle", "papanIdle"}, Case{5, "tempatSampahIdle", "papanIdle"},
                        Case{6, "tempatSampahBersinar", "papanIdle"}, Case{7, "tempatSampahIdle", "papanBersinar"},
                        Case{8, "tempatSampahIdle", "papanIdle"}, Case{9, "tempatSampahIdle", "papanIdle"}}) {
    SCOPED_TRACE(c.stage);
    State_RumahTovira* h = open(c.stage, false);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(contentUp());
    EXPECT_EQ(h->tempatSampah->currentAnimation(), c.sampah);
    EXPECT_EQ(h->papanTulis->currentAnimation(), c.papan);
    // Both keep their natural size, glowing or not.
    for (const eng::DisplayObject* f : {h->tempatSampahClip, h->papanTulisClip}) {
      EXPECT_FLOAT_EQ(f->scaleX(), 1);
      EXPECT_FLOAT_EQ(f->scaleY(), 1);
    }
    // Blackboard on the left in the upper half, bin near the right above mid height, back button
    // in the lower right quarter.
    const eng::Rect p = h->papanTulisClip->bounds(nullptr), s = h->tempatSampahClip->bounds(nullptr),
                    b = h->btnBack->bounds(nullptr);
    EXPECT_LT(p.x, 20);
    EXPECT_LT(p.y + p.height / 2, 240);
    EXPECT_GT(s.x, 400);
    EXPECT_LE(s.x + s.width, 800);
    EXPECT_LT(s.y + s.height / 2, 240);
    EXPECT_GE(b.x, 400);
    EXPECT_GE(b.y, 240);
    EXPECT_LE(b.y + b.height, 480);
  }
}

TEST_F(RumahToviraTest, DrawingOrderAndTheShadeOverAll) {
  // Not waiting for the shade is needed here, as the test wants it still fully opaque over
  // everything.
  State_RumahTovira* h = open(6, false);
  ASSERT_TRUE(contentUp());
  std::vector<eng::DisplayObject*> order = {h->background,     h->papanTulisClip,      h->tempatSampahClip, h->btnBack,
                                            h->btnLeaderboard, h->Tombol_KeluarKeMenu, h->LoadShade};
  // Child 0 is drawn first and the last child on top, so the shade has to be last to cover the
  // buttons as well. The count also rules out extra children.
  ASSERT_EQ(h->numChildren(), static_cast<int>(order.size()));
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(h->childAt(static_cast<int>(i)), order[i]) << i;
  EXPECT_EQ(h->tempatSampahClip->name, "tempatSampahClip");
  EXPECT_EQ(h->papanTulisClip->name, "papanTulisClip");
  EXPECT_EQ(h->btnBack->name, "btnBack");
  EXPECT_TRUE(h->LoadShade->visible());
  EXPECT_FLOAT_EQ(h->LoadShade->alpha(), 1);
  // Each of the two figures joins the shared clock, which moves their animations on.
  EXPECT_EQ(eng::AnimationClock::shared().size(), 2u);
}

TEST_F(RumahToviraTest, EveryObjectIsOpenAtEveryStage) {
  enum Obj { Sampah, Papan, Back };
  struct Case {
    int stage;
    Obj object;
    const char* target;
  };
  // Both objects are tried at the stage where the other one glows, and also at stages where
  // neither does, so the glow is a hint and not a lock.
  for (const Case& c : {Case{6, Sampah, Main::STATE_DROPBOX}, Case{6, Papan, Main::STATE_MATHRANDOMOPERATION},
                        Case{7, Sampah, Main::STATE_DROPBOX}, Case{7, Papan, Main::STATE_MATHRANDOMOPERATION},
                        Case{9, Papan, Main::STATE_MATHRANDOMOPERATION}, Case{0, Sampah, Main::STATE_DROPBOX},
                        Case{6, Back, Main::STATE_MAINMAP}, Case{8, Back, Main::STATE_MAINMAP}}) {
    SCOPED_TRACE(std::to_string(c.stage) + " " + std::to_string(c.object));
    State_RumahTovira* h = open(c.stage);
    ASSERT_TRUE(contentUp());
    // The pointer is taken before the tap, because the tap clears the members it is read from. It
    // must not be used afterwards.
    const eng::DisplayObject* obj = c.object == Sampah ? h->tempatSampahClip : c.object == Papan ? h->papanTulisClip
                                                                                                 : h->btnBack;
    played();
    // Sounds from opening the screen are dropped, so that the check after the tap sees only what
    // the tap caused.
    sounds_->clear();
    tapOn(obj);
    EXPECT_TRUE(sounds_->calls().empty()) << "objects play and stop no sound";
    EXPECT_EQ(h->tempatSampahClip, nullptr);
    EXPECT_EQ(h->papanTulisClip, nullptr);
    EXPECT_EQ(h->btnBack, nullptr);
    EXPECT_EQ(h->tempatSampah, nullptr);
    EXPECT_EQ(h->papanTulis, nullptr);
    EXPECT_EQ(eng::AnimationClock::shared().size(), 0u) << "the figures leave the shared clock";
    // What remains is the background, the two base buttons and the shade at index 3.
    ASSERT_EQ(h->numChildren(), 4) << "the background and the base's buttons stay under the shade";
    EXPECT_EQ(h->childAt(0), h->background);
    EXPECT_TRUE(h->LoadShade->visible());
    EXPECT_EQ(h->childAt(3), h->LoadShade);
    // The first wait ends at 1.4 s, just before the shade has closed, and the second at 1.6 s,
    // just after. Together they pin the moment of the request.
    seconds(1.4);
    EXPECT_EQ(game_->lastRequest(), Main::STATE_RUMAHTOVIRA) << "the shade takes 1.5 s";
    seconds(0.2);
    EXPECT_EQ(game_->lastRequest(), c.target);
    EXPECT_EQ(GameData::currentProgress, c.stage) << "the house saves no stage";
  }
}

TEST_F(RumahToviraTest, TouchesOnTheBackgroundOrUnderTheShadeDoNothing) {
  State_RumahTovira* h = open(7, false);
  seconds(0.5);
  tapOn(h->papanTulisClip);
  EXPECT_TRUE(contentUp()) << "the opening shade takes the touch";
  // Together with the 0.5 s before the first tap this makes 1.1 s, enough for the opening shade to
  // go.
  seconds(0.6);
  ASSERT_FALSE(h->LoadShade->visible());

  // Confirms that the point really hits the background. Otherwise the tap could land on an object
  // and the test would check something else.
  ASSERT_EQ(game_->stage().hitTest({420, 300}), h->background) << "a bare spot of the house";
  tap(420, 300);
  seconds(2);
  EXPECT_TRUE(contentUp());
  EXPECT_FALSE(h->LoadShade->visible());
  EXPECT_EQ(game_->lastRequest(), Main::STATE_RUMAHTOVIRA);

  // The bin's place is read while it still exists, since the tap on the blackboard clears its
  // pointer.
  const eng::Rect bin = h->tempatSampahClip->bounds(nullptr);
  tapOn(h->papanTulisClip);
  // By now the shade lies on top and the bin is unloaded, so the first choice must stand.
  tap(bin.x + bin.width / 2, bin.y + bin.height / 2);  // a second tap while leaving
  seconds(1.6);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_MATHRANDOMOPERATION);
}

TEST_F(RumahToviraTest, RecordsItselfInItsConstructor) {
  GameData::clearData();
  GameData::SaveProgress(6);
  // Another state is stored as the last one first, so the value checked below can only come from
  // the house. The flush count is read after this setup for the same reason.
  GameData::SaveLastState(Main::STATE_MAINMAP);
  const int flushes = GameData::toviraSave->flushCount();
  sounds_->clear();
  game_->changeState(Main::STATE_RUMAHTOVIRA);
  // Constructed, not yet shown.
  EXPECT_NE(game_->currentStateId(), Main::STATE_RUMAHTOVIRA);
  EXPECT_EQ(GameData::lastState, Main::STATE_RUMAHTOVIRA);
  EXPECT_EQ(GameData::toviraSave->getString("lastState"), Main::STATE_RUMAHTOVIRA);
  EXPECT_EQ(GameData::toviraSave->flushCount(), flushes + 1);
  const auto& c = sounds_->calls();
  ASSERT_EQ(c.size(), 2u);
  // The order matters: a stop after the play call would silence the music just started.
  EXPECT_EQ(c[0].kind, eng::SoundCallKind::StopAll);
  EXPECT_EQ(c[1].kind, eng::SoundCallKind::Play);
  EXPECT_EQ(c[1].name, "NonPlayableStateBGM");
}

TEST_F(RumahToviraTest, BaseButtonsLeaveWithTheFiguresUpAndTheScreenReleasesThem) {
  State_RumahTovira* h = open(8);
  tapOn(h->btnLeaderboard);
  // The figures stay in place while the shade closes, so in this case it is the end of the screen
  // that takes them off the shared clock.
  EXPECT_TRUE(contentUp()) << "the base's buttons do not unload";
  seconds(1.6);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_LEADERBOARD);
  ASSERT_EQ(game_->currentStateId(), Main::STATE_LEADERBOARD);
  EXPECT_EQ(eng::AnimationClock::shared().size(), 0u) << "released with the screen";
}

// Tovira's house with the game's own figures and art: each object, tapped at a point on its own
// drawn pixels (the figures take touches only there), opens what it opens.
class RumahToviraArtTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startAtLogo());
  }
};

TEST_F(RumahToviraArtTest, EachObjectOpensFromItsOwnPixels) {
  // Each entry gives the object's name, a function that finds it in a given house, and the state
  // it must open. A function is used because the clips exist only while a house is up, so no
  // pointer could be listed beforehand.
  expectEachOpensFromItsOwnPixels<State_RumahTovira>(Main::STATE_RUMAHTOVIRA, {
      {"tempatSampahClip", [](const State_RumahTovira& s) -> const eng::DisplayObject* { return s.tempatSampahClip; },
       Main::STATE_DROPBOX},
      {"papanTulisClip", [](const State_RumahTovira& s) -> const eng::DisplayObject* { return s.papanTulisClip; },
       Main::STATE_MATHRANDOMOPERATION},
      {"btnBack", [](const State_RumahTovira& s) -> const eng::DisplayObject* { return s.btnBack; },
       Main::STATE_MAINMAP},
  });
}

}  // namespace

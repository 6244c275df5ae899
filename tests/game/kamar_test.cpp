#include <gtest/gtest.h>


#include "States/State_Kamar.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "engine/skeleton/skeleton_data.h"
#include "game_fixture.h"

namespace {

// Stand-ins for the shared bedroom description: each figure one picture standing on its origin.
constexpr const char* kFigures = R"(<skeletons version="1">
  <skeleton name="Pendaru_bajuBiasa">
    <bone name="root"/><bone name="body" parent="root" frame="t_pendaru" pivotX="30" pivotY="150"/>
    <animation name="berdiri" duration="1" loop="0"/>
  </skeleton>
  <skeleton name="Animasi_lemari">
    <bone name="root"/><bone name="body" parent="root" frame="t_lemari" pivotX="50" pivotY="200"/>
    <animation name="lemari_Idle" duration="1" loop="0"/>
    <animation name="lemari_Bersinar" duration="1" loop="0"/>
  </skeleton>
  <skeleton name="Animasi_pintu">
    <bone name="root"/><bone name="body" parent="root" frame="t_pintu" pivotX="40" pivotY="180"/>
    <animation name="pintu_Idle" duration="1" loop="0"/>
    <animation name="pintu_Bersinar" duration="1" loop="0"/>
  </skeleton>
  <skeleton name="Animasi_Kasur">
    <bone name="root"/><bone name="body" parent="root" frame="t_kasur" pivotX="150" pivotY="100"/>
    <animation name="kasur_Idle" duration="1" loop="0"/>
    <animation name="kasur_Bersinar" duration="1" loop="0"/>
  </skeleton>
</skeletons>)";

class KamarTest : public GameFixture {
 protected:
  // The figures and their atlas go into the shared resources here, before a test opens the
  // bedroom. The four regions lie side by side and fill the 540 px picture exactly: 0-100,
  // 100-180, 180-480 and 480-540. Their names must match the frame names in kFigures.
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startOnFakeArt());
    GameData::assets->addTexture("bg_kamar", solid(80, 48));
    resources_2::kamarSkeletonData = eng::SkeletonData::load(kFigures, "kamar test figures");
    auto atlas = std::make_shared<eng::TextureAtlas>(solid(540, 200), "kamar test atlas");
    atlas->addRegion("t_lemari", {0, 0, 100, 200});
    atlas->addRegion("t_pintu", {100, 0, 80, 180});
    atlas->addRegion("t_kasur", {180, 0, 300, 100});
    atlas->addRegion("t_pendaru", {480, 0, 60, 150});
    resources_2::kamarTextureAtlas = atlas;
  }

  // With settled false the room is handed back while its opening shade still covers it, for tests
  // that look at the first moment or touch during the shade.
  State_Kamar* open(int stage, bool settled = true) { return room_ = openBedroom(stage, settled); }
  eng::Point pointOn(const eng::DisplayObject* obj) { return GameFixture::pointOn(obj, room_->LoadShade); }
  void touch(const eng::DisplayObject* obj) {
    const eng::Point p = pointOn(obj);
    tap(p.x, p.y);
  }
  // True only with all four pointers set, so false proves no more than that one is gone. The tap
  // test therefore also counts the children and the clock's entries.
  bool figuresUp() const { return room_->lemariClip && room_->pintuClip && room_->kasurClip && room_->pendaruClip; }

  // Borrowed from the game and replaced by each open(). A screen change releases the old bedroom,
  // so the pointer must not be used after one.
  State_Kamar* room_ = nullptr;
};

TEST_F(KamarTest, TheNextDeedGlowsAndTheWardrobeStandsTallerWhileItGlows) {
  struct Case {
    int stage;
    const char *bed, *wardrobe, *door;
  };
  // Stage 0 lights the bed, 1 the wardrobe and 2 the door. Stages 3 and 9 show that nothing glows
  // once the three deeds are done.
  for (const Case& c :
       {Case{0, "kasur_Bersinar", "lemari_Idle", "pintu_Idle"}, Case{1, "kasur_Idle", "lemari_Bersinar", "pintu_Idle"},
        Case{2, "kasur_Idle", "lemari_Idle", "pintu_Bersinar"}, Case{3, "kasur_Idle", "lemari_Idle", "pintu_Idle"},
        Case{9, "kasur_Idle", "lemari_Idle", "pintu_Idle"}}) {
    SCOPED_TRACE(c.stage);
    State_Kamar* k = open(c.stage, false);
    ASSERT_NE(k, nullptr);
    ASSERT_TRUE(figuresUp());
    EXPECT_EQ(k->kasur->currentAnimation(), c.bed);
    EXPECT_EQ(k->lemari->currentAnimation(), c.wardrobe);
    EXPECT_EQ(k->pintu->currentAnimation(), c.door);
    EXPECT_EQ(k->pendaru->currentAnimation(), "berdiri");

    EXPECT_FLOAT_EQ(k->lemariClip->scaleX(), 1.25f);
    if (c.stage == 1) {
      EXPECT_FLOAT_EQ(k->lemariClip->scaleY(), 1.25f);
    } else {
      EXPECT_NEAR(k->lemariClip->height(), 284, 1e-3);
    }
    EXPECT_FLOAT_EQ(k->pintuClip->scaleX(), 1.25f);
    EXPECT_FLOAT_EQ(k->pintuClip->scaleY(), 1.25f);
    EXPECT_NEAR(k->kasurClip->width(), 383, 1e-3);
    EXPECT_FLOAT_EQ(k->kasurClip->scaleY(), 1.25f);
    EXPECT_FLOAT_EQ(k->pendaruClip->scaleX(), 1);
    EXPECT_FLOAT_EQ(k->pendaruClip->scaleY(), 1);
    // Opening the room records it as the last world screen both in memory and in the store; the
    // leaderboard's back button depends on that record.
    EXPECT_EQ(GameData::lastState, Main::STATE_KAMAR);
    EXPECT_EQ(GameData::toviraSave->getString("lastState"), Main::STATE_KAMAR);
  }
}

TEST_F(KamarTest, DrawingOrderPutsPendaruInFrontAndTheShadeOverAll) {
  State_Kamar* k = open(0, false);
  ASSERT_TRUE(figuresUp());
  std::vector<eng::DisplayObject*> order = {k->background,  k->lemariClip,     k->pintuClip,           k->kasurClip,
                                            k->pendaruClip, k->btnLeaderboard, k->Tombol_KeluarKeMenu, k->LoadShade};
  // The count is checked first so that the loop cannot read past the children and an extra child
  // cannot go unnoticed. Index 0 is the rearmost.
  ASSERT_EQ(k->numChildren(), static_cast<int>(order.size()));
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(k->childAt(static_cast<int>(i)), order[i]) << i;
  EXPECT_TRUE(k->LoadShade->visible());
  EXPECT_FLOAT_EQ(k->LoadShade->alpha(), 1);
}

TEST_F(KamarTest, EachObjectOpensFromItsStage) {
  struct Case {
    int stage;
    const char* object;  // "kasur", "lemari", "pintu"
    const char* target;  // empty: closed
    int stageAfter;
  };
  // The bed opens from stage 0, the wardrobe is closed at 0, and the door is closed at 0 and 1.
  // Only the door at stage 2 moves progress, from 2 to 3; at 3 and 6 the same tap leaves it alone,
  // so going out again never advances the story.
  for (const Case& c : {Case{0, "lemari", "", 0}, Case{0, "pintu", "", 0}, Case{0, "kasur", Main::STATE_JIGSAWKASUR, 0},
                        Case{1, "lemari", Main::STATE_G_PAKAIAN, 1}, Case{1, "pintu", "", 1},
                        Case{1, "kasur", Main::STATE_JIGSAWKASUR, 1}, Case{2, "pintu", Main::STATE_MAINMAP, 3},
                        Case{3, "lemari", Main::STATE_G_PAKAIAN, 3}, Case{3, "kasur", Main::STATE_JIGSAWKASUR, 3},
                        Case{3, "pintu", Main::STATE_MAINMAP, 3}, Case{6, "pintu", Main::STATE_MAINMAP, 6}}) {
    SCOPED_TRACE(std::to_string(c.stage) + " " + c.object);
    State_Kamar* k = open(c.stage);
    ASSERT_TRUE(figuresUp());
    const eng::DisplayObject* obj = std::string(c.object) == "kasur"    ? k->kasurClip
                                    : std::string(c.object) == "lemari" ? k->lemariClip
                                                                        : k->pintuClip;
    // Called to empty the record of sounds, so that the check after the touch sees only what the
    // tap caused.
    played();
    const int flushes = GameData::toviraSave->flushCount();
    touch(obj);
    // From here to the end of the loop body this name hides the fixture's open(), so the room has
    // to be opened above it.
    const bool open = *c.target != '\0';
    EXPECT_TRUE(played().empty()) << "objects play no sound";
    EXPECT_EQ(GameData::currentProgress, c.stageAfter) << "at the tap";
    EXPECT_EQ(GameData::toviraSave->getInt("currentProgress"), c.stageAfter);
    // A closed object must not write the store. For an open one the number of flushes is left
    // unchecked.
    if (!open) {
      EXPECT_EQ(GameData::toviraSave->flushCount(), flushes);
    }
    // Each opening of the room has to bring the level back to 0: the bed at stage 0 leaves it at
    // 1, and the wardrobe row that follows expects 0.
    EXPECT_EQ(GameData::LEVEL_NOW, std::string(c.target) == Main::STATE_JIGSAWKASUR ? 1u : 0u);
    EXPECT_EQ(figuresUp(), !open) << "an open object takes the four figures off at once";
    EXPECT_EQ(k->LoadShade->visible(), open);
    if (open) {
      EXPECT_EQ(eng::AnimationClock::shared().size(), 0u) << "they leave the shared clock";
      EXPECT_EQ(k->numChildren(), 4) << "background, the two buttons and the shade stay";
    }
    // 1.4 s is just short of the shade's 1.5 s and the further 0.2 s just past it, so a request
    // made too early fails as surely as a missing one.
    seconds(1.4);
    EXPECT_EQ(game_->lastRequest(), Main::STATE_KAMAR) << "the shade takes 1.5 s";
    seconds(0.2);
    EXPECT_EQ(game_->lastRequest(), open ? c.target : Main::STATE_KAMAR);
  }
}

TEST_F(KamarTest, TouchesDuringTheShadeDoNothing) {
  // All three objects are open at stage 3, so only the shade can be what stops the first touch.
  State_Kamar* k = open(3, false);
  seconds(0.5);
  touch(k->kasurClip);
  EXPECT_TRUE(figuresUp()) << "the opening shade takes the touch";
  EXPECT_EQ(GameData::LEVEL_NOW, 0u);
  seconds(0.6);
  ASSERT_FALSE(k->LoadShade->visible());
  // The point has to be taken before the bed is touched, because opening the bed clears lemariClip
  // along with the other figures.
  const eng::Point wardrobe = pointOn(k->lemariClip);
  touch(k->kasurClip);
  tap(wardrobe.x, wardrobe.y);  // a second tap while leaving
  seconds(1.6);
  // The first tap decides: the later one on the wardrobe's spot must not replace the puzzle with
  // the dressing game.
  EXPECT_EQ(game_->lastRequest(), Main::STATE_JIGSAWKASUR);
}

TEST_F(KamarTest, PendaruAndTheBareRoomIgnoreTouches) {
  State_Kamar* k = open(3);
  touch(k->pendaruClip);
  // Guards the test's own premise. If a figure covered this spot, the tap below would say nothing
  // about the bare room.
  ASSERT_EQ(game_->stage().hitTest({400, 120}), k->background) << "a bare spot of the room";
  tap(400, 120);
  seconds(2);
  EXPECT_TRUE(figuresUp());
  EXPECT_FALSE(k->LoadShade->visible());
  EXPECT_EQ(game_->lastRequest(), Main::STATE_KAMAR);
}

TEST_F(KamarTest, BaseButtonsLeaveWithTheFiguresUpAndTheScreenReleasesThem) {
  State_Kamar* k = open(1);
  const eng::Nanos clock = eng::AnimationClock::shared().elapsed();
  EXPECT_EQ(eng::AnimationClock::shared().size(), 4u);
  tapOn(k->btnLeaderboard);
  // A weak reference does not keep the bed alive, so it turns false once the bed is destroyed. It
  // is taken while the figures are still up, since a null pointer would prove nothing later.
  eng::WeakRef<eng::DisplayObject> bed(k->kasurClip);
  EXPECT_TRUE(figuresUp()) << "the base's buttons do not unload";
  EXPECT_TRUE(k->LoadShade->visible());
  seconds(1.6);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_LEADERBOARD);
  EXPECT_GT(eng::AnimationClock::shared().elapsed(), clock) << "the bedroom's figures move with the one clock";

  game_->changeState(Main::STATE_KAMAR);
  frames(1);
  EXPECT_FALSE(bed) << "released with the screen";
  // Four and not eight: the old figures have left the shared clock and the new ones have joined
  // it.
  EXPECT_EQ(eng::AnimationClock::shared().size(), 4u) << "only the new bedroom's figures";
}

TEST_F(KamarTest, StopsEverySoundAndStartsTheWorldMusic) {
  GameData::clearData();
  // Cleared right before the change, so that calls 0 and 1 are the first two the new screen makes.
  // Their order matters, as a StopAll after the Play would silence the music just started.
  sounds_->clear();
  game_->changeState(Main::STATE_KAMAR);
  const auto& c = sounds_->calls();
  ASSERT_GE(c.size(), 2u);
  EXPECT_EQ(c[0].kind, eng::SoundCallKind::StopAll);
  EXPECT_EQ(c[1].kind, eng::SoundCallKind::Play);
  EXPECT_EQ(c[1].name, "NonPlayableStateBGM");
}

// The bedroom with the game's own figures and art. A tap reaches the object drawn where it lands:
// the bed's picture is a wide rectangle over the wardrobe's corner and the bare wall, but only its
// drawn pixels take touches.
class KamarArtTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startAtLogo());
  }
  State_Kamar* open(int stage) { return room_ = openBedroom(stage); }
  // Taps (x, y) and waits out the shade: the screen asked for, or the bedroom's own id.
  std::string tapAndFollow(float x, float y) {
    // 1.6 s outlasts the 1.5 s shade, so a tap that opened something has made its request by the
    // time it is read.
    tap(x, y);
    seconds(1.6);
    return game_->lastRequest();
  }
  State_Kamar* room_ = nullptr;
};

TEST_F(KamarArtTest, TapsOnTheWardrobesCornerOpenItNotTheBed) {
  struct Case {
    float x, y;
    const char* target;
  };
  // The first two points lie on the wardrobe where the bed's rectangle overlaps it, the third on
  // bare wall inside that rectangle. The bed is open at stage 1, so a hit by rectangle alone would
  // start the puzzle and set the level to 1.
  for (const Case& c : {Case{205, 300, Main::STATE_G_PAKAIAN}, Case{210, 330, Main::STATE_G_PAKAIAN},
                        Case{300, 300, Main::STATE_KAMAR}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    State_Kamar* k = open(1);
    ASSERT_TRUE(k && k->kasurClip && k->lemariClip);
    ASSERT_TRUE(k->kasurClip->bounds(nullptr).contains(c.x, c.y)) << "inside the bed's rectangle";
    EXPECT_EQ(tapAndFollow(c.x, c.y), c.target);
    EXPECT_EQ(GameData::LEVEL_NOW, 0u) << "the bed was not opened";
  }
}

// Each object, tapped at a point on its own drawn pixels, opens what it opens, at a stage where
// all three are open.
TEST_F(KamarArtTest, EachObjectOpensFromItsOwnPixels) {
  // Only the first entry spells out std::pair; it fixes the element type that the two bare braces
  // after it are converted to.
  for (const auto& [field, target] : {std::pair{"lemari", Main::STATE_G_PAKAIAN}, {"kasur", Main::STATE_JIGSAWKASUR},
                                      {"pintu", Main::STATE_MAINMAP}}) {
    SCOPED_TRACE(field);
    State_Kamar* k = open(3);
    ASSERT_TRUE(k && k->kasurClip && k->lemariClip && k->pintuClip);
    const std::string f = field;
    const eng::DisplayObject* obj = f == "lemari" ? k->lemariClip : f == "kasur" ? k->kasurClip : k->pintuClip;
    const eng::Point p = pointOn(obj, k->LoadShade);
    EXPECT_EQ(tapAndFollow(p.x, p.y), target);
  }
  // Pendaru is no object, even on his own pixels.
  State_Kamar* k = open(3);
  // The loop's last pass went out by the door, so the room is opened afresh before this point is
  // looked up.
  const eng::Point p = pointOn(k->pendaruClip, k->LoadShade);
  EXPECT_EQ(tapAndFollow(p.x, p.y), Main::STATE_KAMAR);
}

}  // namespace

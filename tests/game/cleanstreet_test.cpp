/*
 * Checks the street-cleaning screen, where the rightmost of six objects is dragged up or down to
 * one of two collectors and judged when a touch ends. A seed fixes the kinds in the row, so a test
 * can ask for the object it needs and work out which zone is right. Most tests open the screen,
 * dismiss the hint, drag over three frames and compare score, sounds and row. The list shifts at
 * once on a right drop while the pictures slide for about half a second, and the score text waits
 * for the clock's tick, so waits matter between steps.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "States/State_Clean_Street.h"
#include "engine/assets/texture_atlas.h"
#include "engine/core/random.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "engine/store/shared_object.h"
#include "engine/text/text_field.h"
#include "game_fixture.h"

namespace {

using Street = State_Clean_Street;
// Top edge of an object at rest in the row. Finger heights refer to an object's centre, so the two
// differ by half its height.
constexpr float kRowY = 220;

class CleanStreetTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startOnFakeArt());
    GameData::assets->addTexture("bg_membuangBatu", solid(800, 480));
    GameData::assets->addTexture("teks7", solid(600, 240));
  }

  // The kinds a seed gives the row, entry 0 to 5, when the game is opened right after seeding.
  static std::vector<std::string> predictRow(std::uint64_t seed) {
    eng::Random::shared().seed(seed);
    std::vector<std::string> kinds;
    for (int i = 0; i < 6; ++i) kinds.push_back(static_cast<int>(eng::Random::shared().uniform() * 6) < 3 ? "besi" : "buah");
    return kinds;
  }
  // Tries seeds from 1 upwards until entry 5, the one object that can be dragged, has the wanted
  // kind. The search leaves the shared generator advanced; open() seeds it again, so that does no
  // harm.
  static std::uint64_t seedWithRightmost(const std::string& kind) {
    for (std::uint64_t s = 1;; ++s) {
      if (predictRow(s)[5] == kind) return s;
    }
  }

  Street* open(std::uint64_t seed = 5) {
    const auto kinds = predictRow(seed);
    // The prediction above has used up numbers from the same generator, so it is seeded again
    // right before the screen is created.
    eng::Random::shared().seed(seed);
    game_->changeState(Main::STATE_CLEANSTREET);
    frames(1);
    auto* s = dynamic_cast<Street*>(game_->state());
    EXPECT_NE(s, nullptr);
    if (!s) return nullptr;
    // Checked before the long wait, so a row that differs from the prediction is reported here and
    // not as a puzzling wrong drop later.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s->sampahOnStreet[static_cast<std::size_t>(i)]->name, kinds[static_cast<std::size_t>(i)]);
    seconds(1.2);  // the shade gone
    played();
    return s;
  }
  // Opens the game and taps the hint panel away: it lies over the row.
  Street* openPlaying(std::uint64_t seed = 5) {
    Street* s = open(seed);
    if (s) dismissHint(s);
    played();
    return s;
  }
  eng::Image* rightmost(Street* s) { return s->sampahOnStreet.back(); }
  // A touch that begins on the rightmost object, moves its centre to height y and lifts there.
  void dragRightmostTo(Street* s, float y, float x = -1) {
    eng::Image* o = rightmost(s);
    // Read before the touch, because the object may still be sliding. Passing nullptr gives the
    // coordinates that touches use.
    const eng::Rect b = o->bounds(nullptr);
    const float cx = b.x + b.width / 2;
    game_->queueInput(eng::InputKind::Down, 0, cx, b.y + b.height / 2);
    frames(1);
    // A negative x keeps the finger in the column where it went down. Each event gets a frame of
    // its own, so grab, move and lift are handled one after the other.
    game_->queueInput(eng::InputKind::Move, 0, x < 0 ? cx : x, y);
    frames(1);
    game_->queueInput(eng::InputKind::Up, 0, x < 0 ? cx : x, y);
    frames(1);
  }
  // Centre heights that put the object over each zone, and between them.
  static constexpr float kOverMetal = 110;  // zone 60..160
  static constexpr float kOverFruit = 420;  // zone 373.3..473.3
  // An object 100 high centred here covers 220 to 320, clear of both zones.
  static constexpr float kBetween = 270;
  float zoneCentreY(const std::string& kind) { return kind == "besi" ? kOverMetal : kOverFruit; }
  float otherZoneCentreY(const std::string& kind) { return kind == "besi" ? kOverFruit : kOverMetal; }
};

TEST_F(CleanStreetTest, BuildsTheRowTheHiddenZonesAndTheCollectors) {
  auto* s = open();
  ASSERT_EQ(s->sampahOnStreet.size(), 6u);
  // The positions follow 800 * (i - 1) / 6. Entry 0 therefore starts at about -133.3, left of the
  // screen, and entry 5 at about 533.3.
  const float xs[6] = {-800.0f / 6, 0, 800.0f / 6, 1600.0f / 6, 400, 3200.0f / 6};
  const auto atlas = GameData::assets->getTextureAtlas("AtlasStreet");
  for (std::size_t i = 0; i < 6; ++i) {
    eng::Image* o = s->sampahOnStreet[i];
    SCOPED_TRACE(i);
    EXPECT_NEAR(o->x(), xs[i], 1e-3);
    EXPECT_FLOAT_EQ(o->y(), kRowY);
    EXPECT_EQ(o->parent(), s);
    EXPECT_GT(s->childIndex(o), s->childIndex(s->hud)) << "objects lie above the HUD";
    // Its picture is one of the frames of its kind.
    const auto& frames = Street::kindFrames;
    // The table holds three besi frames followed by three buah frames, the same split that
    // predictRow() uses.
    const auto first = o->name == "besi" ? frames.begin() : frames.begin() + 3;
    EXPECT_TRUE(std::any_of(first, first + 3, [&](const char* f) {
      // The corner of the region in the atlas tells which frame a picture shows, so no two texture
      // objects need to be the same one.
      return atlas->getTexture(f).region().x == o->texture().region().x &&
             atlas->getTexture(f).region().y == o->texture().region().y;
    }));
  }
  for (eng::Image* zone : {s->besiCollector, s->buahCollector}) {
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->parent(), nullptr) << "zones are never drawn";
    EXPECT_FLOAT_EQ(zone->width(), 110);
    EXPECT_FLOAT_EQ(zone->height(), 100);
    // The same x as entry 5 of the row, so the rightmost object reaches either zone by moving up
    // or down alone.
    EXPECT_NEAR(zone->x(), 1600.0f / 3, 1e-3);
  }
  EXPECT_EQ(s->besiCollector->name, "besi");
  EXPECT_EQ(s->buahCollector->name, "buah");
  EXPECT_FLOAT_EQ(s->besiCollector->y(), 60);
  EXPECT_NEAR(s->buahCollector->y(), 480.0f * 7 / 9, 1e-3);
  for (eng::Figure* f : {s->besi, s->buah}) {
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->scaleX(), 1.25f);
    EXPECT_EQ(f->currentAnimation(), "idle");
    // A collector has to be registered with the shared clock for its animations to advance.
    EXPECT_TRUE(eng::AnimationClock::shared().contains(f));
    EXPECT_NEAR(f->x(), 8000.0f / 14, 1e-3);
  }
  EXPECT_EQ(s->besi->figureName(), "BESI_Animasi");
  EXPECT_EQ(s->buah->figureName(), "BUAH_Animasi");
  EXPECT_NEAR(s->besi->y(), 960.0f / 11, 1e-3);
  EXPECT_NEAR(s->buah->y(), 480.0f * 11 / 14, 1e-3);
  // Drawing order from back to front is metal collector, fruit collector, then the objects, so a
  // dragged object passes in front of both.
  EXPECT_LT(s->childIndex(s->besi), s->childIndex(s->buah));
  EXPECT_LT(s->childIndex(s->buah), s->childIndex(s->sampahOnStreet[0]));
  EXPECT_EQ(s->time, 60);
  EXPECT_EQ(s->timerTeks->text(), "0:00");
}

TEST_F(CleanStreetTest, OnlyTheRightmostMovesAndOnlyUpAndDown) {
  auto* s = open();
  dismissHint(s);
  eng::Image* o = rightmost(s);
  const float x = o->x();
  const eng::Rect b = o->bounds(nullptr);
  game_->queueInput(eng::InputKind::Down, 0, b.x + 50, b.y + 50);
  frames(1);
  game_->queueInput(eng::InputKind::Move, 0, 300, 300);
  frames(1);
  EXPECT_FLOAT_EQ(o->x(), x) << "x does not follow the finger";
  // The object's centre jumps to the finger's height; where on the object it was grabbed makes no
  // difference.
  EXPECT_FLOAT_EQ(o->y(), 300 - o->height() / 2);
  game_->queueInput(eng::InputKind::Up, 0, 300, 300);
  frames(1);
  seconds(0.3);
  EXPECT_FLOAT_EQ(o->y(), kRowY) << "let go over neither zone, it returns";
  EXPECT_TRUE(played().empty()) << "without sound";
  EXPECT_EQ(s->score, 0);

  // The same gesture on entry 3 moves nothing. Its lift still has the rightmost object judged,
  // which lies in the row over neither zone and so stays too.
  eng::Image* other = s->sampahOnStreet[3];
  const eng::Rect ob = other->bounds(nullptr);
  game_->queueInput(eng::InputKind::Down, 0, ob.x + 50, ob.y + 50);
  frames(1);
  game_->queueInput(eng::InputKind::Move, 0, ob.x + 50, 100);
  frames(1);
  game_->queueInput(eng::InputKind::Up, 0, ob.x + 50, 100);
  frames(1);
  EXPECT_FLOAT_EQ(other->y(), kRowY);
  EXPECT_FLOAT_EQ(o->y(), kRowY);
  EXPECT_EQ(rightmost(s), o);
}

// Drops by the role of the zone for the rightmost object's kind, for both kinds.
enum class Zone { Right, Wrong, Neither };
// The zone is given relative to the object's kind, so the same case reads alike for metal and
// fruit; the test turns it into a height.
struct DropCase {
  const char* kind;
  Zone zone;
  int scoreBefore;
  int scoreAfter;
};

// Readable case names (the raw bytes of the struct would include its padding).
std::ostream& operator<<(std::ostream& os, const DropCase& c) {
  // Indexed by the value of the enum, so the words must stay in the order of its members.
  static const char* kZones[] = {"right", "wrong", "neither"};
  return os << c.kind << " into " << kZones[static_cast<int>(c.zone)] << " zone at " << c.scoreBefore;
}

class StreetDropTest : public CleanStreetTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(StreetDropTest, JudgesTheRightmostWhereItIsLetGo) {
  const DropCase& c = GetParam();
  auto* s = openPlaying(seedWithRightmost(c.kind));
  s->score = c.scoreBefore;
  eng::Image* o = rightmost(s);
  // Entry 4 is remembered before the drop, since a right drop makes it the rightmost.
  eng::Image* next = s->sampahOnStreet[4];
  const bool metal = std::string(c.kind) == "besi";
  const float y = c.zone == Zone::Right ? zoneCentreY(c.kind) : c.zone == Zone::Wrong ? otherZoneCentreY(c.kind) : kBetween;
  // A dropped object is destroyed and its replacement may reuse its address: ask a weak reference.
  eng::WeakRef<eng::Image> dropped(o);
  dragRightmostTo(s, y);
  EXPECT_EQ(s->score, c.scoreAfter);
  // Both stay null for a drop between the zones, where no collector reacts; the checks further
  // down skip them then.
  eng::Figure* reacting = nullptr;
  eng::Figure* resting = nullptr;
  if (c.zone == Zone::Right) {
    EXPECT_EQ(played(), std::vector<std::string>{"BenarSFX"});
    reacting = metal ? s->besi : s->buah;
    resting = metal ? s->buah : s->besi;
    EXPECT_EQ(reacting->currentAnimation(), "animate");
    // The list has already shifted by the frame of the lift, though the pictures are still
    // sliding.
    EXPECT_EQ(rightmost(s), next) << "the row moved on";
    EXPECT_FALSE(dropped) << "the dropped object left the screen";
  } else if (c.zone == Zone::Wrong) {
    EXPECT_EQ(played(), std::vector<std::string>{"SalahSFX"});
    reacting = metal ? s->buah : s->besi;  // the collector it was dropped on
    resting = metal ? s->besi : s->buah;
    EXPECT_EQ(reacting->currentAnimation(), "Wrong");
    EXPECT_EQ(rightmost(s), o);
  } else {
    EXPECT_TRUE(played().empty());
    EXPECT_EQ(s->besi->currentAnimation(), "idle");
    EXPECT_EQ(s->buah->currentAnimation(), "idle");
    EXPECT_EQ(rightmost(s), o);
  }
  if (resting) {
    EXPECT_EQ(resting->currentAnimation(), "idle");
  }
  seconds(0.25);
  if (c.zone != Zone::Right) {
    EXPECT_FLOAT_EQ(o->y(), kRowY) << "back in the row within 0.25 s";
  }
  // Together with the wait above this makes 0.35 s, just past the 0.3 s of a reaction.
  seconds(0.1);
  if (reacting) {
    EXPECT_EQ(reacting->currentAnimation(), "idle") << "a reaction shows for 0.3 s";
  }
  // This holds for cases starting at 50 or 100 too, because the test wrote the score field and not
  // the text.
  EXPECT_EQ(s->scoreTeks->text(), "0") << "the HUD waits for the next tick";
}

// A right drop adds 100 and a wrong one takes 50, with 0 as the floor. The last case starts at 50,
// so a penalty for a drop between the zones would show.
INSTANTIATE_TEST_SUITE_P(Drops, StreetDropTest,
                         ::testing::Values(DropCase{"besi", Zone::Right, 0, 100}, DropCase{"buah", Zone::Right, 0, 100},
                                           DropCase{"besi", Zone::Wrong, 100, 50}, DropCase{"buah", Zone::Wrong, 100, 50},
                                           DropCase{"besi", Zone::Wrong, 0, 0}, DropCase{"buah", Zone::Wrong, 0, 0},
                                           DropCase{"besi", Zone::Neither, 50, 50}));

TEST_F(CleanStreetTest, RightDropSlidesTheRowAndANewObjectWaitsOutOfSight) {
  auto* s = openPlaying(seedWithRightmost("besi"));
  // A copy of the pointers, to compare the order afterwards. Its last one dangles after the drop,
  // so the loop below stops at before[4].
  const std::vector<eng::Image*> before = s->sampahOnStreet;
  dragRightmostTo(s, kOverMetal);
  ASSERT_EQ(s->sampahOnStreet.size(), 6u);
  eng::Image* fresh = s->sampahOnStreet[0];
  EXPECT_EQ(s->childIndex(fresh), s->numChildren() - 1) << "added above everything";
  EXPECT_NEAR(fresh->x(), -800.0f / 6, 1e-3);
  EXPECT_FLOAT_EQ(fresh->y(), kRowY);
  for (std::size_t i = 1; i < 6; ++i) EXPECT_EQ(s->sampahOnStreet[i], before[i - 1]);
  seconds(0.55);
  // After the slide each object stands where its new index puts it: the former entry 4 has gone
  // from 400 to about 533.3.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(s->sampahOnStreet[i]->x(), 800.0f * (static_cast<float>(i) - 1) / 6, 1e-3);
}

TEST_F(CleanStreetTest, TwoRightDropsWithinHalfASecondEndOnTheRowPositions) {
  auto* s = openPlaying(seedWithRightmost("besi"));
  dragRightmostTo(s, kOverMetal);
  frames(3);
  // The next one is still sliding; it is judged where it has got to.
  eng::Image* o = rightmost(s);
  EXPECT_LT(o->x(), 3200.0f / 6);
  // Copied before the drag, because a right drop destroys the object.
  const std::string kind = o->name;
  dragRightmostTo(s, zoneCentreY(kind));
  EXPECT_EQ(s->score, 200);
  seconds(0.6);
  // The second slide begins while the first is unfinished. Ending on these positions shows that
  // objects head for a fixed place and do not add a distance to wherever they were.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(s->sampahOnStreet[i]->x(), 800.0f * (static_cast<float>(i) - 1) / 6, 1e-3);
}

TEST_F(CleanStreetTest, ATouchEndingAnywhereJudgesTheRightmostWhereItLies) {
  auto* s = open(seedWithRightmost("buah"));
  dismissHint(s);
  // For an object 100 high this puts its centre at kOverFruit, without any touch on the object.
  rightmost(s)->setY(kOverFruit - 50);
  tap(230, 10);  // on the HUD
  EXPECT_EQ(played(), std::vector<std::string>{"BenarSFX"});
  EXPECT_EQ(s->score, 100);
}

// A lift anywhere just before a quick flick of the rightmost object: the flick still counts.
class StreetFlickTest : public CleanStreetTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StreetFlickTest, QuickFlickRightAfterALiftElsewhereIsJudgedWhereItIsLetGo) {
  auto* s = open(seedWithRightmost("besi"));
  dismissHint(s);
  // Turned into a string so that the comparisons below look at the text; comparing the char
  // pointers would compare addresses.
  const std::string where = GetParam();
  if (where == "grass") tap(100, 450);
  if (where == "another object") tapOn(s->sampahOnStreet[3]);
  if (where == "rightmost") tapOn(rightmost(s));
  // Two taps, one to open the pause menu and one to close it, so the clock runs again before the
  // drag.
  if (where == "pause button") {
    tapOn(s->Tombol_menu);
    tapOn(s->Tombol_menu);
  }
  played();
  dragRightmostTo(s, kOverMetal);  // down, one move, up: three frames
  EXPECT_EQ(played(), std::vector<std::string>{"BenarSFX"});
  EXPECT_EQ(s->score, 100);
}

INSTANTIATE_TEST_SUITE_P(Lifts, StreetFlickTest,
                         ::testing::Values("grass", "another object", "rightmost", "pause button"));

TEST_F(CleanStreetTest, ObjectGrabbedOnItsWayBackFollowsTheFingerAndALiftElsewhereDoesNotJudgeItAgain) {
  auto* s = open(seedWithRightmost("besi"));
  dismissHint(s);
  dragRightmostTo(s, kOverMetal);
  ASSERT_EQ(s->score, 100);
  // Waits out the slide, so the next drag begins with the object at its final x.
  seconds(0.6);  // the row's slide
  eng::Image* o = rightmost(s);
  dragRightmostTo(s, otherZoneCentreY(o->name));
  // 100 for the right drop less 50 for the wrong one.
  ASSERT_EQ(s->score, 50);
  played();
  frames(2);
  ASSERT_NE(o->y(), kRowY) << "on its way back, still over the wrong zone";
  // This lift comes with the object still over the wrong zone. A second judgement would play a
  // sound and bring the score down to 0.
  tap(100, 450);
  EXPECT_TRUE(played().empty()) << "judged once";
  EXPECT_EQ(s->score, 50);
  // Caught again on the way back: the finger has it at once.
  const eng::Rect b = o->bounds(nullptr);
  fingerDown(b.x + b.width / 2, b.y + b.height / 2);
  fingerMove(b.x + b.width / 2, zoneCentreY(o->name));
  EXPECT_FLOAT_EQ(o->y(), zoneCentreY(o->name) - o->height() / 2);
  // Were the return to the row still running, these ten frames would pull the object away from the
  // resting finger.
  frames(10);
  EXPECT_FLOAT_EQ(o->y(), zoneCentreY(o->name) - o->height() / 2);
  fingerUp(b.x + b.width / 2, zoneCentreY(o->name));
  EXPECT_EQ(played(), std::vector<std::string>{"BenarSFX"});
  // The new grab makes the object count again: 50 + 100.
  EXPECT_EQ(s->score, 150);
}

TEST_F(CleanStreetTest, DropFinishedAfterTheClockRanOutChangesNothingUnderTheReport) {
  auto* s = open(seedWithRightmost("besi"));
  dismissHint(s);
  dragRightmostTo(s, kOverMetal);
  ASSERT_EQ(s->score, 100);
  seconds(0.6);
  eng::Image* o = rightmost(s);
  const std::vector<eng::Image*> row = s->sampahOnStreet;
  // Set while nothing is held, so the tick that ends the game falls in the middle of the drag that
  // follows.
  s->time = 1;
  const eng::Rect b = o->bounds(nullptr);
  fingerDown(b.x + b.width / 2, b.y + b.height / 2);
  fingerMove(b.x + b.width / 2, zoneCentreY(o->name));
  ASSERT_TRUE(nextTick(s));
  ASSERT_TRUE(s->ended());
  played();
  // The finger lifts over the right zone, which would score 100 and move the row on if the game
  // were still running.
  fingerUp(b.x + b.width / 2, zoneCentreY(o->name));
  seconds(1);
  EXPECT_TRUE(played().empty());
  EXPECT_EQ(s->score, 100);
  EXPECT_EQ(GameData::bestScore(GameData::GAME_CLEANSTREET), 100);
  EXPECT_EQ(s->sampahOnStreet, row) << "no object leaves and none slides in";
  ASSERT_NE(s->Shade, nullptr);
  // A lower child index is drawn earlier, so the shade of the report covers the objects.
  for (eng::Image* obj : s->sampahOnStreet) EXPECT_LT(s->childIndex(obj), s->childIndex(s->Shade));
  seconds(12);
  // The wait is long enough for the report to finish counting; a late drop would have made the
  // final figure differ from the saved one.
  EXPECT_EQ(s->reportTeks->text(), "100") << "the report counts to the saved score";
}

TEST_F(CleanStreetTest, ClockShowsTheScoreAtEachTickAndTheEndSavesScoreAndStageNine) {
  auto* s = open(seedWithRightmost("besi"));
  dismissHint(s);
  dragRightmostTo(s, kOverMetal);
  ASSERT_EQ(s->score, 100);
  EXPECT_EQ(s->scoreTeks->text(), "0");
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->timerTeks->text(), "0:59");
  EXPECT_EQ(s->scoreTeks->text(), "100");
  // Two ticks from the end: the first shows 0:1 with the game still on, the second reaches 0 and
  // ends it.
  s->time = 2;
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->timerTeks->text(), "0:1");
  EXPECT_FALSE(s->ended());
  ASSERT_TRUE(nextTick(s));
  EXPECT_TRUE(s->ended());
  EXPECT_EQ(s->timerTeks->text(), "0:0");
  EXPECT_EQ(GameData::bestScore(GameData::GAME_CLEANSTREET), 100);
  EXPECT_EQ(GameData::currentProgress, GameData::STATE_CLEANSTREET);
  // The last of the seven slots in the stored list.
  EXPECT_EQ(storedScores()[6], 100);
  ASSERT_NE(s->BG_Hasil, nullptr);
  EXPECT_FALSE(s->timer->running());
}

TEST_F(CleanStreetTest, ClockRunningOutWithNothingDoneStillSavesStageNine) {
  auto* s = open();
  dismissHint(s);
  ASSERT_TRUE(nextTick(s));
  s->time = 1;
  ASSERT_TRUE(nextTick(s));
  EXPECT_TRUE(s->ended());
  EXPECT_EQ(GameData::lastGame, GameData::GAME_CLEANSTREET) << "a score of 0 is saved";
  EXPECT_EQ(GameData::bestScore(GameData::GAME_CLEANSTREET), 0);
  EXPECT_EQ(GameData::currentProgress, GameData::STATE_CLEANSTREET);
  // Three more seconds would bring three ticks if the clock still ran.
  const int t = s->time;
  seconds(3);
  EXPECT_EQ(s->time, t) << "the clock does not count again";
}

TEST_F(CleanStreetTest, YesInTheExitConfirmationReturnsToTheMapSavingNothing) {
  auto* s = open(seedWithRightmost("besi"));
  dismissHint(s);
  dragRightmostTo(s, kOverMetal);
  // The tick puts the 100 points into the score text as well, so the player leaves with a score
  // that was shown and still is not saved.
  ASSERT_TRUE(nextTick(s));
  openExitConfirmation(s);
  EXPECT_FALSE(s->timer->running());
  tapOn(s->btnYes);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_MAINMAP);
  EXPECT_EQ(GameData::currentProgress, 0);
  // Still 0, so no game has been recorded; the best score alone could not tell that from a saved
  // 0.
  EXPECT_EQ(GameData::lastGame, 0u);
  EXPECT_EQ(storedScores(), std::vector<std::int64_t>(7, 0));
}

TEST_F(CleanStreetTest, CollectorsLeaveTheSharedClockWithTheScreen) {
  // The shared clock may already hold other figures, so the test compares with this count and not
  // with zero.
  const std::size_t before = eng::AnimationClock::shared().size();
  open();
  EXPECT_EQ(eng::AnimationClock::shared().size(), before + 2);
  game_->changeState(Main::STATE_LEADERBOARD);
  frames(1);
  // Confirms that the street screen has been replaced before the count is read; otherwise its two
  // collectors would still be registered.
  ASSERT_EQ(game_->currentStateId(), Main::STATE_LEADERBOARD);
  EXPECT_EQ(eng::AnimationClock::shared().size(), before);
}

}  // namespace

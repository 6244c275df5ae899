/*
 * Drives the main map screen inside a running game and checks what it shows, where its places
 * lead, which sounds it starts and stops, and how its river moves. A test usually calls open,
 * which saves a chosen stage, switches the game to the map, runs one frame so that the screen gets
 * built, and leaves the pointer in map_. touch and place work on that pointer, so open has to come
 * first. Sounds are judged by the log in sounds_: a test notes its length, acts, and looks at what
 * was added.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Rivers/River.h"
#include "States/State_MainMap.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "game_fixture.h"
#include "utility/AssetLookup.h"

namespace {

using eng::SoundCallKind;

// The map with the game's own art, loaded by the load screen from the application directory.
class MainMapTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startAtLogo());
  }

  // A map at the given stage, shown and past its opening shade when `settled`.
  State_MainMap* open(int stage, bool settled = true) {
    // Save first, then switch: the map chooses what glows while it is being built, so a stage
    // saved later would come too late. Clearing keeps an earlier case's progress out of this one.
    GameData::clearData();
    GameData::SaveProgress(stage);
    game_->changeState(Main::STATE_MAINMAP);
    frames(1);
    map_ = dynamic_cast<State_MainMap*>(game_->state());
    if (settled) seconds(1.1);
    return map_;
  }
  eng::Point pointOn(const eng::DisplayObject* obj) { return GameFixture::pointOn(obj, map_->LoadShade); }
  void touch(const eng::DisplayObject* obj) {
    const eng::Point p = pointOn(obj);
    tap(p.x, p.y);
  }
  // Any name without a line of its own reaches the last return, which is how "ending" finds its
  // button; a new place needs its line above that.
  eng::DisplayObject* place(const std::string& field) const {
    if (field == "rumahTovira") return map_->rumahToviraClip;
    if (field == "rumahPendaru") return map_->rumahPendaruClip;
    if (field == "masjid") return map_->masjidClip;
    if (field == "kebun") return map_->kebunClip;
    if (field == "batu") return map_->batuClip;
    return map_->endingButtonClip;
  }
  // The start is clamped to the log's present size: if 7 calls were noted and the log has since
  // been cleared and holds 2, min(7, 2) gives 2 and the result is empty instead of starting past
  // the end.
  std::vector<eng::SoundCall> soundCallsSince(std::size_t from) const {
    const auto& c = sounds_->calls();
    return {c.begin() + static_cast<std::ptrdiff_t>(std::min(from, c.size())), c.end()};
  }
  static bool has(const std::vector<eng::SoundCall>& calls, SoundCallKind kind, const std::string& name = "") {
    for (const auto& c : calls) {
      if (c.kind == kind && c.name == name) return true;
    }
    return false;
  }

  // Borrowed from the game, which owns the screen. It goes stale once another changeState has
  // taken effect, so a test that switches by hand must read the state again before using it.
  State_MainMap* map_ = nullptr;
};

// Stages 3, 5, 6 and 8 light one place each, 9 shows the ending button instead, and 0, 4 and 7
// light nothing. The animations are already chosen after the first frame, so no settling is
// needed.
TEST_F(MainMapTest, WhatGlowsAndWhatShowsAtEachStage) {
  struct Case {
    int stage;
    const char *masjid, *kebun, *tovira, *batu;
    bool ending;
  };
  for (const Case& c : {Case{0, "masjidIdle", "kebunIdle", "rumahToviraIdle", "batuIdle", false},
                        Case{3, "masjidBersinar", "kebunIdle", "rumahToviraIdle", "batuIdle", false},
                        Case{4, "masjidIdle", "kebunIdle", "rumahToviraIdle", "batuIdle", false},
                        Case{5, "masjidIdle", "kebunBersinar", "rumahToviraIdle", "batuIdle", false},
                        Case{6, "masjidIdle", "kebunIdle", "rumahToviraBersinar", "batuIdle", false},
                        Case{7, "masjidIdle", "kebunIdle", "rumahToviraIdle", "batuIdle", false},
                        Case{8, "masjidIdle", "kebunIdle", "rumahToviraIdle", "batuBersinar", false},
                        Case{9, "masjidIdle", "kebunIdle", "rumahToviraIdle", "batuIdle", true}}) {
    SCOPED_TRACE(c.stage);
    State_MainMap* m = open(c.stage, false);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->endingButton && m->rumahPendaru && m->masjid && m->kebun && m->rumahTovira && m->batu);
    EXPECT_EQ(m->rumahPendaru->currentAnimation(), "rumahIdle") << "Pendaru's house never glows";
    EXPECT_EQ(m->masjid->currentAnimation(), c.masjid);
    EXPECT_EQ(m->kebun->currentAnimation(), c.kebun);
    EXPECT_EQ(m->rumahTovira->currentAnimation(), c.tovira);
    EXPECT_EQ(m->batu->currentAnimation(), c.batu);
    EXPECT_EQ(m->endingButton->currentAnimation(), "TombolEnding");
    EXPECT_EQ(m->endingButtonClip->visible(), c.ending);
    EXPECT_FLOAT_EQ(m->endingButtonClip->scaleX(), 0.8f);
    EXPECT_FLOAT_EQ(m->endingButtonClip->scaleY(), 0.8f);
    for (eng::DisplayObject* f : {m->rumahPendaruClip, m->masjidClip, m->kebunClip, m->rumahToviraClip, m->batuClip}) {
      EXPECT_FLOAT_EQ(f->scaleX(), 1) << f->name;
      EXPECT_FLOAT_EQ(f->scaleY(), 1) << f->name;
    }
    // Eight maps are opened in turn, so 6 also tells that the previous map's figures have left the
    // clock; with them still on it the second case would count 12.
    EXPECT_EQ(eng::AnimationClock::shared().size(), 6u) << "all six figures on the one clock";
  }
}

// Gates are tried on both sides: masjid is closed at 2 and open at 3, kebun 4 and 5, rumahTovira 5
// and 6, batu 7 and 8. The stage 9 rows show places staying open after their own stage.
TEST_F(MainMapTest, EachPlaceOpensFromItsGateAndLeadsToItsScreen) {
  struct Case {
    int stage;
    const char* place;
    const char* target;  // empty: closed
  };
  for (const Case& c :
       {Case{0, "rumahPendaru", Main::STATE_KAMAR}, Case{3, "rumahPendaru", Main::STATE_KAMAR},
        Case{0, "masjid", ""}, Case{2, "masjid", ""}, Case{3, "masjid", Main::STATE_MASJID},
        Case{4, "kebun", ""}, Case{5, "kebun", Main::STATE_CATCHFRUIT}, Case{9, "kebun", Main::STATE_CATCHFRUIT},
        Case{5, "rumahTovira", ""}, Case{6, "rumahTovira", Main::STATE_RUMAHTOVIRA},
        Case{7, "batu", ""}, Case{8, "batu", Main::STATE_CLEANSTREET}, Case{9, "masjid", Main::STATE_MASJID},
        Case{9, "ending", Main::STATE_HADITS}}) {
    SCOPED_TRACE(std::to_string(c.stage) + " " + c.place);
    State_MainMap* m = open(c.stage);
    ASSERT_NE(m, nullptr);
    eng::DisplayObject* obj = place(c.place);
    ASSERT_NE(obj, nullptr);
    // From here on the name means this flag and hides the fixture's method, so the map has to be
    // opened above this line.
    const bool open = *c.target != '\0';
    const std::size_t before = sounds_->calls().size();
    touch(obj);
    const auto calls = soundCallsSince(before);
    EXPECT_EQ(m->LoadShade->visible(), open);
    if (!open) {
      EXPECT_TRUE(calls.empty()) << "a closed place: no sound, no message";
    } else if (std::string(c.place) == "ending") {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].kind, SoundCallKind::StopAll);
    } else {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].kind, SoundCallKind::Stop);
      EXPECT_EQ(calls[0].name, "RiverSFX");
    }
    EXPECT_EQ(m->numChildren(), 12) << "the figures and the river stay up under the shade";
    // 1.4 s and then 0.2 s more put the two checks on either side of the 1.5 s shade. A closed
    // place must leave the game on the map at both.
    seconds(1.4);
    EXPECT_EQ(game_->lastRequest(), Main::STATE_MAINMAP) << "the shade takes 1.5 s";
    seconds(0.2);
    EXPECT_EQ(game_->lastRequest(), open ? c.target : Main::STATE_MAINMAP);
  }
}

TEST_F(MainMapTest, HiddenEndingButtonTakesNoTouch) {
  State_MainMap* m = open(8);
  ASSERT_FALSE(m->endingButtonClip->visible());
  const eng::Rect b = m->endingButtonClip->bounds(nullptr);
  const eng::Point centre{b.x + b.width / 2, b.y + b.height / 2};
  EXPECT_FALSE(game_->stage().hitTest(centre)->isInside(m->endingButtonClip));
  const std::size_t before = sounds_->calls().size();
  tap(centre.x, centre.y);
  seconds(2);
  EXPECT_TRUE(soundCallsSince(before).empty());
  EXPECT_FALSE(m->LoadShade->visible());
  EXPECT_EQ(game_->lastRequest(), Main::STATE_MAINMAP);
}

TEST_F(MainMapTest, TouchesDuringTheShadeDoNothingAndASecondTapStartsNoSecondTransition) {
  // Left unsettled, because 0.5 s has to fall inside the opening shade; the 0.6 s that follow
  // bring the total to the 1.1 s open would have waited.
  State_MainMap* m = open(9, false);
  seconds(0.5);
  touch(m->rumahPendaruClip);
  EXPECT_FALSE(has(sounds_->calls(), SoundCallKind::Stop, "RiverSFX")) << "the opening shade takes the touch";
  seconds(0.6);
  ASSERT_FALSE(m->LoadShade->visible());
  // The mosque's point is worked out while the map is uncovered, because the tap on kebunClip
  // brings the shade up; the second tap then goes by coordinates. Ending at STATE_CATCHFRUIT means
  // the first tap won.
  const eng::Point mosque = pointOn(m->masjidClip);
  touch(m->kebunClip);
  tap(mosque.x, mosque.y);
  seconds(1.6);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_CATCHFRUIT);
}

TEST_F(MainMapTest, RecordsItselfAtConstructionAndRestartsTheMusicAndTheRiver) {
  GameData::clearData();
  GameData::SaveProgress(3);
  // The log is emptied so that index 0 is the map's own first call, and the flush count is read
  // after SaveProgress so that saving the stage does not enter into it.
  sounds_->clear();
  const int flushes = GameData::toviraSave->flushCount();
  // Each sound call carries the store's flush count at that moment.
  sounds_->setStampSource(
      [] { return GameData::toviraSave ? static_cast<std::int64_t>(GameData::toviraSave->flushCount()) : -1; });
  game_->changeState(Main::STATE_MAINMAP);
  // Before the screen is even initialised.
  EXPECT_EQ(GameData::lastState, Main::STATE_MAINMAP);
  EXPECT_EQ(GameData::toviraSave->getString("lastState"), Main::STATE_MAINMAP);
  EXPECT_EQ(GameData::toviraSave->flushCount(), flushes + 1);
  {
    const auto& c = sounds_->calls();
    // No frame has run yet, so both calls come from construction; the river's sound is still
    // absent because it starts with the content.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].kind, SoundCallKind::StopAll);
    EXPECT_EQ(c[0].stamp, flushes + 1) << "recorded before the sounds are touched";
    EXPECT_EQ(c[1].kind, SoundCallKind::Play);
    EXPECT_EQ(c[1].name, "NonPlayableStateBGM");
  }
  frames(1);
  const auto& c = sounds_->calls();
  ASSERT_GE(c.size(), 3u);
  EXPECT_EQ(c.back().kind, SoundCallKind::Play);
  EXPECT_EQ(c.back().name, "RiverSFX") << "when the map builds its content";
  EXPECT_EQ(c.back().playCount, 100) << "registered to play 100 times in a row";
  sounds_->setStampSource({});
}

// A tap on a place stops RiverSFX at once, but a base button leaves it running. The calls are
// collected 1.4 s into the shade, before the target screen is requested and can add sound calls of
// its own.
TEST_F(MainMapTest, RiverPlaysOnThroughTheBaseButtonsUntilTheNextScreenStopsIt) {
  struct Case {
    const char* button;
    const char* target;
  };
  for (const Case& c : {Case{"btnLeaderboard", Main::STATE_LEADERBOARD}, Case{"Tombol_KeluarKeMenu", Main::STATE_MENU}}) {
    SCOPED_TRACE(c.button);
    State_MainMap* m = open(6);
    const std::size_t before = sounds_->calls().size();
    tapOn(std::string(c.button) == "btnLeaderboard" ? static_cast<eng::DisplayObject*>(m->btnLeaderboard)
                                                    : m->Tombol_KeluarKeMenu);
    ASSERT_TRUE(m->LoadShade->visible());
    seconds(1.3);
    const double flowed = m->river->textureOffset();
    seconds(0.1);
    EXPECT_GT(m->river->textureOffset(), flowed) << "the river flows on under the shade";
    EXPECT_EQ(game_->lastRequest(), Main::STATE_MAINMAP);
    const auto calls = soundCallsSince(before);
    EXPECT_FALSE(has(calls, SoundCallKind::Stop, "RiverSFX"));
    EXPECT_FALSE(has(calls, SoundCallKind::StopAll));
    seconds(0.2);
    EXPECT_EQ(game_->lastRequest(), c.target);
  }
  // Back from the leaderboard: the map stops everything and starts both again.
  const std::size_t before = sounds_->calls().size();
  game_->changeState(Main::STATE_MAINMAP);
  frames(1);
  const auto calls = soundCallsSince(before);
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, SoundCallKind::StopAll);
  EXPECT_TRUE(has(calls, SoundCallKind::Play, "NonPlayableStateBGM"));
  EXPECT_TRUE(has(calls, SoundCallKind::Play, "RiverSFX"));
}

TEST_F(MainMapTest, RiverLiesUnderTheMapAlongTheTableCourse) {
  State_MainMap* m = open(3, false);
  const auto& nodes = m->riverCurve.nodes();
  ASSERT_EQ(nodes.size(), 5u);
  const double want[5][4] = {{259, -44, 341, 60}, {383, 116, 413, 246}, {387, 282, 400, 500},
                             {555, 437, 756, 451}, {801, 491, 0, 0}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(nodes[i].position.x, want[i][0]);
    EXPECT_EQ(nodes[i].position.y, want[i][1]);
    EXPECT_EQ(nodes[i].control.x, want[i][2]);
    EXPECT_EQ(nodes[i].control.y, want[i][3]);
  }

  ASSERT_NE(m->river, nullptr);
  ASSERT_NE(m->riverGlow, nullptr);
  for (River* r : {m->river, m->riverGlow}) {
    ASSERT_NE(r->curve(), nullptr);
    EXPECT_EQ(r->curve()->nodes().size(), 5u);
    EXPECT_EQ(r->thickness(), 100);
    EXPECT_EQ(r->numVertices(), 322);
    EXPECT_EQ(r->shaderProgramName(), "river_textured");
  }
  EXPECT_EQ(m->river->name, "river");
  EXPECT_EQ(m->riverGlow->name, "riverGlow");
  EXPECT_EQ(m->river->texture().root(), lookup::picture("LavaTiled").root());
  EXPECT_EQ(m->riverGlow->texture().root(), lookup::picture("GlowTiled").root());
  EXPECT_EQ(m->river->blendMode(), eng::BlendMode::Normal);
  EXPECT_EQ(m->riverGlow->blendMode(), eng::BlendMode::Add);
  EXPECT_EQ(m->speed, 1);

  // Children are drawn from index 0 up. Both rivers come before the background and are seen
  // through its clear pixels; the shade comes last so that it covers everything, the buttons
  // included.
  std::vector<eng::DisplayObject*> order = {m->river,           m->riverGlow,      m->background,
                                            m->endingButtonClip, m->masjidClip,     m->kebunClip,
                                            m->rumahPendaruClip, m->rumahToviraClip, m->batuClip,
                                            m->btnLeaderboard,   m->Tombol_KeluarKeMenu, m->LoadShade};
  ASSERT_EQ(m->numChildren(), static_cast<int>(order.size()));
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(m->childAt(static_cast<int>(i)), order[i]) << i;
  EXPECT_FLOAT_EQ(m->LoadShade->alpha(), 1);
}

// The lava gains 0.05 a second and the glow follows sin(offset * 30), that is 1.5 radians a second
// or one pulse in about 4.2 s. Its alpha swings by 0.15 around 0.2, from 0.05 to 0.35, and ten
// seconds are long enough to meet both ends.
TEST_F(MainMapTest, LavaFlowsDownstreamAndTheGlowPulsesWithIt) {
  State_MainMap* m = open(5, false);
  River* lava = m->river;
  River* glow = m->riverGlow;
  EXPECT_EQ(lava->textureOffset(), 0);
  EXPECT_EQ(glow->alpha(), 0) << "set each frame, from the first";
  const int builds = lava->shapeBuilds();

  double offset = 0, low = 1, high = 0;
  const double dt = 1.0 / game_->frameRate();
  for (int i = 0; i < 300; ++i) {  // ten seconds: more than two pulses
    const double previous = lava->textureOffset();
    frames(1);
    const double step = lava->textureOffset() - previous;
    ASSERT_NEAR(step, dt * 0.05, 1e-9) << "frame " << i;
    offset = lava->textureOffset();
    ASSERT_NEAR(glow->alpha(), std::sin(offset * 30) * 0.15 + 0.2, 1e-6);
    low = std::min(low, static_cast<double>(glow->alpha()));
    high = std::max(high, static_cast<double>(glow->alpha()));
    ASSERT_EQ(glow->textureOffset(), 0) << "the glow's pattern stands still";
  }
  EXPECT_NEAR(offset, 300 * dt * 0.05, 1e-6) << "0.05 texture widths a second";
  EXPECT_NEAR(low, 0.05, 0.005);
  EXPECT_NEAR(high, 0.35, 0.005);
  EXPECT_EQ(lava->shapeBuilds(), builds) << "flowing builds nothing";

  // Coming back builds the map anew, and the river starts again from 0.
  game_->changeState(Main::STATE_MAINMAP);
  // The weak reference has to be made before the next frame, since that frame releases the old map
  // and its river. Afterwards lava serves as an address to compare and must not be dereferenced.
  eng::WeakRef<eng::DisplayObject> old(lava);
  frames(1);
  EXPECT_FALSE(old) << "the old river went with its map";
  map_ = dynamic_cast<State_MainMap*>(game_->state());
  ASSERT_NE(map_, nullptr);
  ASSERT_NE(map_->river, lava);
  EXPECT_EQ(map_->river->textureOffset(), 0);
  frames(1);
  EXPECT_NEAR(map_->river->textureOffset(), dt * 0.05, 1e-9);
  // At 30 frames a second the first step gives an angle of 0.05 / 30 * 30 = 0.05, so alpha is 0.2
  // + 0.15 * sin(0.05), about 0.2075, within the 0.01 allowed.
  EXPECT_NEAR(map_->riverGlow->alpha(), 0.2, 0.01) << "about 0.2 from the first frame on";
}

TEST_F(MainMapTest, ReplacedMapReleasesItsFiguresAndRivers) {
  State_MainMap* m = open(9);
  eng::WeakRef<eng::DisplayObject> house(m->rumahPendaruClip);
  EXPECT_EQ(eng::AnimationClock::shared().size(), 6u);
  eng::WeakRef<eng::DisplayObject> lava(m->river);
  game_->changeState(Main::STATE_MAINMAP);
  frames(1);
  EXPECT_FALSE(house);
  EXPECT_FALSE(lava);
  EXPECT_EQ(eng::AnimationClock::shared().size(), 6u) << "only the new map's figures";
}

// ---------------------------------------------------------------------------------------------
// Drawn on the GPU; skipped where no GL context can be made.

TEST_F(MainMapTest, RiverFillsTheMapsClearChannel) {
  open(9);
  seconds(2);  // let the glow come up
  const eng::Snapshot shot = host_->capture();
  if (shot.empty()) GTEST_SKIP() << "no GL context through SDL's offscreen driver";
  ASSERT_EQ(shot.width, 800);
  ASSERT_EQ(shot.height, 480);

  const eng::Texture bg = lookup::picture("MainMap_BG");
  ASSERT_TRUE(bg.valid());
  ASSERT_EQ(bg.root()->width, 800);
  ASSERT_EQ(bg.root()->height, 480);
  const std::vector<std::uint8_t> px = bg.root()->readPixels();  // decoded again: the GPU has them
  int clear = 0, uncovered = 0, notWater = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 800; ++x) {
      // Four bytes a pixel, row by row, with alpha in the fourth: pixel (10, 2) has its alpha at
      // (2 * 800 + 10) * 4 + 3 = 6443. Partly clear pixels are skipped, because the map's own
      // colour is mixed in there.
      if (px[(static_cast<std::size_t>(y) * 800 + x) * 4 + 3] != 0) continue;
      ++clear;
      const int r = shot.at(x, y, 0), g = shot.at(x, y, 1), b = shot.at(x, y, 2);
      // (9, 9, 9) adds up to 27 and counts as bare; (10, 10, 10) reaches 30 and, with blue no
      // higher than red, counts as not water.
      if (r + g + b < 30) ++uncovered;        // the black the frame is cleared to
      else if (b <= r) ++notWater;            // figures may stand over the channel's edges
    }
  }
  // Without a good number of clear pixels the two checks below would pass with next to nothing
  // examined.
  ASSERT_GT(clear, 20000) << "the map picture has its channel";
  EXPECT_EQ(uncovered, 0) << "every clear pixel of the map shows the river";
  // Two percent are allowed: with 20001 clear pixels the limit is 20001 / 50 = 400, so up to 399
  // may differ.
  EXPECT_LT(notWater, clear / 50) << "what shows through is the blue water";
}

}  // namespace

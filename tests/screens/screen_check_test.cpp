/*
 * Tries the check on two kinds of dump: ones built by hand from small json helpers, and ones the
 * script driver takes of a running game. A table of hand-built moments goes through one
 * parameterised test, which compares the faults returned with the pieces expected, in order. What
 * covers a control is simply stated in those moments, since the check reads it from the dump and
 * never works it out from the boxes. The live test closes that gap by adding a button and a
 * picture to the title menu and letting the driver say what covers what. A separate test feeds
 * script lines to the dump list.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "../game/game_fixture.h"
#include "driver/ScriptDriver.h"
#include "screen_check.h"
#include "utility/AssetLookup.h"

using nlohmann::json;

namespace {

// A null cover still writes the key, and the check takes it as nothing lying over the centre.
// Leaving the key out is a fault at rest, so the case that needs this spells its object out by
// hand.
json control(const std::string& name, float x, float y, float w, float h, json cover = nullptr) {
  return {{"name", name}, {"x", x}, {"y", y}, {"w", w}, {"h", h}, {"alpha", 1}, {"control", true}, {"touch", true},
          {"cover", cover}};
}

// With control false the check never judges it for reach or cover. It only matters if its name is
// that of a modal layer, it has some alpha and it meets the stage; in all other cases it just
// shows the scene.
json decoration(const std::string& name, float x, float y, float w, float h, float alpha = 1) {
  return {{"name", name}, {"x", x}, {"y", y}, {"w", w}, {"h", h}, {"alpha", alpha}, {"control", false}, {"touch", false}};
}

// Only touch false makes a fault; with touch true the cover takes touches itself, as when two
// cards overlap.
json covered(const std::string& by, bool touch) { return {{"name", by}, {"touch", touch}}; }

struct Case {
  const char* what;
  const char* screen;
  // The order counts: it is the drawing order, and controls listed before a modal layer are not
  // judged for cover.
  json objects;
  bool atRest;
  std::vector<std::string> faults;  // a piece of each fault line expected, in order
};

// GoogleTest finds this by argument type and prints the case's description when it shows the
// parameter, not the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class ScreenCheck : public testing::TestWithParam<Case> {};

TEST_P(ScreenCheck, FindsWhatAChildCannotReach) {
  const Case& c = GetParam();
  const std::vector<std::string> got = screen_check::check({{"screen", c.screen}, {"objects", c.objects}}, c.atRest);
  // Must stop the test on a mismatch, as the loop below indexes both lists with one counter.
  ASSERT_EQ(got.size(), c.faults.size()) << c.what << (got.empty() ? "" : ": " + got.front());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NE(got[i].find(c.faults[i]), std::string::npos) << c.what << ": " << got[i];
}

// Many cases sit right at a limit. The pause button at x 747 ends at 747 + 66 = 813, just its
// allowance, while x 750 gives 816 and a fault. The waiting pause shade has its bottom at -480 +
// 480 = 0, which does not count as meeting the stage, so the cover below it is still reported. The
// half-shown btnYes ends at -20 + 54 = 34, so it is no longer parked and its top is judged.
const Case kCases[] = {
    {"a button inside the stage, nothing over it", "kamar_state",
     json::array({control("btnLeaderboard", 20, 20, 96, 50), control("Tombol_KeluarKeMenu", 703, 16, 96, 50)}), true, {}},
    {"a button pushed past the right edge", "kamar_state", json::array({control("Tombol_KeluarKeMenu", 710, 16, 96, 50)}),
     true, {"Tombol_KeluarKeMenu at (710.0, 16.0) 96.0 x 50.0 reaches past the stage: right to 806.0"}},
    {"a button moved wholly off the stage", "mainmap_state", json::array({control("btnLeaderboard", 20, -80, 96, 50)}),
     false, {"btnLeaderboard at (20.0, -80.0) 96.0 x 50.0 reaches past the stage: top to -80.0"}},
    {"a card past two edges at once", "Mengganti Pakaian", json::array({control("Sarung", -5, 400, 130, 112)}), false,
     {"left to -5.0, bottom to 512.0"}},
    {"panels waiting above the stage", "Puzzle Kasur",
     json::array({control("Menu_Restart", 748.5, -116, 44, 44), control("petunjuk", 78, -600, 644, 330),
                  control("btnYes", 200, -480, 120, 54, covered("petunjuk", false))}),
     true, {}},
    {"a panel's button half on the stage", "Puzzle Kasur", json::array({control("btnYes", 200, -20, 120, 54)}), false,
     {"btnYes at (200.0, -20.0) 120.0 x 54.0 reaches past the stage: top to -20.0"}},
    {"the pause button in its corner", "Berwudhu", json::array({control("Tombol_menu", 747, -10, 66, 66)}), true, {}},
    {"the pause button further out than its corner", "Berwudhu", json::array({control("Tombol_menu", 750, -12, 66, 66)}),
     true, {"top to -12.0, right to 816.0"}},
    {"rubbish and tiles resting 4 past the bottom", "Membuang Sampah",
     json::array({control("imageList[0]", 452.1f, 406, 78, 78), control("imageList[6]", 327.1f, 406, 78, 78)}), true, {}},
    {"tiles resting 4 past the bottom, the check button 5 past the right", "Belajar Matematika",
     json::array({control("imageList[2]", 2.2f, 375, 60, 109), control("checkButton", 720, 255, 85, 85)}), true, {}},
    {"an item lower than its fall leaves it", "Membuang Sampah", json::array({control("imageList[3]", 348, 408, 78, 78)}),
     true, {"imageList[3] at (348.0, 408.0) 78.0 x 78.0 reaches past the stage: bottom to 486.0"}},
    {"pieces of another game get no such room", "Puzzle Kasur", json::array({control("imageList[0]", 486, 290, 156, 195)}),
     true, {"bottom to 485.0"}},
    {"a decoration over a card's centre at rest", "Mengganti Pakaian",
     json::array({control("Sarung", 100, 115, 130, 112, covered("bunga", false)), decoration("bunga", 120, 130, 90, 90)}),
     true, {"Sarung at (100.0, 115.0) 130.0 x 112.0 has its centre covered by bunga"}},
    {"cards overlapping each other", "Membuang Sampah",
     json::array({control("imageList[6]", 327, 406, 78, 78, covered("image", true)), control("imageList[3]", 348, 406, 78, 78)}),
     true, {}},
    {"a decoration over a piece in play, while it is carried", "Puzzle Kasur",
     json::array({control("imageList[2]", 91, 96, 156, 195, covered("blok", false))}), false, {}},
    {"a dump that does not say what covers a control", "kamar_state",
     json::array({{{"name", "kasurClip"}, {"x", 200}, {"y", 258}, {"w", 383}, {"h", 214}, {"control", true}}}), true,
     {"does not say what covers its centre"}},
    {"the game waiting beneath the report's shade", "Mengganti Pakaian",
     json::array({control("Sarung", 100, 115, 130, 112, covered("Shade", false)),
                  control("Tombol_menu", 747, -10, 66, 66, covered("Shade", false)), decoration("Shade", 0, 0, 800, 480),
                  control("btnNext", 456, 333.6f, 84, 78)}),
     true, {}},
    {"a decoration over a report button", "Mengganti Pakaian",
     json::array({decoration("Shade", 0, 0, 800, 480), control("btnNext", 456, 333.6f, 84, 78, covered("BG_Hasil", false)),
                  decoration("BG_Hasil", 190, 50, 420, 380)}),
     true, {"btnNext at (456.0, 333.6) 84.0 x 78.0 has its centre covered by BG_Hasil"}},
    {"a pause shade waiting above the stage hides nothing", "Berwudhu",
     json::array({decoration("PauseShade", 0, -480, 800, 480, 0.7f),
                  control("imageList[0]", 29, 355, 101.6f, 104, covered("salahAnim", false))}),
     true, {"imageList[0] at (29.0, 355.0) 101.6 x 104.0 has its centre covered by salahAnim"}},
};

INSTANTIATE_TEST_SUITE_P(Moments, ScreenCheck, testing::ValuesIn(kCases));

TEST(ScreenCheckScript, ListsTheDumpsItWrites) {
  const std::string script =
      "# dump shots/not-this.json\n"
      "dump shots/menu.rest.json\n"
      "  dump   shots/map.play.json  \n"
      "dump\n"
      "dump a.json b.json\n"
      "screenshot shots/menu.png\n";
  // The inner parentheses keep the macro from splitting its arguments at the comma in the braces.
  // Lines with another first word, no file or a second file are dropped, and spaces around the
  // words do not matter.
  EXPECT_EQ(screen_check::dumpsOf(script), (std::vector<std::string>{"shots/menu.rest.json", "shots/map.play.json"}));
}

// The driver's dump and the check together, on the title menu with a button and a picture of our
// own: what the dump says covers the button is what the check judges.
class DumpAndCheck : public GameFixture {
 protected:
  // Puts both objects on the current screen, takes the dump, then removes them before judging it.
  // The result covers the whole screen, so a fault in one of the menu's own controls would show up
  // here too.
  std::vector<std::string> faultsWith(float buttonX, float decoX, float decoAlpha, bool decoAbove) {
    eng::State* screen = game_->state();
    auto* button = screen->add(lookup::button(lookup::picture("Leaderboard"), "tombolUji"));
    button->setPosition(buttonX, 200);
    auto deco = lookup::image("Leaderboard", "hiasan");
    deco->setAlpha(decoAlpha);
    deco->setPosition(decoX, 210);
    // Ownership of the picture moves away here, so the returned pointer is what later removes it.
    // The button's own index is the insertion point when the picture is to lie beneath.
    eng::DisplayObject* added = decoAbove ? screen->addChild(std::move(deco))
                                          : screen->addChildAt(std::move(deco), screen->childIndex(button));
    ScriptDriver driver(*game_, {}, out_, err_);
    const nlohmann::json d = driver.dump();
    // All cases share one menu screen; anything left behind would turn up in the next case's dump
    // and upset its fault count.
    added->removeFromParent();
    button->removeFromParent();
    return screen_check::check(d, true);
  }
  std::ostringstream out_, err_;
};

TEST_F(DumpAndCheck, APictureOverAButtonsCentreIsFoundByItsOpaquePixels) {
  start();
  ASSERT_TRUE(until(Main::STATE_MENU));
  // The dumps are judged as at rest, so the menu has to be settled before the first one is taken.
  seconds(10);
  struct {
    const char* what;
    float buttonX, decoX, decoAlpha;
    bool above;
    const char* fault;  // empty: none
  } cases[] = {
      {"an opaque picture over the centre", 100, 110, 1, true, "tombolUji at (100.0, 200.0) 96.0 x 50.0 has its centre covered by hiasan"},
      {"the same picture drawn beneath the button", 100, 110, 1, false, ""},
      {"the same picture faded to a ghost", 100, 110, 0.3f, true, ""},
      {"the same picture beside the button", 100, 300, 1, true, ""},
      {"no picture near, the button past the right edge", 740, 0, 1, true, "tombolUji at (740.0, 200.0) 96.0 x 50.0 reaches past the stage: right to 836.0"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> got = faultsWith(c.buttonX, c.decoX, c.decoAlpha, c.above);
    const std::string fault = c.fault;
    if (fault.empty()) {
      EXPECT_TRUE(got.empty()) << c.what << ": " << (got.empty() ? "" : got.front());
    } else {
      // Exactly one fault also shows that the rest of the menu gives none, and it guards the
      // front() below.
      ASSERT_EQ(got.size(), 1u) << c.what;
      EXPECT_NE(got.front().find(fault), std::string::npos) << c.what << ": " << got.front();
    }
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "States/State_Leaderboard.h"
#include "engine/text/text_field.h"
#include "game_fixture.h"

namespace {

class LeaderboardTest : public GameFixture {
 protected:
  // The store is emptied last, so each test starts with no scores and adds its own. The two
  // pictures must be registered before a board is opened.
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startOnFakeArt());
    GameData::assets->addTexture("bg_leaderboard", solid(80, 48));
    GameData::assets->addTexture("Tombol_kembaliLeaderboard", solid(170, 56));
    GameData::clearData();
  }

  // Builds a new board on each call, so earlier pointers into the old one must not be kept. The
  // result is null if the game ended up on another screen, which is why callers assert on it
  // first.
  State_Leaderboard* open() {
    game_->changeState(Main::STATE_LEADERBOARD);
    frames(1);
    board_ = dynamic_cast<State_Leaderboard*>(game_->state());
    return board_;
  }
  // Which rows show, as a string of 0/1 per row; the title, score and slots of a row go together.
  std::string rowsShown() const {
    // The title's visibility is the row's reference. A score or slot that disagrees with it fails
    // the test at once, yet the string is still completed: three listed games give "1110000".
    std::string s;
    for (int r = 0; r < State_Leaderboard::ROWS; ++r) {
      const bool t = board_->gameCategory[r]->visible();
      EXPECT_EQ(board_->scoreCategory[r]->visible(), t) << r;
      for (int j = 0; j < 3; ++j) EXPECT_EQ(board_->bintangOff[r][j]->visible(), t) << r << " " << j;
      s += t ? '1' : '0';
    }
    return s;
  }
  // Reads only the filled stars, left to right, so two stars give "**." and a hidden row gives
  // "...".
  std::string starsOf(int r) const {
    std::string s;
    for (int j = 0; j < 3; ++j) s += board_->bintangOn[r][j]->visible() ? '*' : '.';
    return s;
  }

  State_Leaderboard* board_ = nullptr;
};

TEST_F(LeaderboardTest, ListsTheGamesUpToTheLastOneThatSavedAScore) {
  struct Case {
    const char* what;
    // Game numbers start at 1. A game absent from this list was never saved, which is not the same
    // as being hidden: a later saved game still brings its row up.
    std::vector<std::pair<int, int>> saves;  // game number, score
    std::string rows;
    std::vector<std::string> scores;  // shown rows
  };
  // In the third case game 5 has no score but game 6 has, so row 4 is listed with "0" and only row
  // 6 stays hidden. The length of scores equals the number of 1s in rows.
  for (const Case& c : {
           Case{"fresh store", {}, "0000000", {}},
           Case{"first game only", {{1, 1200}}, "1000000", {"1200"}},
           Case{"sorting never finished", {{1, 6000}, {2, 800}, {3, 3000}, {4, 5000}, {6, 3100}},
                "1111110", {"6000", "800", "3000", "5000", "0", "3100"}},
           Case{"every game", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7000}},
                "1111111", {"1", "2", "3", "4", "5", "6", "7000"}},
       }) {
    SCOPED_TRACE(c.what);
    // Scores outlive a screen, so without this the rows of one case would show up in the next.
    GameData::clearData();
    for (auto [g, s] : c.saves) GameData::SaveScore(g, s);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(rowsShown(), c.rows);
    for (int r = 0; r < State_Leaderboard::ROWS; ++r) {
      if (r < static_cast<int>(c.scores.size())) {
        EXPECT_EQ(board_->scoreCategory[r]->text(), c.scores[r]) << r;
      } else {
        EXPECT_EQ(starsOf(r), "...") << "a hidden row shows no star";
      }
    }
    EXPECT_TRUE(board_->backBtn->visible());
    EXPECT_TRUE(board_->background->visible());
  }
}

TEST_F(LeaderboardTest, TitlesInTheStoryOrder) {
  ASSERT_NE(open(), nullptr);
  const std::vector<std::string> want = {"1. MEMBERSIHKAN KASUR", "2. MENGGANTI PAKAIAN",    "3. BERWUDHU",
                                         "4. MENANGKAP BUAH",     "5. MEMBUANG SAMPAH",      "6. TANTANGAN MATEMATIKA",
                                         "7. MEMBERSIHKAN JALAN"};
  // No score is saved here, so every row is hidden; the titles are expected to be set all the
  // same.
  for (int r = 0; r < State_Leaderboard::ROWS; ++r) EXPECT_EQ(board_->gameCategory[r]->text(), want[r]);
}

TEST_F(LeaderboardTest, StarsFromOneThreeAndFiveThousand) {
  struct Case {
    int score;
    const char* stars;
  };
  // The scores stand on both sides of each limit: 999 and 1000, 2999 and 3000, 4999 and 5000. A
  // limit compared with > instead of >= would fail at 1000, 3000 or 5000, and the last value shows
  // that stars stop at three.
  for (const Case& c : {Case{0, "..."}, Case{1, "..."}, Case{999, "..."}, Case{1000, "*.."}, Case{2999, "*.."},
                        Case{3000, "**."}, Case{4999, "**."}, Case{5000, "***"}, Case{123456, "***"}}) {
    SCOPED_TRACE(c.score);
    GameData::clearData();
    GameData::SaveScore(GameData::GAME_WUDHU, c.score);
    GameData::SaveScore(GameData::GAME_JIGSAWKASUR, 5000);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(starsOf(2), c.stars);
    EXPECT_EQ(board_->scoreCategory[2]->text(), std::to_string(c.score)) << "plain digits, no separator";
    EXPECT_EQ(starsOf(0), "***");
    // Row 1 lies between the two saved games, so a star here would mean that a neighbour's score
    // had leaked into it.
    EXPECT_EQ(starsOf(1), "...") << "a game below the last one that was never finished";
  }
}

TEST_F(LeaderboardTest, TextFieldsAndLayout) {
  GameData::SaveScore(GameData::GAME_CLEANSTREET, 4200);
  // The layout scales the design frame to the layout frame.
  struct Frame {
    std::uint32_t w, h;
  };
  for (const Frame& f : {Frame{800, 480}, Frame{1100, 700}}) {
    SCOPED_TRACE(f.w);
    // The layout frame has to be set before the board is opened, since positions are worked out
    // while it is built.
    GameData::CURSTAGEWIDTH = f.w;
    GameData::CURSTAGEHEIGHT = f.h;
    // Truncated to whole pixels, as every scaled design value is.
    auto X = [&](int v) { return static_cast<float>(static_cast<int>(v * static_cast<double>(f.w) / 800)); };
    // At 1100 x 700 the first title's y is 109 * 700 / 480 = 158.96, which becomes 158, and its x
    // is 110 * 1100 / 800 = 151.25, which becomes 151. Rounding to the nearest pixel would give
    // 159 and fail. At 800 x 480 the design values come out unchanged, so that frame alone could
    // not tell the two apart.
    auto Y = [&](int v) { return static_cast<float>(static_cast<int>(v * static_cast<double>(f.h) / 480)); };
    ASSERT_NE(open(), nullptr);
    // Without this, the font comparison below would also pass when both sides are null.
    ASSERT_NE(resources_2::hard, nullptr);
    for (int r = 0; r < State_Leaderboard::ROWS; ++r) {
      SCOPED_TRACE(r);
      for (eng::TextField* t : {board_->gameCategory[r], board_->scoreCategory[r]}) {
        EXPECT_EQ(t->font(), resources_2::hard);
        EXPECT_FLOAT_EQ(t->textScale(), 1);
        EXPECT_EQ(t->align(), eng::TextAlign::Left);
        EXPECT_FLOAT_EQ(t->fieldWidth(), 530);
        EXPECT_EQ(t->color(), State_Leaderboard::TEXT_COLOUR);
        EXPECT_EQ(t->color() >> 24, 0xFFu) << "opaque";
      }
      EXPECT_FLOAT_EQ(board_->gameCategory[r]->x(), X(110));
      EXPECT_FLOAT_EQ(board_->gameCategory[r]->y(), Y(109 + 30 * r));
      EXPECT_FLOAT_EQ(board_->scoreCategory[r]->x(), X(585));
      EXPECT_FLOAT_EQ(board_->scoreCategory[r]->y(), Y(109 + 30 * r));
      for (int j = 0; j < 3; ++j) {
        for (eng::Image* s : {board_->bintangOn[r][j], board_->bintangOff[r][j]}) {
          // Star columns are 30 design units apart, at 484, 514 and 544, between the title and the
          // score at 585. The stars sit 11 units lower than the text of their row.
          EXPECT_FLOAT_EQ(s->x(), X(484 + 30 * j));
          EXPECT_FLOAT_EQ(s->y(), Y(120 + 30 * r));
          EXPECT_FLOAT_EQ(s->scaleX(), 0.3f);
          EXPECT_FLOAT_EQ(s->scaleY(), 0.3f);
        }
      }
    }
    EXPECT_FLOAT_EQ(board_->backBtn->x(), X(125));
    EXPECT_FLOAT_EQ(board_->backBtn->y(), Y(350));
    EXPECT_FLOAT_EQ(board_->background->width(), 800) << "stretched over the logical stage";
    EXPECT_FLOAT_EQ(board_->background->height(), 480);
  }
}

TEST_F(LeaderboardTest, EachStarLiesAboveItsSlotAndTheBackButtonAboveAll) {
  ASSERT_NE(open(), nullptr);
  // Expected order from back to front: the background, then for each row the title, the score and
  // three slot and star pairs, then the button. With seven rows that makes 1 + 7 * 8 + 1 = 58
  // children.
  std::vector<eng::DisplayObject*> order = {board_->background};
  for (int r = 0; r < State_Leaderboard::ROWS; ++r) {
    order.push_back(board_->gameCategory[r]);
    order.push_back(board_->scoreCategory[r]);
    for (int j = 0; j < 3; ++j) {
      order.push_back(board_->bintangOff[r][j]);
      order.push_back(board_->bintangOn[r][j]);
    }
  }
  order.push_back(board_->backBtn);
  ASSERT_EQ(board_->numChildren(), static_cast<int>(order.size()));
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(board_->childAt(static_cast<int>(i)), order[i]) << i;
  EXPECT_EQ(board_->bintangOn[4][2]->name, "bintangOn[4][2]");
  EXPECT_EQ(board_->bintangOff[0][1]->name, "bintangOff[0][1]");
  EXPECT_EQ(board_->gameCategory[6]->name, "gameCategory[6]");
  EXPECT_EQ(board_->scoreCategory[3]->name, "scoreCategory[3]");
  EXPECT_EQ(board_->backBtn->name, "backBtn");
  // With no shade to wait for, the back button can change the screen at once, as the next test
  // requires.
  EXPECT_EQ(board_->LoadShade, nullptr) << "no loading shade of its own";
}

TEST_F(LeaderboardTest, BackButtonReturnsToTheLastWorldScreenAtOnceAndSilently) {
  for (const char* last : {Main::STATE_KAMAR, Main::STATE_MASJID, Main::STATE_RUMAHTOVIRA}) {
    SCOPED_TRACE(last);
    GameData::SaveLastState(last);
    // Cleared before the board opens, so that a call made while it is being built would be seen
    // too.
    sounds_->clear();
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(sounds_->calls().empty()) << "the world music plays on";
    const eng::Rect b = board_->backBtn->bounds(nullptr);
    // Two pixels in from the left edge, to show that the button takes touches near its border and
    // not just at its centre.
    tap(b.x + 2, b.y + b.height / 2);
    ASSERT_NE(game_->lastRequest(), Main::STATE_LEADERBOARD);
    // No time is run after the tap, so a delayed change, such as the bedroom's 1.5 s shade, would
    // fail here.
    EXPECT_EQ(game_->lastRequest(), last);
    EXPECT_EQ(game_->currentStateId(), last);
  }
}

TEST_F(LeaderboardTest, OnlyTheBackButtonLeaves) {
  GameData::SaveLastState(Main::STATE_KAMAR);
  // 3000 points light the first two stars of row 0, so the star tapped below is really on show.
  GameData::SaveScore(GameData::GAME_JIGSAWKASUR, 3000);
  ASSERT_NE(open(), nullptr);
  // The count also catches a board that was closed and built again, which the screen id alone
  // would not reveal.
  const int built = game_->screensBuilt();
  // The list type is written out because text fields and images have different pointer types and
  // need their common base.
  for (eng::DisplayObject* o : std::initializer_list<eng::DisplayObject*>{
           board_->gameCategory[0], board_->scoreCategory[0], board_->bintangOn[0][0], board_->background}) {
    tapOn(o);
  }
  seconds(2);
  EXPECT_EQ(game_->screensBuilt(), built);
  EXPECT_EQ(game_->currentStateId(), Main::STATE_LEADERBOARD);

  // It acts on the touch going down, not on its release.
  const eng::Rect b = board_->backBtn->bounds(nullptr);
  // The press is sent without its release, so the screen change can only come from the finger
  // going down. The rectangle is a copy and stays usable for the release below, when the board
  // itself has been replaced.
  game_->queueInput(eng::InputKind::Down, 0, b.x + b.width / 2, b.y + b.height / 2);
  frames(1);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_KAMAR);
  EXPECT_EQ(game_->screensBuilt(), built + 1);
  game_->queueInput(eng::InputKind::Up, 0, b.x + b.width / 2, b.y + b.height / 2);
  frames(1);
  // The release lands on the screen that has just opened and must not set off another change
  // there.
  EXPECT_EQ(game_->screensBuilt(), built + 1);
}

// ---------------------------------------------------------------------------------------------
// On the real pictures, drawn on the GPU; skipped where no GL context can be made.

class LeaderboardArtTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startAtLogo());
    GameData::clearData();
  }
};

// Shown at 0.3 of their size, a star and an empty slot must still be told apart at a glance: the
// star is gold at its heart, the slot hollow, its heart the panel's own light colour and only its
// rim drawn.
TEST_F(LeaderboardArtTest, EmptySlotsReadAsHollowBesideGoldStarsAtTheirSmallSize) {
  // By the limits of 1000, 3000 and 5000 these give 3, 1, 0, 2, 0, 3 and 1 stars. Game 7 has a
  // saved score, so all seven rows are listed and all 21 cells can be examined.
  const int scores[7] = {6000, 2500, 999, 3000, 0, 5200, 1000};
  for (int g = 0; g < 7; ++g) GameData::SaveScore(g + 1, scores[g]);
  game_->changeState(Main::STATE_LEADERBOARD);
  frames(2);
  auto* board = dynamic_cast<State_Leaderboard*>(game_->state());
  ASSERT_NE(board, nullptr);
  const eng::Snapshot shot = host_->capture();
  if (shot.empty()) GTEST_SKIP() << "no GL context through SDL's offscreen driver";
  // At a width of 800 a captured pixel matches a unit of the logical stage, so the bounds below
  // can serve directly as pixel positions.
  ASSERT_EQ(shot.width, 800);

  struct Rgb {
    int r, g, b;
  };
  auto avg = [&](int cx, int cy) {  // a 3 x 3 average, so one stray texel decides nothing
    Rgb c{0, 0, 0};
    for (int y = cy - 1; y <= cy + 1; ++y)
      for (int x = cx - 1; x <= cx + 1; ++x) c.r += shot.at(x, y, 0), c.g += shot.at(x, y, 1), c.b += shot.at(x, y, 2);
    return Rgb{c.r / 9, c.g / 9, c.b / 9};
  };
  int stars = 0, slots = 0;
  for (int r = 0; r < State_Leaderboard::ROWS; ++r) {
    for (int j = 0; j < 3; ++j) {
      SCOPED_TRACE("row " + std::to_string(r) + " slot " + std::to_string(j));
      const eng::Rect cell = board->bintangOff[r][j]->bounds(nullptr);
      const int cx = static_cast<int>(cell.x + cell.width / 2), cy = static_cast<int>(cell.y + cell.height / 2 + 0.5f);
      const Rgb heart = avg(cx, cy);
      // Sampled afresh for each cell, so a slot is compared with the background of its own row and
      // not with one fixed colour.
      const Rgb panel = avg(static_cast<int>(cell.x) - 5, cy);  // the row's stripe just left of the slots
      if (board->bintangOn[r][j]->visible()) {
        ++stars;
        EXPECT_GT(heart.r, 220);
        // Strong red alone would also fit white, where red minus blue is 0; the gap of 80 is what
        // makes the heart gold.
        EXPECT_GT(heart.r - heart.b, 80) << "a gold heart";
        continue;
      }
      ++slots;
      // The three channel differences are added up, so the limit of 45 allows about 15 for each
      // channel.
      EXPECT_LT(std::abs(heart.r - panel.r) + std::abs(heart.g - panel.g) + std::abs(heart.b - panel.b), 45)
          << "the slot's heart is the panel's colour (" << heart.r << "," << heart.g << "," << heart.b << " on "
          << panel.r << "," << panel.g << "," << panel.b << ")";
      // Starts at 765, the sum for pure white, so any pixel can lower it. This scan is needed
      // because a slot that was not drawn at all would pass the heart check: its centre would
      // simply be the panel.
      int darkest = 255 * 3;
      for (int y = static_cast<int>(cell.y); y < static_cast<int>(cell.y + cell.height); ++y)
        for (int x = static_cast<int>(cell.x); x < static_cast<int>(cell.x + cell.width); ++x)
          darkest = std::min(darkest, shot.at(x, y, 0) + shot.at(x, y, 1) + shot.at(x, y, 2));
      EXPECT_LT(darkest, panel.r + panel.g + panel.b - 120) << "its rim shows";
    }
  }
  // The terms follow the rows from the top and add up to 10, which leaves 11 empty slots. The
  // totals also prove that the loop met both kinds of cell.
  EXPECT_EQ(stars, 3 + 1 + 0 + 2 + 0 + 3 + 1);
  EXPECT_EQ(slots, 21 - stars);
}

}  // namespace

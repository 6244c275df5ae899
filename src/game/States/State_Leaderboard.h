#pragma once
#include <array>
#include <cstdint>

#include "States/BaseState.h"

class Main;
namespace eng {
class TextField;
}

// The best score and stars of each mini-game, from the first up to the highest-numbered one that
// has saved a score. A still table: no animation, no sound; the back button returns to the last
// world screen at once.
class State_Leaderboard : public BaseState {
 public:
  static constexpr int ROWS = 7;
  static constexpr int STARS = 3;
  // The best score from which each star of a row shows.
  static constexpr std::array<std::int32_t, STARS> STAR_SCORES = {1000, 3000, 5000};
  static constexpr float STAR_SCALE = 0.3f;
  static constexpr float TEXT_WIDTH = 530;
  static constexpr float TEXT_HEIGHT = 30;
  // Dark wood, the colour of the board's own column headings.
  static constexpr std::uint32_t TEXT_COLOUR = 0xFF5C3317;

  // Row titles, in the story's order of the games.
  static const std::array<const char*, ROWS>& titles();

  explicit State_Leaderboard(Main& main);
  ~State_Leaderboard() override;

  void initialize() override;
  void destroy() override;

  eng::Button* backBtn = nullptr;
  std::array<eng::TextField*, ROWS> gameCategory{};
  std::array<eng::TextField*, ROWS> scoreCategory{};
  std::array<std::array<eng::Image*, STARS>, ROWS> bintangOn{};
  std::array<std::array<eng::Image*, STARS>, ROWS> bintangOff{};

 protected:
  void initBackground() override;

 private:
  void LoadContent();
  void init();
  void DrawContent();
  void SetVisible();
  void onBack(eng::TouchEvent& e);

  // Made in LoadContent and init, added in DrawContent in drawing order.
  std::unique_ptr<eng::Button> backOwned_;
  std::array<std::unique_ptr<eng::TextField>, ROWS> titleOwned_, scoreOwned_;
  std::array<std::array<std::unique_ptr<eng::Image>, STARS>, ROWS> onOwned_, offOwned_;
};

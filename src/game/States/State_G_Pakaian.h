#pragma once
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "States/BaseState.h"
#include "engine/core/geom.h"
#include "engine/core/random.h"

class Main;

// The dressing game: a memory game of twelve cards, two of each of six things worn for prayer.
// The cards fly face up into a 4 x 3 grid and are covered; the player turns two at a time.
class State_G_Pakaian : public BaseState {
 public:
  explicit State_G_Pakaian(Main& main);

  void initialize() override;
  void destroy() override;

  // Read-only views for tests and tools.
  const std::vector<eng::Image*>& cardCollection() const { return _cardCollection; }
  const std::vector<eng::Image*>& cardBack() const { return _cardBack; }
  const std::vector<eng::Point>& cardPos() const { return _cardPos; }
  unsigned openedCard() const { return _openedCard; }
  bool canTouchCard() const { return _canTouchCard; }
  unsigned trueCard() const { return _trueCard; }
  bool ended() const { return ended_; }

  // Shuffles in place and hands the same list back: each place in turn swaps with any place,
  // drawn among all of them.
  template <class T>
  static std::vector<T>& shuffleCard(std::vector<T>& list);

 protected:
  void initBackground() override;

 private:
  void LoadContent();
  void init();
  void DrawContent();
  void dealt();
  void btnHandler(eng::TouchEvent& e, eng::Image* back);
  void compare();
  void onTick();
  void report();
  static bool faceDown(const eng::Image* back) { return back->alpha() >= 1; }

  std::vector<eng::Image*> _cardCollection;
  std::vector<eng::Image*> _cardBack;
  std::vector<eng::Point> _cardPos;
  unsigned _openedCard = 0;
  eng::DisplayObject* FIRST_CARD = nullptr;
  eng::DisplayObject* SECOND_CARD = nullptr;
  bool _canTouchCard = false;
  unsigned _trueCard = 0;

  // Built in LoadContent, added in DrawContent.
  std::vector<std::unique_ptr<eng::Image>> faces_, backs_;
  int tickListener_ = 0;
  bool ended_ = false;
};

template <class T>
std::vector<T>& State_G_Pakaian::shuffleCard(std::vector<T>& list) {
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t j = static_cast<std::size_t>(eng::Random::shared().uniform() * static_cast<double>(n));
    if (j >= n) j = n - 1;  // uniform() stays below 1; guard the rounding all the same
    std::swap(list[i], list[j]);
  }
  return list;
}

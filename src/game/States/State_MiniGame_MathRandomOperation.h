#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Entity/miniGameObject/PuzzlePiece.h"
#include "States/BaseState.h"
#include "utility/FingerHolds.h"
#include "engine/core/geom.h"

class Main;

// The arithmetic challenge at Tovira's blackboard: one drawn equation whose operator and digits
// are dealt as seven tiles; the player drags them into the board's seven slots and checks.
class State_MiniGame_MathRandomOperation : public BaseState {
 public:
  static constexpr std::int32_t TIME = 120;  // the clock's start value, seconds
  // Divisors tried in this order, for the "x" and "/" equations.
  static constexpr std::array<std::int32_t, 9> pembagi{2, 3, 4, 5, 6, 7, 8, 9, 1};
  // What a slot holds when it has never held a tile, and when its tile was taken out.
  static constexpr const char* SLOT_NEVER = "-1";
  static constexpr const char* SLOT_EMPTIED = "99";

  // num1 op num2 = result, every number 0 to 99.
  struct Equation {
    std::int32_t num1 = 0, num2 = 0, result = 0;
    std::string op;
  };
  // Draws an equation with `randomInt` (both ends included): the result, a pick that chooses the
  // operator, and for "+" / "-" the second number.
  static Equation drawEquation(const std::function<std::int32_t(std::int32_t, std::int32_t)>& randomInt);
  // The symbols to deal: the operator, the digits of num1, num2 and result, then "0" up to seven.
  static std::vector<std::string> symbolsOf(const Equation& eq);
  // `first op second` with whole numbers; "/" truncates toward zero and gives 0 for a zero divisor.
  static std::int32_t apply(std::int32_t first, const std::string& op, std::int32_t second);
  static bool IsOperator(const std::string& symbol);

  explicit State_MiniGame_MathRandomOperation(Main& main);
  ~State_MiniGame_MathRandomOperation() override;

  void initialize() override;

  // Judges the board with the drawn operator (does nothing once the clock is at 0).
  void CheckResult();
  // The slot of an index 0 to 6 (the table order: the six digit slots, then the operator's).
  const eng::Rect& slotAt(int index) const { return *slots_[static_cast<std::size_t>(index)]; }

  float blokWidth = 60;
  float blokHeight = 109;
  std::int32_t result = 0;
  std::int32_t num1 = 0;
  std::int32_t num2 = 0;
  std::string operandSlot;
  std::vector<std::string> itemList;

  // Only a slot's top-left is used.
  eng::Rect numOneSlotOne, numOneSlotTwo, numTwoSlotOne, numTwoSlotTwo, resultSlotOne, resultSlotTwo, operatorSlot;
  // Per slot: the symbol of its tile, SLOT_NEVER or SLOT_EMPTIED.
  std::array<std::string, 7> slotList;
  std::array<bool, 7> slotListOccupiedStatus{};

  std::vector<PuzzlePiece*> imageList;
  eng::Image* board = nullptr;
  eng::Image* efekSalah = nullptr;
  eng::Button* checkButton = nullptr;

  bool ended() const { return ended_; }
  bool tilesMoving() const { return frameListener_ != 0; }

 protected:
  void initBackground() override;

 private:
  void LoadContent();
  void initializeSlot();
  void Init();
  void DrawContent();
  void GenerateBlocks();
  void GenerateOneBlock(std::int32_t id, const std::string& symbol);
  void touchHandler(eng::TouchEvent& e);
  void handleTouch(const eng::Touch& t);
  void takeOut(PuzzlePiece* tile);
  void onEnterFrame();
  void onTick();
  void putAbove(eng::DisplayObject* obj, eng::DisplayObject* anchor);

  std::array<eng::Rect*, 7> slots_{};
  FingerHolds holders_;  // the tile each finger down holds
  // Made before they are added, in their drawing order.
  std::unique_ptr<eng::Image> boardOwned_, efekSalahOwned_;
  std::unique_ptr<eng::Button> checkButtonOwned_;
  int tickListener_ = 0;
  eng::ListenerId touchListener_ = 0;
  eng::ListenerId frameListener_ = 0;
  bool ended_ = false;
};

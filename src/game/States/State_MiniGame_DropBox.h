#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Entity/miniGameObject/PuzzlePiece.h"
#include "States/BaseState.h"
#include "utility/FingerHolds.h"
#include "engine/skeleton/figure_factory.h"

class Main;
namespace eng {
class Figure;
class Stage;
}  // namespace eng

// Tovira's rubbish: seven items wait at the top and fall once released; the player drags each
// into the organic bin (wet, +250) or the non-organic bin (dry, +200); a wrong bin costs 100,
// never below 0. A judged item is replaced at once. 60 s.
class State_MiniGame_DropBox : public BaseState {
 public:
  static constexpr int jumlahBlok = 7;
  // Hold states, kept in an item's `slot`; a new item keeps the piece's 99.
  static constexpr std::int32_t ISHOLD = 0;
  static constexpr std::int32_t ISRELEASED = 1;
  static constexpr std::int32_t kNew = 99;
  static constexpr float kFallSpeed = 7;  // logical pixels a frame, not scaled
  static constexpr std::int32_t kScoreBasah = 250;
  static constexpr std::int32_t kScoreKering = 200;
  static constexpr std::int32_t kScoreSalah = -100;
  static constexpr const char* BASAH = "basah";
  static constexpr const char* KERING = "kering";

  explicit State_MiniGame_DropBox(Main& main);
  ~State_MiniGame_DropBox() override;

  void initialize() override;
  void destroy() override;

  // Makes one item at the top, just above the background.
  void GenerateBlocks();

  std::int32_t blokWidth = 78;
  std::int32_t blokHeight = 78;
  // The items in play, in the order made; a judged item leaves and its replacement is appended.
  std::vector<PuzzlePiece*> imageList;
  eng::Figure* tempatSampahOrganik = nullptr;
  eng::Figure* tempatSampahNonOrganik = nullptr;

  bool ended() const { return ended_; }
  // Whether touchHandler is on the stage (tests).
  bool listensOnStage() const { return stageTouch_ != 0; }

 protected:
  void initBackground() override;

 private:
  void LoadContent();
  void Init();
  void DrawContent();
  void touchHandler(eng::TouchEvent& e);
  void onEnterFrame();
  // True when the item was judged (and so has left play).
  bool judge(PuzzlePiece* item);
  void onTick();
  void destroy2();
  void leaveStage();
  void stopFrames();
  void renameItems();
  void releaseBins();
  eng::Figure* makeBin(const char* figure, const char* field);

  eng::FigureFactory factory_;
  eng::Stage* stage_ = nullptr;  // where touchHandler listens
  eng::ListenerId stageTouch_ = 0;
  eng::ListenerId enterFrame_ = 0;
  int tickListener_ = 0;
  bool ended_ = false;
  std::vector<eng::WeakRef<PuzzlePiece>> visiting_;  // a frame's copy of imageList
  FingerHolds holders_;  // the item each finger now down carries
};

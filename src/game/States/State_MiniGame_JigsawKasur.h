#pragma once
#include <set>
#include <vector>

#include "Entity/miniGameObject/PuzzlePiece.h"
#include "States/BaseState.h"

class Main;

// The bed puzzle: six pictures of a bed, each cut into 3 x 2 pieces that scatter and must be
// dragged back into their cells, on one clock.
class State_MiniGame_JigsawKasur : public BaseState {
 public:
  explicit State_MiniGame_JigsawKasur(Main& main);

  void initialize() override;

  eng::Image* blok = nullptr;
  std::vector<PuzzlePiece*> imageList;
  int counter = 0;
  std::int32_t prevTime = 0;
  float imageWidth = 156;
  float imageHeight = 195;
  bool ended() const { return ended_; }

 protected:
  void initBackground() override;

 private:
  void LoadContent();
  void CheckStageSize();
  void init();
  void DrawContent();
  void resetGame();
  void GoBackBox();
  void btnHandler(eng::TouchEvent& e);
  void handleTouch(eng::TouchEvent& e);
  void onTick();
  void winDelay();
  void nextLevel();
  void endGame();
  void destroy2();
  void writeHud();
  void putAboveBackground(eng::DisplayObject* obj);

  int tickListener_ = 0;
  eng::ListenerId touchListener_ = 0;
  bool ended_ = false;
  std::unique_ptr<eng::Image> pendingBlok_;  // made in LoadContent, added in DrawContent
  std::vector<const PuzzlePiece*> settled_;  // pieces of this picture whose scatter has ended
  std::set<int> lockingTouches_;             // touches that locked a piece and are still down
};

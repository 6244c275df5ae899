#pragma once
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Entity/miniGameObject/PuzzlePiece.h"
#include "States/BaseState.h"
#include "utility/FingerHolds.h"
#include "engine/skeleton/figure_factory.h"

class Main;
namespace eng {
class Figure;
class MovieClip;
class SkeletonData;
class TextureAtlas;
}  // namespace eng

// The ablution game: six step cards in a shuffled row; the player drags them onto the target in
// the order of ablution, and a figure acts each accepted step out.
class State_MiniGame_Wudhu : public BaseState {
 public:
  // The screen's own compiled-in figure: skeleton description, atlas picture and description.
  static constexpr const char* skeletonXMLData = "State_MiniGame_Wudhu/skeletonXMLData";
  static constexpr const char* wudhuTexture = "State_MiniGame_Wudhu/wudhuTexture";
  static constexpr const char* wudhuXMLData = "State_MiniGame_Wudhu/wudhuXMLData";

  explicit State_MiniGame_Wudhu(Main& main);
  ~State_MiniGame_Wudhu() override;

  void initialize() override;
  void destroy() override;

  // Number of steps and of cards.
  static constexpr int jum = 6;

  // Read-only views for tests and tools.
  const std::vector<PuzzlePiece*>& cards() const { return imageList; }
  const std::vector<int>& rowX() const { return originPosArray; }
  int accepted() const { return counter; }
  double lastEndTime() const { return endTime; }
  bool awaitingRelease() const { return adaYangBenar; }
  const eng::Image* target() const { return targetBgImage; }
  const eng::MovieClip* rightFeedback() const { return bnrAnim; }
  const eng::MovieClip* wrongFeedback() const { return salahAnim; }
  eng::Figure* figure() const { return orangWudhu; }
  bool ended() const { return ended_; }

  // Puts a list into a random order with a sort whose comparison answers at random; it ends and
  // keeps every entry whatever the answers.
  static void randomize(std::vector<PuzzlePiece*>& list);

 protected:
  void initBackground() override;

 private:
  void LoadContent();
  void CheckStageSize();
  void Init();
  void DrawContent();
  void resetGame();
  void btnHandler(eng::TouchEvent& e);
  void Shuffle();
  void switchAnimation();
  void haltFigure();
  void showFeedback(eng::MovieClip* clip);
  void onTick();
  void CheckScore();
  void destroy2();
  void resetPuzzle();
  // A card's top-left at its home, at once or over the return slide.
  void sendHome(PuzzlePiece* card, bool slide);
  bool onTarget(const PuzzlePiece* card) const;
  void releaseFigure();
  // Whether a finger now down, other than `except`, holds the card.

  std::vector<PuzzlePiece*> imageList;
  std::vector<int> originPosArray;
  int counter = 0;
  double endTime = std::numeric_limits<double>::quiet_NaN();  // NaN until the first acceptance: equal to no clock value
  bool adaYangBenar = false;
  PuzzlePiece* pBenar = nullptr;
  eng::Image* targetBgImage = nullptr;
  eng::MovieClip* bnrAnim = nullptr;
  eng::MovieClip* salahAnim = nullptr;
  double imageWidth = 130;
  double imageHeight = 130;

  eng::Figure* orangWudhu = nullptr;
  std::shared_ptr<const eng::SkeletonData> ownSkeleton_;
  std::shared_ptr<eng::TextureAtlas> ownAtlas_;
  eng::FigureFactory factory_;

  // Made in LoadContent, added in DrawContent.
  std::unique_ptr<eng::Image> targetOwned_;
  std::unique_ptr<eng::MovieClip> bnrOwned_, salahOwned_;
  // Accepted cards leave the screen but stay in imageList; they are kept alive here.
  std::vector<std::unique_ptr<eng::DisplayObject>> offBoard_;
  // Accepted cards whose fingers are still down, oldest first; each is paid for when its own lifts.
  std::vector<PuzzlePiece*> pending_;
  // The card each finger now down picked up.
  FingerHolds holders_;
  float cardWidth_ = 0, cardHeight_ = 0;
  int rowY_ = 0;
  int tickListener_ = 0;
  eng::ListenerId touchListener_ = 0;
  bool ended_ = false;
};

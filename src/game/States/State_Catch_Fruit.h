#pragma once
#include <memory>
#include <vector>

#include "States/BaseState.h"
#include "engine/core/geom.h"
#include "engine/skeleton/figure_factory.h"

class Main;
namespace eng {
class Figure;
class SkeletonData;
class TextureAtlas;
}  // namespace eng

// The garden's deed: fruit and rubbish fall in waves of five and Pendaru walks a basket along the
// bottom to where the finger is. Fruit +300, rubbish -50, never below 0; always the full 60 s.
// Falling and walking are counted in frames (fixed pixels a frame) and run only while the clock does.
class State_Catch_Fruit : public BaseState {
 public:
  // The screen's own compiled-in catcher: skeleton description, atlas picture and description.
  static constexpr const char* SkeletonXMLData = "State_Catch_Fruit/SkeletonXMLData";
  static constexpr const char* textureImage = "State_Catch_Fruit/textureImage";
  static constexpr const char* XMLData = "State_Catch_Fruit/XMLData";

  static constexpr int BASE_SPEED = 5;   // fall, pixels a frame, set again every wave
  static constexpr int VELOCITY = 0;     // added to the fall speed after each move
  static constexpr int HERO_SPEED = 15;  // catcher's step a frame; also its snap distance
  static constexpr int SCORE_BENAR = 300;
  static constexpr int SCORE_SALAH = 50;
  static constexpr const char* SAMPAH = "Sampah";
  static constexpr const char* BUAH = "buah";
  static constexpr bool LEFT = false;
  static constexpr bool RIGHT = true;
  static constexpr int kPoolSize = 17;
  static constexpr int kWaveSize = 5;

  explicit State_Catch_Fruit(Main& main);
  ~State_Catch_Fruit() override;

  void initialize() override;
  // Once a frame while active; the passed time is ignored: motion is per frame.
  void update(double passedSeconds) override;
  void destroy() override;

  // The seventeen falling pictures, made once per build; entries 0 to 4 are the current wave.
  // Each picture is named after its kind, "Sampah" or "buah", and the kind is read from that name.
  std::vector<eng::Image*> _cardCollection;
  std::vector<eng::Point> _cardPos;  // the wave's five start points
  eng::DisplayObject* _hero = nullptr;  // the catcher's display
  eng::Figure* heroFigure = nullptr;    // the same catcher, to switch and stop its animations
  bool isHeroMove = false;
  eng::Point targetPos;  // only x is used
  double FRUIT_SPEED = BASE_SPEED;

  bool ended() const { return ended_; }

  // A new wave: shuffle the pool and put its first five at the start points.
  void setFruitPosition();

 protected:
  void initBackground() override;

 private:
  void LoadContent();
  void init();
  void DrawContent();
  void shuffleCard();
  void moveHero(bool direction);
  void btnHandler(eng::TouchEvent& e);
  void onTick();
  void report();
  void releaseHero();
  float stageWidth();
  float stageHeight();

  std::shared_ptr<const eng::SkeletonData> skeleton_;
  std::shared_ptr<eng::TextureAtlas> atlas_;
  eng::FigureFactory factory_;
  // Made in LoadContent, added in DrawContent.
  std::vector<std::unique_ptr<eng::Image>> poolOwned_;
  std::unique_ptr<eng::Figure> heroOwned_;
  int tickListener_ = 0;
  bool ended_ = false;
  // Fingers now down that began while the clock ran, oldest first, each at its last point.
  struct Finger {
    int id;
    eng::Point at;
  };
  std::vector<Finger> fingers_;
};

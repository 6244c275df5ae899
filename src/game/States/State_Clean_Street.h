#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "States/BaseState.h"
#include "engine/skeleton/figure_factory.h"
#include "engine/tween/juggler.h"

class Main;
namespace eng {
class Figure;
class SkeletonData;
class TextureAtlas;
}  // namespace eng

// Cleaning the street: six metal hazards and fruit lie in a row; the rightmost is dragged up to
// the metal collector or down to the fruit collector. Runs its full minute; no goal to reach.
class State_Clean_Street : public BaseState {
 public:
  // The screen's own compiled-in skeleton description and atlas (picture and description).
  static constexpr const char* SkeletonXMLData = "State_Clean_Street/SkeletonXMLData";
  static constexpr const char* textureImage = "State_Clean_Street/textureImage";
  static constexpr const char* XMLData = "State_Clean_Street/XMLData";
  // Kind names; an object's name is its kind.
  static constexpr const char* BESI = "besi";
  static constexpr const char* BUAH = "buah";
  // Frames of "AtlasStreet" by kind number: 0 to 2 metal, 3 to 5 fruit.
  static constexpr std::array<const char*, 6> kindFrames{"MembuangBatu_PakuPayung", "MembuangBatu_paku",
                                                         "MembuangBatu_ranjau",     "MembuangBatu_durian",
                                                         "MembuangBatu_pisang",     "MembuangBatu_semangka"};

  explicit State_Clean_Street(Main& main);
  ~State_Clean_Street() override;

  void initialize() override;
  void destroy() override;

  // A new object of kind number 0 to 5, named by its kind.
  std::unique_ptr<eng::Image> getImage(int kind) const;

  // The row, entry 0 at the left end (waiting off the screen), entry 5 the one the player moves.
  std::vector<eng::Image*> sampahOnStreet;
  std::array<float, 6> sampahXPos{};
  float sampahYPos = 220;

  // The collectors (figures) and their drop zones (pictures never added to the screen).
  eng::Figure* besi = nullptr;
  eng::Figure* buah = nullptr;
  eng::Image* besiCollector = nullptr;
  eng::Image* buahCollector = nullptr;

  bool ended() const { return ended_; }

 protected:
  void initBackground() override;

 private:
  void LoadContent();
  void init();
  void DrawContent();
  std::unique_ptr<eng::Image> randomObject() const;
  void btnHandler(eng::TouchEvent& e);
  void handleTouch(const eng::Touch& t);
  void swapImage();
  void moveBack(eng::Image* obj);
  bool returning() const;
  void react(eng::Figure* collector, const char* animation);
  void setIdle(eng::Figure* collector);
  void onTick();
  void report();
  void releaseFigures();
  float stageW();
  float stageH();

  std::shared_ptr<const eng::SkeletonData> skeleton_;
  std::shared_ptr<eng::TextureAtlas> atlas_;
  eng::FigureFactory factory_;
  // Made in LoadContent / init, added in DrawContent; the zones stay here for good.
  std::unique_ptr<eng::Figure> besiOwned_, buahOwned_;
  std::unique_ptr<eng::Image> besiZone_, buahZone_;
  std::vector<std::unique_ptr<eng::Image>> rowOwned_;
  int tickListener_ = 0;
  eng::ListenerId touchListener_ = 0;
  bool ended_ = false;
  // The rightmost object's return to the row, while it runs, and the fingers holding it.
  eng::WeakRef<eng::Tween> returning_;
  std::set<int> holders_;
};

#pragma once
#include <memory>
#include <string>

#include "States/BaseState.h"
#include "engine/skeleton/figure_factory.h"

class Main;
namespace eng {
class Figure;
class SkeletonData;
class TextureAtlas;
}  // namespace eng

// The title menu: flies in its titles, a butterfly and three buttons; starts a new game (asking
// first over a game in progress), continues at the last world screen, quits, and switches the
// music off and on. Hands over directly, after a fly-out of its own.
class State_Menu : public BaseState {
 public:
  // The menu's own compiled-in butterfly: atlas picture, atlas description, skeleton description.
  static constexpr const char* textureImage = "State_Menu/textureImage";
  static constexpr const char* XMLData = "State_Menu/XMLData";
  static constexpr const char* SkeletonXMLData = "State_Menu/SkeletonXMLData";

  explicit State_Menu(Main& main);
  ~State_Menu() override;

  void initialize() override;
  void destroy() override;

  // The fly-out; ends with changeState for `state`. One hand-over only: a later request while
  // flying out changes where it goes, not when.
  void AnimateOutContent(const std::string& state);

  eng::Button* _btnStart = nullptr;
  eng::Button* _btnLanjut = nullptr;
  eng::Button* _btnExit = nullptr;
  eng::Image* _title1 = nullptr;
  eng::Image* _title2 = nullptr;
  eng::Button* _btnMusic = nullptr;
  eng::Button* _btnMusicOff = nullptr;
  eng::Figure* kupu2 = nullptr;
  eng::DisplayObject* kupu2Clip = nullptr;

  // Phases, for tests and the script driver.
  bool musicReacts() const { return musicReacts_; }
  bool buttonsReact() const { return buttonsReact_; }
  bool flyingOut() const { return flyingOut_; }
  const std::string& flyOutTarget() const { return target_; }

 protected:
  void initBackground() override;

 private:
  void LoadContent();
  void initContent();
  void DrawContent();
  void AnimateInContent();
  void btnHandler(eng::TouchEvent& e);
  void showConfirmationUlang();
  void hideConfirmationUlang();
  void slideConfirmation(eng::DisplayObject* obj, float y);
  void handOver();
  void releaseButterfly();

  float stageW() const;
  float stageH() const;

  // Built here, added in DrawContent in the drawing order.
  std::unique_ptr<eng::Button> startOwned_, lanjutOwned_, exitOwned_, musicOwned_, musicOffOwned_;
  std::unique_ptr<eng::Image> title1Owned_, title2Owned_;
  std::unique_ptr<eng::Figure> kupu2Owned_;

  // The butterfly's data belongs to this build of the menu.
  std::shared_ptr<const eng::SkeletonData> skeleton_;
  std::shared_ptr<eng::TextureAtlas> atlas_;
  eng::FigureFactory factory_;

  bool musicReacts_ = false;
  bool buttonsReact_ = false;
  bool startStopped_ = false;  // after a yes
  bool flyingOut_ = false;
  bool handedOver_ = false;
  std::string target_;
};

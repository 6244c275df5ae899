#include "States/State_Load.h"

#include "Data/GameData.h"
#include "Main.h"
#include "Resources/resources.h"
#include "engine/assets/asset_manager.h"
#include "engine/assets/texture_atlas.h"

const char* const State_Load::kFolders[8] = {
    "embed/background/",      "embed/Splash_Logo",   "embed/Report",        "embed/Splash_BuangSampah",
    "embed/Splash_Matematika", "embed/Splash_MenataKasur", "embed/Splash_Wudhu", "embed/UI"};

// Advances the registry once a frame from the engine's juggler, from the step after the screen
// came on the stage (so the loading picture is seen); it dies with the screen.
class State_Load::Pump : public eng::Animatable {
 public:
  Pump(State_Load& owner, std::shared_ptr<eng::AssetManager> assets) : owner_(owner), assets_(std::move(assets)) {}
  void advanceTime(eng::Nanos) override {
    if (!owner_.stage()) return;
    if (auto a = assets_.lock()) a->advance();
  }

 private:
  State_Load& owner_;
  std::weak_ptr<eng::AssetManager> assets_;
};

State_Load::State_Load(Main& main) : mainClass(&main) {
  auto pic = std::make_unique<eng::Image>(resources::texture("loading"));
  pic->name = "_load";
  pic->setPosition(0, 0);
  _load = add(std::move(pic));
}

void State_Load::initialize() {
  // Only now, on the stage, is the running game's registry replaced: a load screen that never
  // came in leaves every picture where it was.
  Main& main = *mainClass;
  GameData::assets = std::make_shared<eng::AssetManager>(1.0, false, main.host() && main.host()->debugBuild());
  GameData::assets->setAppDir(main.options().appDir);
  if (main.host()) GameData::assets->setTimeSource(main.host()->wallClock());
  for (const char* folder : kFolders) GameData::assets->enqueue(folder);
  GameData::isLoad = false;
  pump_ = std::make_unique<Pump>(*this, GameData::assets);
  main.juggler().add(pump_.get());
  GameData::assets->loadQueue([this](double ratio) { onProgress(ratio); });
}

State_Load::~State_Load() = default;

void State_Load::onProgress(double ratio) {
  if (ratio < 1.0 || done_) return;
  done_ = true;
  struct Sheet {
    const char* name;
    const char* picture;
    const char* xml;
  };
  static const Sheet kSheets[] = {
      {"AtlasMenu", "SplashMenu_sheetTex", "SplashMenu_sheetXML"},
      {"AtlasReport", "Report_sheetTex", "Report_sheetXML"},
      {"AtlasPakaian", "SplashGPakaian_sheetTex", "SplashGPakaian_sheetXML"},
      {"AtlasFruit", "SplashFruit_sheetTex", "SplashFruit_sheetXML"},
      {"AtlasStreet", "SplashStreet_sheetTex", "SplashStreet_sheetXML"},
  };
  for (const Sheet& s : kSheets) {
    if (auto atlas = resources::atlas(s.name, s.picture, s.xml)) GameData::assets->addTextureAtlas(s.name, atlas);
  }
  GameData::isLoad = true;
  GameData::LoadData();
  GameData::CURSTAGEHEIGHT = 480;
  GameData::CURSTAGEWIDTH = 800;
  if (eng::Stage* st = &mainClass->stage()) {
    GameData::CURSTAGEHEIGHT = static_cast<std::uint32_t>(st->stageHeight());
    GameData::CURSTAGEWIDTH = static_cast<std::uint32_t>(st->stageWidth());
  }
  mainClass->changeState(Main::STATE_LOGO);
}

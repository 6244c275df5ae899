#include "Main.h"

#include <stdexcept>

#include "Data/GameData.h"
#include "Resources/resources_2.h"
#include "States/State_Load.h"
#include "States/State_Logo.h"
#include "States/State_Catch_Fruit.h"
#include "States/State_DoaDuniaAkhirat.h"
#include "States/State_DoaOrangTua.h"
#include "States/State_Ending.h"
#include "States/State_Hadits.h"
#include "States/State_Intro.h"
#include "States/State_Kamar.h"
#include "States/State_Leaderboard.h"
#include "States/State_MainMap.h"
#include "States/State_Masjid.h"
#include "States/State_Menu.h"
#include "States/State_G_Pakaian.h"
#include "States/State_MiniGame_DropBox.h"
#include "States/State_MiniGame_JigsawKasur.h"
#include "States/State_MiniGame_MathRandomOperation.h"
#include "States/State_Clean_Street.h"
#include "States/State_MiniGame_Wudhu.h"
#include "States/State_RumahTovira.h"
#include "States/State_Sholat.h"
#include "engine/audio/sound_backend.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/log.h"
#include "engine/share/share.h"

namespace {
Main* g_main = nullptr;

using Factory = std::unique_ptr<eng::State> (*)();

template <class S>
std::unique_ptr<eng::State> build() {
  return std::make_unique<S>(*g_main);
}

// Identifier -> screen. Screens not in this build are absent and ignored, as "popup" is.
const std::map<std::string, Factory>& screens() {
  static const std::map<std::string, Factory> table = {
      {Main::STATE_LOGO, &build<State_Logo>},
      {Main::STATE_MENU, &build<State_Menu>},
      {Main::STATE_KAMAR, &build<State_Kamar>},
      {Main::STATE_MAINMAP, &build<State_MainMap>},
      {Main::STATE_MASJID, &build<State_Masjid>},
      {Main::STATE_RUMAHTOVIRA, &build<State_RumahTovira>},
      {Main::STATE_LEADERBOARD, &build<State_Leaderboard>},
      {Main::STATE_JIGSAWKASUR, &build<State_MiniGame_JigsawKasur>},
      {Main::STATE_MATHRANDOMOPERATION, &build<State_MiniGame_MathRandomOperation>},
      {Main::STATE_CLEANSTREET, &build<State_Clean_Street>},
      {Main::STATE_G_PAKAIAN, &build<State_G_Pakaian>},
      {Main::STATE_WUDHU, &build<State_MiniGame_Wudhu>},
      {Main::STATE_CATCHFRUIT, &build<State_Catch_Fruit>},
      {Main::STATE_DROPBOX, &build<State_MiniGame_DropBox>},
      {Main::STATE_INTRO, &build<State_Intro>},
      {Main::STATE_SHOLAT, &build<State_Sholat>},
      {Main::STATE_DOAORTU, &build<State_DoaOrangTua>},
      {Main::STATE_DOADUNIAAKHIRAT, &build<State_DoaDuniaAkhirat>},
      {Main::STATE_HADITS, &build<State_Hadits>},
      {Main::STATE_ENDING, &build<State_Ending>},
      {Main::STATE_LOAD, &build<State_Load>},
  };
  return table;
}

// The manager owns its backend; the caller may keep a view of it (tests, the script driver).
class SharedBackend : public eng::SoundBackend {
 public:
  explicit SharedBackend(std::shared_ptr<eng::SoundBackend> b) : b_(std::move(b)) {}
  eng::SoundLoad load(const std::string& n, const std::string& p, int c, std::string& why) override {
    return b_->load(n, p, c, why);
  }
  void unload(const std::string& n) override { b_->unload(n); }
  void play(const std::string& n, int c) override { b_->play(n, c); }
  void stop(const std::string& n) override { b_->stop(n); }
  void stopAll() override { b_->stopAll(); }
  void setMute(bool m) override { b_->setMute(m); }
  int openStream(const std::string& l, eng::StreamPull p, eng::StreamFormat& f, std::string& why) override {
    return b_->openStream(l, std::move(p), f, why);
  }
  void closeStream(int id) override { b_->closeStream(id); }

 private:
  std::shared_ptr<eng::SoundBackend> b_;
};

std::unique_ptr<eng::SoundBackend> makeBackend(const std::shared_ptr<eng::SoundBackend>& given) {
  if (given) return std::make_unique<SharedBackend>(given);
  return std::make_unique<eng::RecordingSoundBackend>();
}

const std::vector<Main::NamedSound> kSounds = {
    {"GameBGM", "sounds/BGM/OST_tovira_minusOne.mp3", -1},
    {"NonPlayableStateBGM", "sounds/BGM/OST_CartoonJourney.mp3", -1},
    {"BenarSFX", "sounds/SFX/Benar.mp3", 1},
    {"SalahSFX", "sounds/SFX/Salah.mp3", 1},
    {"ClickSFX", "sounds/SFX/Click.mp3", 1},
    {"BintangSFX", "sounds/SFX/Bintang.mp3", 1},
    {"PasangSFX", "sounds/SFX/juit.mp3", 1},
    {"BerhasilSFX", "sounds/SFX/HARP.mp3", 1},
    {"LolosSFX", "sounds/SFX/lolos level.mp3", 1},
    {"RiverSFX", "sounds/SFX/river.mp3", 100},
};
}  // namespace

Main::Main(Options options) : eng::Application(800, 480), options_(std::move(options)) {
  g_main = this;
  GameData::saveDir = options_.saveDir;
  setSoundManager(std::make_unique<eng::SoundManager>(makeBackend(options_.soundBackend), options_.appDir));
  // The native stage: resize and deactivation come through the overrides; context creation too.
  manageSound();
  isViral = eng::Share::isSupported();
  if (isViral) share_ = eng::Share::create();
}

Main::~Main() {
  if (g_main == this) g_main = nullptr;
}

Main* Main::instance() { return g_main; }

const std::vector<Main::NamedSound>& Main::namedSounds() { return kSounds; }

void Main::manageSound() {
  eng::SoundManager* s = sound();
  if (!s) return;
  for (const NamedSound& row : kSounds) s->registerSound(row.name, row.file, row.playCount);
}

void Main::onAddedToStage() { resources_2::initFont(); }

bool Main::namesScreen(const std::string& id) { return screens().count(id) != 0; }

void Main::changeState(const std::string& id) { request(id, eng::StateRequest::Replaceable); }

void Main::request(const std::string& id, eng::StateRequest how) {
  lastRequest_ = id;
  auto it = screens().find(id);
  if (it == screens().end()) return;
  if (how != eng::StateRequest::Wins && winningStatePending()) {
    // A new context's load screen comes first: the screen asked for in its frame is never built,
    // so its constructor neither starts music nor records itself as the last screen.
    eng::logLine("screen change to \"" + id + "\" dropped: the load screen comes first");
    return;
  }
  std::unique_ptr<eng::State> next = it->second();
  ++screensBuilt_;
  next->name = id;
  setState(std::move(next), how);
}

std::string Main::currentStateId() const { return state() ? state()->name : std::string(); }

void Main::onContextCreated() {
  eng::Application::onContextCreated();
  // Whatever else is asked for in this frame, the game goes back through loading.
  request(STATE_LOAD, eng::StateRequest::Wins);
}

void Main::onResize(int w, int h) {
  eng::Application::onResize(w, h);
  // Once loading has ended the layout frame stays at the logical stage: screens built after a
  // resize would otherwise lay themselves out in native pixels inside the 800 x 480 stage.
  if (!GameData::isLoad) {
    GameData::CURSTAGEWIDTH = static_cast<std::uint32_t>(w);
    GameData::CURSTAGEHEIGHT = static_cast<std::uint32_t>(h);
  }
  try {
    if (host()) host()->setViewport(0, 0, w, h);
  } catch (const std::exception&) {
    // A refused viewport is ignored; the logical stage stays as it is.
  }
  stage().setStageSize(800, 480);
}

bool Main::shareAvailable() const { return share_ && share_->isShareSheetAvailable(); }

bool Main::share(const std::string& message) { return shareAvailable() && share_->showShareSheet(message); }

#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/state/application.h"

namespace eng {
class Share;
class SoundBackend;
}

// The application: start-up, the native stage, the named sounds and the one screen switch.
class Main : public eng::Application {
 public:
  static constexpr const char* STATE_LOGO = "logo_state";
  static constexpr const char* STATE_MENU = "menu_state";
  static constexpr const char* STATE_INTRO = "intro_state";
  static constexpr const char* STATE_KAMAR = "kamar_state";
  static constexpr const char* STATE_G_PAKAIAN = "Mengganti Pakaian";
  static constexpr const char* STATE_MASJID = "masjid_state";
  static constexpr const char* STATE_JIGSAWKASUR = "Puzzle Kasur";
  static constexpr const char* STATE_WUDHU = "Berwudhu";
  static constexpr const char* STATE_POPUP = "popup";
  static constexpr const char* STATE_SHOLAT = "sholat";
  static constexpr const char* STATE_CATCHFRUIT = "Menangkap Buah";
  static constexpr const char* STATE_CLEANSTREET = "Membersihkan Jalan";
  static constexpr const char* STATE_DROPBOX = "Membuang Sampah";
  static constexpr const char* STATE_MATHRANDOMOPERATION = "Belajar Matematika";
  static constexpr const char* STATE_MAINMAP = "mainmap_state";
  static constexpr const char* STATE_RUMAHTOVIRA = "Rumah_Tovira_state";
  static constexpr const char* STATE_LEADERBOARD = "leaderboard";
  static constexpr const char* STATE_DOAORTU = "doaortu";
  static constexpr const char* STATE_DOADUNIAAKHIRAT = "doaduniaakhirat";
  static constexpr const char* STATE_HADITS = "hadits";
  static constexpr const char* STATE_ENDING = "ending";
  static constexpr const char* STATE_LOAD = "load";

  struct Options {
    std::string appDir;   // the application directory: asset folders, sounds, movies
    std::string saveDir;  // where the save store lives
    bool headless = false;
    // What plays the named sounds; null: a silent one that records what was asked.
    std::shared_ptr<eng::SoundBackend> soundBackend;
  };

  // The ten named sounds: name, file under the application directory, play count.
  struct NamedSound {
    const char* name;
    const char* file;
    int playCount;
  };
  static const std::vector<NamedSound>& namedSounds();

  explicit Main(Options options);
  ~Main() override;

  static Main* instance();

  // Constructs the screen an identifier names and hands it over; the switch happens at the next
  // frame step. An identifier that names no screen changes nothing. While a new context's load
  // screen waits to come in, the request is dropped with one logged line (nothing is built).
  void changeState(const std::string& id);
  // Whether an identifier names a screen this build has.
  static bool namesScreen(const std::string& id);
  // The identifier of the active screen ("" before the first one). Each screen carries the
  // identifier that built it as its name.
  std::string currentStateId() const;
  // The last identifier asked of changeState, whether or not it named a screen (for scripts).
  const std::string& lastRequest() const { return lastRequest_; }
  // How many screens changeState has built so far.
  int screensBuilt() const { return screensBuilt_; }

  // Called once the application is on the stage: parses the font, then the engine's own set-up.
  void onAddedToStage();

  void onContextCreated() override;
  void onResize(int nativeWidth, int nativeHeight) override;
  void onDeactivate() override {}  // the game neither pauses nor saves nor mutes

  const Options& options() const { return options_; }

  // Sharing: whether the device has it (decided at start-up), whether its sheet is available.
  bool isViralSupported() const { return isViral; }
  bool shareAvailable() const;
  // True when the message went out (on the desktop: it was copied to the clipboard).
  bool share(const std::string& message);
  eng::Share* shareExtension() const { return share_; }

 private:
  void manageSound();
  void request(const std::string& id, eng::StateRequest how);

  Options options_;
  bool isViral = false;
  eng::Share* share_ = nullptr;
  std::string lastRequest_;
  int screensBuilt_ = 0;  // the extension's shared instance
};

/*
 * Fetches pictures, atlas frames and sounds for the screens through two globals, GameData::assets
 * and Application::instance(). Both are looked up at the time of the call and may be null: picture
 * lookups then give an empty texture and a logged line, and sound calls do nothing.
 */
#include "utility/AssetLookup.h"

#include "Data/GameData.h"
#include "engine/assets/asset_manager.h"
#include "engine/assets/texture_atlas.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/log.h"
#include "engine/state/application.h"

namespace lookup {

eng::Texture picture(const std::string& key) {
  if (!GameData::assets) {
    eng::logMissing("picture", key);
    return {};
  }
  return GameData::assets->getTexture(key);
}

eng::Texture frame(const std::string& atlas, const std::string& name) {
  if (!GameData::assets) {
    eng::logMissing("atlas", atlas);
    return {};
  }
  auto a = GameData::assets->getTextureAtlas(atlas);
  // Silent here: getTextureAtlas logs a missing atlas itself.
  if (!a) return {};
  return a->getTexture(name);
}

std::unique_ptr<eng::Image> image(const std::string& key, const std::string& name) {
  // An empty texture still makes an image, so the result is not null.
  auto img = std::make_unique<eng::Image>(picture(key));
  img->name = name;
  return img;
}

std::unique_ptr<eng::Button> button(const eng::Texture& tex, const std::string& name) {
  auto b = std::make_unique<eng::Button>(tex);
  b->name = name;
  return b;
}

eng::SoundManager* sound() {
  eng::Application* app = eng::Application::instance();
  return app ? app->sound() : nullptr;
}

void play(const std::string& name) {
  if (auto* s = sound()) s->play(name);
}

void stop(const std::string& name) {
  if (auto* s = sound()) s->stop(name);
}

void stopAll() {
  if (auto* s = sound()) s->stopAll();
}

bool muted() {
  auto* s = sound();
  // Without a sound manager this is false, and a setMute made then is not remembered.
  return s && s->mute();
}

void setMute(bool on) {
  if (auto* s = sound()) s->setMute(on);
}

}  // namespace lookup

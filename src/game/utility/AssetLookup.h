#pragma once
#include <memory>
#include <string>

#include "engine/display/image.h"
#include "engine/render/texture.h"

namespace eng {
class SoundManager;
}

// The one place screens reach the asset registry of GameData and the sounds of the application.
// Missing keys give an empty texture (drawn as nothing) and one logged line.
namespace lookup {

eng::Texture picture(const std::string& key);
eng::Texture frame(const std::string& atlas, const std::string& name);

// A picture from the registry, named after the field that holds it.
std::unique_ptr<eng::Image> image(const std::string& key, const std::string& name);
std::unique_ptr<eng::Button> button(const eng::Texture& tex, const std::string& name);

// The application's sound manager, or null in a run without one.
eng::SoundManager* sound();
void play(const std::string& sound);
void stop(const std::string& sound);
void stopAll();
bool muted();
void setMute(bool on);

}  // namespace lookup

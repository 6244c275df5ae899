#pragma once
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace eng {
class TextureAtlas;
}

// Compiled-in data that its users turn into textures and atlases each time: the loading picture,
// the garden's ground strip and the five sprite sheets with their descriptions.
class resources {
 public:
  // A new texture from the compiled-in picture under `key` ("loading", "bottomGround", ...).
  static eng::Texture texture(const std::string& key);
  // A new atlas named `name` from a compiled-in picture and description.
  static std::shared_ptr<eng::TextureAtlas> atlas(const std::string& name, const std::string& pictureKey,
                                                  const std::string& xmlKey);
  // The bytes of a compiled-in file, as text (empty and one logged line when absent).
  static std::string text(const std::string& key);
};

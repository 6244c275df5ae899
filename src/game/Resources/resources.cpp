/*
 * Finds compiled-in bytes by key and turns them into a texture, text or atlas, anew on each call
 * since nothing is cached here. A missing key is logged and yields an empty result.
 */
#include "Resources/resources.h"

#include "Resources/embedded_index.h"
#include "engine/assets/texture_atlas.h"
#include "engine/core/log.h"

eng::Texture resources::texture(const std::string& key) {
  const embedded::Blob blob = embedded::find(key);
  if (!blob) {
    eng::logMissing("picture", key);
    return {};
  }
  auto src = eng::decodeCompiledPng(blob.data, blob.size, key);
  return src ? eng::Texture(src) : eng::Texture();
}

std::string resources::text(const std::string& key) {
  const embedded::Blob blob = embedded::find(key);
  if (!blob) {
    eng::logMissing("description", key);
    return {};
  }
  return std::string(reinterpret_cast<const char*>(blob.data), blob.size);
}

std::shared_ptr<eng::TextureAtlas> resources::atlas(const std::string& name, const std::string& pictureKey,
                                                    const std::string& xmlKey) {
  eng::Texture tex = texture(pictureKey);
  // An absent picture logs twice, once in texture and once here; an absent description still
  // reaches fromXml, as empty text.
  if (!tex.valid()) {
    eng::logMissing("atlas", name);
    return nullptr;
  }
  return eng::TextureAtlas::fromXml(tex, text(xmlKey), name);
}

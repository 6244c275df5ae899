/*
 * Builds compiled-in assets on first request and keeps them in static fields shared by all
 * screens. Skeletons and most atlases are filled in by void getters through once, while three
 * mini-game atlases are returned directly and take their picture from the texture cache. A null
 * field means "not built yet", so a failed build is tried again at the next request. parseSkeleton
 * and buildAtlas store nothing and do their work on every call.
 */
#include "Resources/resources_2.h"

#include "Resources/embedded_index.h"
#include "Resources/resources.h"
#include "engine/assets/texture_atlas.h"
#include "engine/core/log.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/text/font.h"

std::shared_ptr<eng::Font> resources_2::hard;
// A plain pointer that owns nothing here; resetForTests clears it without deleting the movie.
eng::Movie* resources_2::animation = nullptr;
double resources_2::scale = 1;
std::shared_ptr<const eng::SkeletonData> resources_2::skeletonData;
std::shared_ptr<const eng::SkeletonData> resources_2::skeletonDataEnding;
std::shared_ptr<const eng::SkeletonData> resources_2::mainMapskeletonData;
std::shared_ptr<const eng::SkeletonData> resources_2::kamarSkeletonData;
std::shared_ptr<const eng::SkeletonData> resources_2::masjidSkeletonData;
std::shared_ptr<const eng::SkeletonData> resources_2::toviraSkeletonData;
std::shared_ptr<eng::TextureAtlas> resources_2::textureAtlas;
std::shared_ptr<eng::TextureAtlas> resources_2::textureAtlasEnding;
std::shared_ptr<eng::TextureAtlas> resources_2::mainMaptextureAtlas;
std::shared_ptr<eng::TextureAtlas> resources_2::kamarTextureAtlas;
std::shared_ptr<eng::TextureAtlas> resources_2::masjidTextureAtlas;
std::shared_ptr<eng::TextureAtlas> resources_2::toviraTextureAtlas;
std::shared_ptr<eng::TextureAtlas> resources_2::wudhuAtlas_;
std::shared_ptr<eng::TextureAtlas> resources_2::dropboxAtlas_;
std::shared_ptr<eng::TextureAtlas> resources_2::matematikaAtlas_;
std::map<std::string, eng::Texture> resources_2::textures_;

void resources_2::initFont() {
  // A missing font leaves hard null, so the lookup and its log line repeat on each later call.
  if (hard) return;
  const embedded::Blob font = embedded::find("fontFloraless");
  if (!font) {
    eng::logMissing("font", "fontFloraless");
    return;
  }
  hard = eng::Font::fromMemory(font.data, font.size, "fontFloraless");
}

// Null covers both a missing key and data that does not parse; only the log line tells them apart.
std::shared_ptr<const eng::SkeletonData> resources_2::parseSkeleton(const std::string& key) {
  const embedded::Blob blob = embedded::find(key);
  if (!blob) {
    eng::logMissing("skeleton", key);
    return nullptr;
  }
  eng::SkeletonParseResult r = eng::SkeletonData::parse(blob.data, blob.size, key);
  if (!r) {
    eng::logLine("skeleton \"" + key + "\" cannot be used: " + r.error);
    return nullptr;
  }
  return r.data;
}

std::shared_ptr<eng::TextureAtlas> resources_2::buildAtlas(const std::string& name, const std::string& pictureKey,
                                                           const std::string& xmlKey) {
  return resources::atlas(name, pictureKey, xmlKey);
}

namespace {
// Takes the field by reference so that the getter's own static is filled. For example, the first
// GetKamarSkeleton parses and stores, and the second finds kamarSkeletonData set and does nothing.
void once(std::shared_ptr<const eng::SkeletonData>& field, const char* key) {
  if (!field) field = resources_2::parseSkeleton(key);
}
// The picture key doubles as the atlas name. This path goes through resources::atlas, so its
// picture never enters textures_.
void once(std::shared_ptr<eng::TextureAtlas>& field, const char* picture, const char* xml) {
  if (!field) field = resources::atlas(picture, picture, xml);
}
}  // namespace

// This getter and those below return nothing: call one first, then read its field, which is still
// null if the build failed.
void resources_2::GetSkeletonSampahAtlas() { once(skeletonData, "skeletonXMLData"); }
void resources_2::GetTextureSampah() { once(textureAtlas, "sampahTexture", "sampahXMLData"); }
void resources_2::GetSkeletonEndingAtlas() { once(skeletonDataEnding, "endingBtnSkeletonXMLData"); }
void resources_2::GetTextureEnding() { once(textureAtlasEnding, "endingBtnTexture", "endingBtnXMLData"); }
void resources_2::GetMainMapSkeleton() { once(mainMapskeletonData, "mainmapSkeletonXMLData"); }
void resources_2::GetMainMapTexture() { once(mainMaptextureAtlas, "mainmapTexture", "mainmapXMLData"); }
void resources_2::GetKamarSkeleton() { once(kamarSkeletonData, "kamarSkeletonXMLData"); }
void resources_2::GetKamarTexture() { once(kamarTextureAtlas, "kamarTexture", "kamarXMLData"); }
void resources_2::GetMasjidSkeleton() { once(masjidSkeletonData, "masjidSkeletonXMLData"); }
void resources_2::GetMasjidTexture() { once(masjidTextureAtlas, "masjidTexture", "masjidXMLData"); }
void resources_2::GetToviraSkeleton() { once(toviraSkeletonData, "toviraSkeletonXMLData"); }
void resources_2::GetToviraTexture() { once(toviraTextureAtlas, "toviraTexture", "toviraXMLData"); }

eng::Texture resources_2::getTexture(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  eng::Texture tex = resources::texture(name);
  // Mipmaps are switched on through the root, and only for a valid texture, before the entry is
  // stored.
  if (tex.valid()) tex.root()->mipmaps = true;
  // An invalid texture is stored too: a missing name is logged on the first call, and later calls
  // return the stored empty texture without another lookup.
  textures_[name] = tex;
  return tex;
}

namespace {
// Unlike once, this takes the picture from getTexture, so the atlas and any direct request for the
// same name share one cache entry, with mipmaps on.
std::shared_ptr<eng::TextureAtlas> plainAtlas(std::shared_ptr<eng::TextureAtlas>& field, const char* picture,
                                              const char* xml) {
  if (!field) {
    eng::Texture tex = resources_2::getTexture(picture);
    field = eng::TextureAtlas::fromXml(tex, resources::text(xml), picture);
  }
  return field;
}
}  // namespace

std::shared_ptr<eng::TextureAtlas> resources_2::getWudhuAtlas1() {
  return plainAtlas(wudhuAtlas_, "WudhuTexture1", "WudhuXML1");
}
std::shared_ptr<eng::TextureAtlas> resources_2::getDropboxAtlas() {
  return plainAtlas(dropboxAtlas_, "DropboxTexture", "DropboxXML");
}
std::shared_ptr<eng::TextureAtlas> resources_2::getMatematikaAtlas() {
  return plainAtlas(matematikaAtlas_, "MatematikaTexture", "MatematikaXML");
}

// Clearing a field drops only this class's share; an asset still held elsewhere lives on, and the
// next request builds a second one.
void resources_2::resetForTests() {
  skeletonData = skeletonDataEnding = mainMapskeletonData = kamarSkeletonData = masjidSkeletonData =
      toviraSkeletonData = nullptr;
  textureAtlas = textureAtlasEnding = mainMaptextureAtlas = kamarTextureAtlas = masjidTextureAtlas =
      toviraTextureAtlas = nullptr;
  wudhuAtlas_ = dropboxAtlas_ = matematikaAtlas_ = nullptr;
  textures_.clear();
  animation = nullptr;
}

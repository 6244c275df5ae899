#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace eng {
class Font;
class SkeletonData;
class TextureAtlas;
class Movie;
}  // namespace eng

// Compiled-in assets that are built on first request and kept for the whole run: the font, the
// skeletons and atlases of the world screens and two figures' owners, three plain atlases of
// mini-games, and a texture cache. It also holds the movie that is playing.
class resources_2 {
 public:
  static std::shared_ptr<eng::Font> hard;
  static eng::Movie* animation;
  static double scale;

  static std::shared_ptr<const eng::SkeletonData> skeletonData;
  static std::shared_ptr<const eng::SkeletonData> skeletonDataEnding;
  static std::shared_ptr<const eng::SkeletonData> mainMapskeletonData;
  static std::shared_ptr<const eng::SkeletonData> kamarSkeletonData;
  static std::shared_ptr<const eng::SkeletonData> masjidSkeletonData;
  static std::shared_ptr<const eng::SkeletonData> toviraSkeletonData;
  static std::shared_ptr<eng::TextureAtlas> textureAtlas;
  static std::shared_ptr<eng::TextureAtlas> textureAtlasEnding;
  static std::shared_ptr<eng::TextureAtlas> mainMaptextureAtlas;
  static std::shared_ptr<eng::TextureAtlas> kamarTextureAtlas;
  static std::shared_ptr<eng::TextureAtlas> masjidTextureAtlas;
  static std::shared_ptr<eng::TextureAtlas> toviraTextureAtlas;

  // Parses the compiled-in font once; later calls keep the first.
  static void initFont();

  static void GetSkeletonSampahAtlas();
  static void GetTextureSampah();
  static void GetSkeletonEndingAtlas();
  static void GetTextureEnding();
  static void GetMainMapSkeleton();
  static void GetMainMapTexture();
  static void GetKamarSkeleton();
  static void GetKamarTexture();
  static void GetMasjidSkeleton();
  static void GetMasjidTexture();
  static void GetToviraSkeleton();
  static void GetToviraTexture();

  static std::shared_ptr<eng::TextureAtlas> getWudhuAtlas1();
  static std::shared_ptr<eng::TextureAtlas> getDropboxAtlas();
  static std::shared_ptr<eng::TextureAtlas> getMatematikaAtlas();
  // A cached texture of the compiled-in picture with that very name.
  static eng::Texture getTexture(const std::string& name);

  // Helpers for screens with compiled-in skeletons of their own, parsed each time.
  static std::shared_ptr<const eng::SkeletonData> parseSkeleton(const std::string& key);
  static std::shared_ptr<eng::TextureAtlas> buildAtlas(const std::string& name, const std::string& pictureKey,
                                                       const std::string& xmlKey);

  // Back to nothing built (tests).
  static void resetForTests();

 private:
  static std::shared_ptr<eng::TextureAtlas> wudhuAtlas_, dropboxAtlas_, matematikaAtlas_;
  static std::map<std::string, eng::Texture> textures_;
};

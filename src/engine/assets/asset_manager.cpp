#include "engine/assets/asset_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/assets/files.h"
#include "engine/core/log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
std::string lowerExtension(const fs::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }
}  // namespace

AssetManager::AssetManager(double scaleFactor, bool mipmaps, bool verbose)
    : scaleFactor_(scaleFactor), mipmaps_(mipmaps), verbose_(verbose) {
  if (!std::isfinite(scaleFactor_) || scaleFactor_ <= 0) {
    logLine("asset registry: scale factor " + std::to_string(scaleFactor) + " is not positive; using 1");
    scaleFactor_ = 1;
  }
}

void AssetManager::note(const std::string& line) const {
  if (verbose_) logLine("assets: " + line);
}

void AssetManager::enqueue(std::string_view folder) { queue_.emplace_back(folder); }

bool AssetManager::loadQueue(ProgressFn onProgress) {
  if (loading_) {
    logLine("asset registry: loadQueue called while a load is running; ignored");
    return false;
  }
  items_.clear();
  next_ = 0;
  frames_ = 0;
  std::vector<std::string> folders;
  folders.swap(queue_);
  for (const std::string& folder : folders) listFolder(folder);
  onProgress_ = std::move(onProgress);
  loading_ = true;
  note("loading " + std::to_string(items_.size()) + " items from " + std::to_string(folders.size()) + " folders");
  return true;
}

void AssetManager::listFolder(const std::string& folder) {
  const std::optional<std::string> dir = joinPath(appDir_, folder);
  if (!dir) return;
  std::error_code ec;
  if (!fs::is_directory(*dir, ec)) {
    logMissing("folder", folder, " in " + inQuotes(appDir_));
    return;
  }

  // (directory, key) -> the PNG and XML of that name; a map keeps the load order stable.
  struct Pair {
    fs::path png, xml;
  };
  std::map<std::pair<std::string, std::string>, Pair> found;
  const auto opts = fs::directory_options::skip_permission_denied;
  fs::recursive_directory_iterator it(*dir, opts, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    const std::string file = p.filename().string();
    if (file.empty() || file.front() == '.') {
      if (it->is_directory(ec)) it.disable_recursion_pending();
      ec.clear();
      continue;
    }
    if (!it->is_regular_file(ec)) {
      ec.clear();
      continue;
    }
    const std::string ext = lowerExtension(p);
    if (ext != ".png" && ext != ".xml") {
      note("ignoring " + inQuotes(p.string()));
      continue;
    }
    Pair& pair = found[{p.parent_path().string(), p.stem().string()}];
    (ext == ".png" ? pair.png : pair.xml) = p;
  }
  if (ec) logLine("asset folder " + inQuotes(folder) + ": listing stopped: " + ec.message());

  const fs::path base(appDir_);
  for (const auto& [where, pair] : found) {
    const std::string& key = where.second;
    if (pair.png.empty()) {
      logLine("asset " + inQuotes(pair.xml.lexically_relative(base).string()) +
              ": atlas description without a picture of the same name; skipped");
      continue;
    }
    items_.push_back({key, pair.png.string(), pair.xml.string(), pair.png.lexically_relative(base).string()});
  }
}

std::size_t AssetManager::loadItem(const Item& item) {
  const auto png = readFile(item.picture);
  if (!png) return 0;
  std::size_t bytes = png->size();
  std::shared_ptr<TextureSource> src = decodePng(png->data(), png->size(), item.label);
  if (!src) return bytes;
  src->mipmaps = mipmaps_;
  Texture texture(src);

  if (item.description.empty()) {
    if (pictures_.count(item.key)) logLine("asset registry: picture " + inQuotes(item.key) + " loaded again from " +
                                           inQuotes(item.label) + "; the earlier one is replaced");
    pictures_[item.key] = texture;
    note("picture " + inQuotes(item.key) + " " + std::to_string(src->width) + "x" + std::to_string(src->height) +
         " from " + inQuotes(item.label));
    return bytes;
  }

  const auto xml = readFile(item.description);
  if (!xml) return bytes;
  bytes += xml->size();
  std::shared_ptr<TextureAtlas> atlas = TextureAtlas::fromXml(texture, xml->data(), xml->size(), item.key);
  if (!atlas) return bytes;
  if (atlases_.count(item.key)) logLine("asset registry: atlas " + inQuotes(item.key) + " loaded again from " +
                                        inQuotes(item.label) + "; the earlier one is replaced");
  note("atlas " + inQuotes(item.key) + " with " + std::to_string(atlas->size()) + " frames from " + inQuotes(item.label));
  atlases_[item.key] = std::move(atlas);
  return bytes;
}

void AssetManager::advance() {
  if (!loading_) return;
  ++frames_;
  const Nanos start = now_ ? now_() : 0;
  int done = 0;
  std::size_t bytes = 0;
  while (next_ < items_.size()) {
    bytes += loadItem(items_[next_]);
    ++next_;
    ++done;
    if (done >= budget_.maxItems || bytes >= budget_.maxBytes) break;
    if (now_ && now_() - start >= budget_.maxTime) break;
  }

  // Reporting is the last step: the callback may start another load or destroy this registry.
  if (next_ >= items_.size()) {
    loading_ = false;
    note("loaded " + std::to_string(items_.size()) + " items in " + std::to_string(frames_) + " frames");
    const ProgressFn fn = std::move(onProgress_);
    onProgress_ = nullptr;
    if (fn) fn(1.0);
    return;
  }
  const ProgressFn fn = onProgress_;
  if (fn) fn(static_cast<double>(next_) / static_cast<double>(items_.size()));
}

Texture AssetManager::getTexture(std::string_view key) const {
  const auto it = pictures_.find(key);
  if (it == pictures_.end()) {
    logMissing("picture", key);
    return {};
  }
  return it->second;
}

std::shared_ptr<TextureAtlas> AssetManager::getTextureAtlas(std::string_view key) const {
  const auto it = atlases_.find(key);
  if (it == atlases_.end()) {
    logMissing("atlas", key);
    return nullptr;
  }
  return it->second;
}

std::vector<std::string> AssetManager::getTextureNames() const {
  std::vector<std::string> out;
  for (const auto& kv : pictures_) out.push_back(kv.first);
  return out;
}

std::vector<std::string> AssetManager::getTextureAtlasNames() const {
  std::vector<std::string> out;
  for (const auto& kv : atlases_) out.push_back(kv.first);
  return out;
}

void AssetManager::addTexture(const std::string& key, Texture texture) {
  if (!texture.valid()) {
    pictures_.erase(key);
    return;
  }
  pictures_[key] = std::move(texture);
}

void AssetManager::addTextureAtlas(const std::string& key, std::shared_ptr<TextureAtlas> atlas) {
  if (!atlas) {
    atlases_.erase(key);
    return;
  }
  atlases_[key] = std::move(atlas);
}

std::vector<Texture> AssetManager::getTextures(std::string_view prefix) const {
  struct Found {
    std::string name;
    Texture texture;
  };
  std::vector<Found> found;
  for (const auto& [key, atlas] : atlases_) {
    const std::vector<std::string> names = atlas->getNames(prefix);
    const std::vector<Texture> textures = atlas->getTextures(prefix);
    for (std::size_t i = 0; i < names.size(); ++i) found.push_back({names[i], textures[i]});
  }
  // Atlases were visited in key order, so a stable sort leaves ties ordered by atlas key.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
  std::vector<Texture> out;
  out.reserve(found.size());
  for (Found& f : found) out.push_back(std::move(f.texture));
  return out;
}

}  // namespace eng

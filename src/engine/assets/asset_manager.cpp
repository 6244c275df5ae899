/*
 * Loads queued folders of PNG pictures and XML atlas descriptions in steps, one step a frame.
 * loadQueue() lists the folders into an ordered item list and starts workers that read and decode
 * the pictures; advance() then installs the results strictly in list order and reports progress.
 * The workers never touch the lookup maps: they share only the block of jobs and results, which
 * lives from loadQueue() until the last item is installed or the registry is destroyed.
 */
#include "engine/assets/asset_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <optional>

#include "engine/assets/files.h"
#include "engine/core/log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
std::string lowerExtension(const fs::path& p) {
  std::string ext = p.extension().string();
  // The cast matters: std::tolower is undefined for a negative char other than EOF.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A few decoders, leaving a core to the loop's thread.
int defaultWorkers() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // 8 cores give 4 workers and 4 give 3. hardware_concurrency() may return 0 when unknown; that
  // becomes -1 and is clamped to 1.
  return std::clamp(cores - 1, 1, 4);
}
}  // namespace

// The jobs of one load and their results. Jobs are fixed before the workers start; results and
// the counters are guarded by the mutex. Workers take jobs in order, so the item the loop's
// thread needs next is always among the first ones running.
struct AssetManager::Decodes {
  std::vector<Item> jobs;
  bool mipmaps = false;
  std::mutex mutex;
  std::condition_variable ready;
  // One slot for each job; an empty slot means not decoded yet, or already taken.
  std::vector<std::optional<Decoded>> results;
  // Jobs below this index are claimed, by a worker or by take(); the rest are free.
  std::size_t nextJob = 0;
  bool cancelled = false;

  void work() {
    for (;;) {
      std::size_t i;
      {
        const std::lock_guard<std::mutex> lock(mutex);
        if (cancelled || nextJob >= jobs.size()) return;
        i = nextJob++;
      }
      // Decoded outside the lock, so that pictures are decoded in parallel and the loop's thread
      // can look at the results meanwhile.
      Decoded d = decode(jobs[i], mipmaps);
      {
        const std::lock_guard<std::mutex> lock(mutex);
        results[i] = std::move(d);
      }
      ready.notify_all();
    }
  }
};

AssetManager::AssetManager(double scaleFactor, bool mipmaps, bool verbose)
    : scaleFactor_(scaleFactor), mipmaps_(mipmaps), verbose_(verbose), workerThreads_(defaultWorkers()) {
  if (!std::isfinite(scaleFactor_) || scaleFactor_ <= 0) {
    logLine("asset registry: scale factor " + std::to_string(scaleFactor) + " is not positive; using 1");
    scaleFactor_ = 1;
  }
}

AssetManager::~AssetManager() { stopWorkers(); }

void AssetManager::note(const std::string& line) const {
  if (verbose_) logLine("assets: " + line);
}

// A folder added while a load runs stays queued for the next loadQueue().
void AssetManager::enqueue(std::string_view folder) { queue_.emplace_back(folder); }

bool AssetManager::loadQueue(ProgressFn onProgress) {
  if (loading_) {
    logLine("asset registry: loadQueue called while a load is running; ignored");
    return false;
  }
  // Only the work list starts afresh; pictures and atlases from earlier loads stay registered.
  items_.clear();
  next_ = 0;
  frames_ = 0;
  std::vector<std::string> folders;
  folders.swap(queue_);
  for (const std::string& folder : folders) listFolder(folder);
  onProgress_ = std::move(onProgress);
  loading_ = true;
  startWorkers();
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
    // Dot files are skipped, and dot directories are not entered.
    if (file.empty() || file.front() == '.') {
      if (it->is_directory(ec)) it.disable_recursion_pending();
      // The loop condition tests ec, so an error about this one entry must not end the whole
      // listing.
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
    // a.png and a.xml in one directory share an entry and become one atlas item. Files of the same
    // name in different directories stay separate here, but share a key when installed.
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
    // Without an XML file the description is an empty string, by which install() tells a plain
    // picture from an atlas.
    items_.push_back({key, pair.png.string(), pair.xml.string(), pair.png.lexically_relative(base).string()});
  }
}

void AssetManager::startWorkers() {
  decodes_ = std::make_unique<Decodes>();
  decodes_->jobs = items_;
  decodes_->mipmaps = mipmaps_;
  // Sized before a thread starts, so the vector never reallocates under the workers.
  decodes_->results.resize(items_.size());
  // No more threads than items; an empty load starts none and reports 1 on the first advance().
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(workerThreads_), items_.size());
  for (std::size_t i = 0; i < n; ++i) {
    try {
      workers_.emplace_back([d = decodes_.get()] { d->work(); });
    } catch (const std::system_error& e) {
      // Fewer threads, or none: the loop's thread decodes what no worker takes.
      logLine(std::string("asset registry: cannot start a decoding thread: ") + e.what());
      break;
    }
  }
}

void AssetManager::stopWorkers() {
  if (decodes_) {
    const std::lock_guard<std::mutex> lock(decodes_->mutex);
    decodes_->cancelled = true;
  }
  // A worker finishes the picture in its hands, then sees the flag.
  for (std::thread& t : workers_) t.join();
  workers_.clear();
  decodes_.reset();
}

// Runs on workers and on the loop's thread alike, so it uses nothing of the registry but its
// arguments. A failure is returned in the error text for install() to log.
AssetManager::Decoded AssetManager::decode(const Item& item, bool mipmaps) {
  Decoded d;
  const auto png = readFile(item.picture, d.error);
  if (!png) return d;
  d.bytes = png->size();
  d.source = decodePng(png->data(), png->size(), item.label, &d.error);
  if (!d.source) return d;
  d.source->mipmaps = mipmaps;
  d.source->setOrigin({item.picture, nullptr, 0});
  return d;
}

// Fetches the result of item i; false means that it is still being decoded and wait is off. Items
// must be asked for in order: item i - 1 was claimed before, so nextJob is never below i, and an
// empty slot with nextJob equal to i means that nobody has claimed it.
bool AssetManager::take(std::size_t i, bool wait, Decoded& out) {
  Decodes& d = *decodes_;
  std::unique_lock<std::mutex> lock(d.mutex);
  if (!d.results[i] && d.nextJob == i) {
    // No worker has it (none running, or all busy): decode it here rather than wait.
    ++d.nextJob;
    // Released while decoding, so that workers can go on claiming the jobs after this one.
    lock.unlock();
    out = decode(d.jobs[i], d.mipmaps);
    return true;
  }
  if (!d.results[i]) {
    if (!wait) return false;
    d.ready.wait(lock, [&] { return d.results[i].has_value(); });
  }
  out = std::move(*d.results[i]);
  // Moving from an optional leaves it engaged, so the slot is emptied explicitly.
  d.results[i].reset();
  return true;
}

// Registers one decoded item and returns the bytes read for it, which count towards the frame's
// byte budget even when the item fails. An atlas whose description cannot be read or parsed
// registers nothing, not even its picture.
std::size_t AssetManager::install(const Item& item, Decoded decoded) {
  if (!decoded.error.empty()) logLine(decoded.error);
  std::size_t bytes = decoded.bytes;
  if (!decoded.source) return bytes;
  const std::shared_ptr<TextureSource>& src = decoded.source;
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
  // With a time source the frame takes what is ready and never waits on a worker; without one
  // it takes exactly the items a single-threaded loader would, for the same run every time.
  const bool timed = static_cast<bool>(now_);
  int done = 0;
  std::size_t bytes = 0;
  while (next_ < items_.size()) {
    Decoded d;
    if (!take(next_, !timed, d)) break;
    bytes += install(items_[next_], std::move(d));
    ++next_;
    ++done;
    if (timed) {
      // Both budgets are checked after an item is installed, so one that exceeds the budget by
      // itself still gets through.
      if (now_() - start >= budget_.maxTime) break;
    } else if (done >= budget_.maxItems || bytes >= budget_.maxBytes) {
      break;
    }
  }
  if (done == 0 && next_ < items_.size()) return;  // nothing new this frame: no report

  // Reporting is the last step: the callback may start another load or destroy this registry.
  if (next_ >= items_.size()) {
    // Cleared before the callback runs, or a loadQueue() called from it would be refused. The
    // workers are stopped first for the same reason: a new load replaces decodes_.
    loading_ = false;
    stopWorkers();
    note("loaded " + std::to_string(items_.size()) + " items in " + std::to_string(frames_) + " frames");
    // Moved into a local, so the function outlives the registry if the callback destroys it, and a
    // new load's callback is not overwritten afterwards.
    const ProgressFn fn = std::move(onProgress_);
    onProgress_ = nullptr;
    if (fn) fn(1.0);
    return;
  }
  const ProgressFn fn = onProgress_;
  // With 3 of 12 items installed this reports 0.25. Items remain here, so the value stays below 1,
  // and 1 is reported just once, by the branch above.
  if (fn) fn(static_cast<double>(next_) / static_cast<double>(items_.size()));
}

// An unknown key is logged and gives an empty texture.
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
  // An invalid texture removes the key instead of storing an entry that cannot be drawn.
  if (!texture.valid()) {
    pictures_.erase(key);
    return;
  }
  pictures_[key] = std::move(texture);
}

void AssetManager::addTextureAtlas(const std::string& key, std::shared_ptr<TextureAtlas> atlas) {
  // Null removes the atlas, so lookups never find a null entry.
  if (!atlas) {
    atlases_.erase(key);
    return;
  }
  atlases_[key] = std::move(atlas);
}

// Gathers the frames whose names match the prefix from every atlas, sorted by name across atlases.
// The order is plain string order: walk10 comes before walk2. A name found in two atlases is
// returned twice.
std::vector<Texture> AssetManager::getTextures(std::string_view prefix) const {
  struct Found {
    std::string name;
    Texture texture;
  };
  std::vector<Found> found;
  for (const auto& [key, atlas] : atlases_) {
    const std::vector<std::string> names = atlas->getNames(prefix);
    const std::vector<Texture> textures = atlas->getTextures(prefix);
    // Relies on getNames() and getTextures() listing the same frames in the same order.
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

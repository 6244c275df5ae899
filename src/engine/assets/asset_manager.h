#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/assets/texture_atlas.h"
#include "engine/core/time.h"
#include "engine/render/texture.h"

namespace eng {

// How much loading one advance() takes in. Pictures are read and decoded on worker threads; each
// advance() installs finished items in their listed order, then reports.
//   - Without a time source (headless runs, tests): the same items each frame as a loader on one
//     thread would take, whatever the workers' speed: up to maxItems or maxBytes of file bytes,
//     always at least one, waiting for the workers when they are behind. So the same items are
//     in after the same frame, and the reports are the same, run after run.
//   - With a time source (a window): every item the workers have finished, in order, until the
//     frame has spent maxTime on it; the frame never waits for a decode. A frame with nothing new
//     reports nothing.
struct LoadBudget {
  int maxItems = 4;
  std::size_t maxBytes = std::size_t{8} << 20;  // file bytes read
  Nanos maxTime = 8 * kNanosPerMilli;
};

// The asset registry: pictures and atlases by key, loaded from folders of the application
// directory across frames.
//
// Folders are listed when loadQueue() is called; their files (and those of their subfolders) are
// then read and decoded a budget's worth per advance(). Keys are file names without their last
// extension, case-sensitive, whatever folder the file sits in:
//   - "BG.png" alone is the picture "BG";
//   - "UI_sprites.png" with "UI_sprites.xml" in the same folder is the atlas "UI_sprites"; that
//     PNG is the atlas's texture only, not also a picture (getTexture("UI_sprites") is missing);
//   - an XML without a PNG of its own name beside it is skipped with one logged line;
//   - other files, and names starting with '.', are ignored.
// A key loaded twice (from two folders) logs one line; the file queued later wins.
// Use it from the loop's thread only. The worker threads it starts see nothing but their own
// files; it joins them when a load ends and when it is destroyed (also from within a progress
// report), so a registry may be dropped at any time.
class AssetManager {
 public:
  using ProgressFn = std::function<void(double progress)>;

  // `scaleFactor` is kept for callers that size content by it; textures are in pixels (the game
  // uses 1). `mipmaps` is set on every texture this registry loads. `verbose` logs each file.
  explicit AssetManager(double scaleFactor = 1, bool mipmaps = false, bool verbose = false);
  ~AssetManager();
  AssetManager(const AssetManager&) = delete;
  AssetManager& operator=(const AssetManager&) = delete;

  double scaleFactor() const { return scaleFactor_; }
  bool mipmaps() const { return mipmaps_; }
  bool verbose() const { return verbose_; }

  // The directory that queued folder names are relative to (default: the working directory).
  void setAppDir(std::string dir) { appDir_ = std::move(dir); }
  const std::string& appDir() const { return appDir_; }

  // Queues a folder relative to the app dir ("embed/UI" or "embed/UI/"). A name that leaves the
  // app dir is refused when the queue is loaded (one logged line), like a missing folder.
  void enqueue(std::string_view folder);
  std::size_t queuedFolders() const { return queue_.size(); }

  // Lists the queued folders and starts loading them; the queue is then empty again. A missing
  // folder logs one line (`missing folder "NAME"`) and counts as loaded. Nothing is loaded and no
  // progress is reported here: that happens in advance(). Refused (false, one logged line) while
  // an earlier load is still running.
  bool loadQueue(ProgressFn onProgress);
  // Called once per frame by the registry's owner. While loading, takes in a budget's worth of
  // items (see LoadBudget), then reports the fraction of items done on the calling thread:
  // strictly increasing, below 1 until the last item, then exactly 1.0 once, also for an empty
  // queue or one whose folders are all missing. The report is the last thing advance() does, so
  // the callback may add atlases, start another load, or even destroy this registry.
  void advance();
  bool isLoading() const { return loading_; }
  // Items (pictures and atlases) listed by the running or last load, and how many are done.
  std::size_t itemCount() const { return items_.size(); }
  std::size_t itemsDone() const { return next_; }

  void setBudget(const LoadBudget& budget) { budget_ = budget; }
  const LoadBudget& budget() const { return budget_; }
  // Enables the time limit of the budget: a monotonic clock in nanoseconds (the platform's).
  void setTimeSource(std::function<Nanos()> now) { now_ = std::move(now); }
  // Worker threads that decode the pictures of the next load; 0 decodes them on the loop's
  // thread inside advance(). The default is a few, fewer on a machine with few cores.
  void setWorkerThreads(int threads) { workerThreads_ = threads < 0 ? 0 : threads; }
  int workerThreads() const { return workerThreads_; }

  // Missing keys return an invalid texture / null and log one `missing picture "KEY"` /
  // `missing atlas "KEY"` line; never a crash, also on an empty or still loading registry.
  Texture getTexture(std::string_view key) const;
  std::shared_ptr<TextureAtlas> getTextureAtlas(std::string_view key) const;
  // Quiet lookups.
  bool hasTexture(std::string_view key) const { return pictures_.find(key) != pictures_.end(); }
  bool hasTextureAtlas(std::string_view key) const { return atlases_.find(key) != atlases_.end(); }
  // Sorted keys.
  std::vector<std::string> getTextureNames() const;
  std::vector<std::string> getTextureAtlasNames() const;

  // Pictures and atlases the game builds itself; an existing entry of that key is replaced.
  // A null atlas removes the key.
  void addTexture(const std::string& key, Texture texture);
  void addTextureAtlas(const std::string& key, std::shared_ptr<TextureAtlas> atlas);

  // Frames of every atlas whose names start with `prefix`, in frame-name order (ties by atlas
  // key). Empty when none match; nothing logged.
  std::vector<Texture> getTextures(std::string_view prefix) const;

 private:
  struct Item {
    std::string key;
    std::string picture;      // full path of the PNG
    std::string description;  // full path of the XML; empty for a plain picture
    std::string label;        // path relative to the app dir, for logs
  };
  // A picture read and decoded (on a worker or the loop's thread), waiting to be taken in.
  struct Decoded {
    std::shared_ptr<TextureSource> source;  // null when it could not be read or decoded
    std::size_t bytes = 0;                  // file bytes read
    std::string error;                      // the line to log, in item order
  };
  struct Decodes;  // what the workers share with the loop's thread

  void listFolder(const std::string& folder);
  void startWorkers();
  void stopWorkers();
  static Decoded decode(const Item& item, bool mipmaps);
  // The decoded item `i`: decoded here when no worker has started it; waits for the worker that
  // has when `wait`, else false.
  bool take(std::size_t i, bool wait, Decoded& out);
  // Enters one item into the registry (logging what its decode had to say); returns bytes read.
  std::size_t install(const Item& item, Decoded decoded);
  void note(const std::string& line) const;

  double scaleFactor_;
  bool mipmaps_;
  bool verbose_;
  std::string appDir_ = ".";
  std::vector<std::string> queue_;

  bool loading_ = false;
  ProgressFn onProgress_;
  std::vector<Item> items_;
  std::size_t next_ = 0;
  std::size_t frames_ = 0;  // advance() calls of the running load, for the verbose summary
  LoadBudget budget_;
  std::function<Nanos()> now_;
  int workerThreads_;
  std::unique_ptr<Decodes> decodes_;
  std::vector<std::thread> workers_;

  std::map<std::string, Texture, std::less<>> pictures_;
  std::map<std::string, std::shared_ptr<TextureAtlas>, std::less<>> atlases_;
};

}  // namespace eng

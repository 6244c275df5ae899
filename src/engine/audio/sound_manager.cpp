/*
 * Keeps a table of named sounds and passes play and stop on to the backend only for those whose
 * file loaded. registerSound settles that once in the entry's `loaded` flag. play also notes each
 * known name in a list, which drainPlayed hands over and leaves empty.
 */
#include "engine/audio/sound_manager.h"

#include "engine/core/log.h"

namespace eng {

SoundManager::SoundManager(std::unique_ptr<SoundBackend> backend, std::string appDir)
    : backend_(backend ? std::move(backend) : std::make_unique<RecordingSoundBackend>()), appDir_(std::move(appDir)) {}

SoundManager::~SoundManager() = default;

void SoundManager::registerSound(const std::string& name, const std::string& file, int playCount) {
  if (playCount == 0 || playCount < -1) playCount = 1;
  auto old = sounds_.find(name);
  if (old != sounds_.end()) {
    // A name whose earlier load failed was never marked loaded, so there is nothing to ask the
    // backend to unload.
    if (old->second.loaded) backend_->unload(name);
    sounds_.erase(old);
  }
  Entry& e = sounds_[name];
  e.file = file;
  e.playCount = playCount;
  std::string path = file;
  // With appDir "data", "a.wav" becomes "data/a.wav"; absolute and empty names pass unchanged. Log
  // lines show the name as registered, not the joined path.
  if (!appDir_.empty() && !file.empty() && file.front() != '/') {
    path = appDir_.back() == '/' ? appDir_ + file : appDir_ + "/" + file;
  }
  std::string why;
  switch (backend_->load(name, path, playCount, why)) {
    case SoundLoad::Ok:
      e.loaded = true;
      break;
    case SoundLoad::Missing:
      logMissing("sound file", file);
      break;
    case SoundLoad::Damaged:
      logMissing("sound file", file, " (cannot decode it: " + why + ")");
      break;
  }
}

void SoundManager::play(const std::string& name) {
  auto it = sounds_.find(name);
  if (it == sounds_.end()) return;
  // Dropping the oldest name at the limit keeps the list bounded when nobody drains it.
  if (played_.size() >= kMaxPlayed) played_.erase(played_.begin());
  played_.push_back(name);
  if (it->second.loaded) backend_->play(name, it->second.playCount);
}

void SoundManager::stop(const std::string& name) {
  auto it = sounds_.find(name);
  if (it == sounds_.end() || !it->second.loaded) return;
  backend_->stop(name);
}

void SoundManager::stopAll() { backend_->stopAll(); }

void SoundManager::setMute(bool muted) {
  muted_ = muted;
  backend_->setMute(muted);
}

std::vector<std::string> SoundManager::drainPlayed() {
  std::vector<std::string> out;
  out.swap(played_);
  return out;
}

}  // namespace eng

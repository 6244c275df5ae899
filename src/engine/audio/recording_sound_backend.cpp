/*
 * Implements a sound backend that makes no sound and instead appends the calls it accepts to a
 * list. Commands go through record(), which stamps an entry and hands it back so the caller can
 * fill in the fields its kind needs. Streams stay in a map keyed by id from openStream to
 * closeStream, and their samples are produced only inside pullStream, on the caller's thread.
 */
#include "engine/audio/sound_backend.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace eng {

std::string toString(const SoundCall& c) {
  std::string s;
  switch (c.kind) {
    case SoundCallKind::Load:
      s = "load " + c.name + " \"" + c.path + "\" x" + std::to_string(c.playCount);
      break;
    case SoundCallKind::Unload:
      s = "unload " + c.name;
      break;
    case SoundCallKind::Play:
      s = "play " + c.name + " x" + std::to_string(c.playCount);
      break;
    case SoundCallKind::Stop:
      s = "stop " + c.name;
      break;
    case SoundCallKind::StopAll:
      s = "stopAll";
      break;
    case SoundCallKind::Mute:
      s = c.muted ? "mute on" : "mute off";
      break;
    case SoundCallKind::StreamOpen:
      s = "stream open " + c.name;
      break;
    case SoundCallKind::StreamClose:
      s = "stream close " + c.name;
      break;
  }
  return s + " @" + std::to_string(c.stamp);
}

std::vector<std::string> RecordingSoundBackend::played() const {
  std::vector<std::string> out;
  for (const SoundCall& c : calls_) {
    if (c.kind == SoundCallKind::Play) out.push_back(c.name);
  }
  return out;
}

// The returned reference points into calls_, so it holds only until the next record() or clear().
// Callers fill in their extra fields at once and don't keep it.
SoundCall& RecordingSoundBackend::record(SoundCallKind kind, const std::string& name) {
  SoundCall c;
  c.kind = kind;
  c.name = name;
  c.stamp = stamp_ ? stamp_() : 0;
  calls_.push_back(std::move(c));
  return calls_.back();
}

SoundLoad RecordingSoundBackend::load(const std::string& name, const std::string& path, int playCount,
                                      std::string& why) {
  // Recorded ahead of the file checks, so a load that ends as Missing or Damaged still shows up in
  // calls().
  SoundCall& c = record(SoundCallKind::Load, name);
  c.path = path;
  c.playCount = playCount;
  if (!checkFiles_) return SoundLoad::Ok;
  std::error_code ec;
  // The error_code overload turns a failed lookup into false instead of an exception. The trial
  // open then catches a file that exists but cannot be read.
  if (!std::filesystem::is_regular_file(path, ec) || !std::ifstream(path, std::ios::binary)) return SoundLoad::Missing;
  if (std::filesystem::file_size(path, ec) == 0) {
    why = "empty file";
    return SoundLoad::Damaged;
  }
  return SoundLoad::Ok;
}

void RecordingSoundBackend::unload(const std::string& name) { record(SoundCallKind::Unload, name); }

void RecordingSoundBackend::play(const std::string& name, int playCount) {
  record(SoundCallKind::Play, name).playCount = playCount;
}

void RecordingSoundBackend::stop(const std::string& name) { record(SoundCallKind::Stop, name); }

void RecordingSoundBackend::stopAll() { record(SoundCallKind::StopAll, {}); }

void RecordingSoundBackend::setMute(bool muted) {
  muted_ = muted;
  record(SoundCallKind::Mute, {}).muted = muted;
}

int RecordingSoundBackend::openStream(const std::string& label, StreamPull pull, StreamFormat& format,
                                      std::string& why) {
  // A refusal comes before record(), so it leaves no entry, uses up no id and doesn't touch
  // `format`.
  if (!takeStreams_ || !pull) {
    why = "no stream free";
    return 0;
  }
  record(SoundCallKind::StreamOpen, label);
  // Ids count up from 1, which keeps 0 free to mean refusal and makes the map's key order the
  // opening order that openStreams() returns.
  const int id = nextStream_++;
  streams_[id] = {label, std::move(pull)};
  format = kStreamFormat;
  return id;
}

void RecordingSoundBackend::closeStream(int id) {
  auto it = streams_.find(id);
  if (it == streams_.end()) return;
  // The label lives in the map entry, so it has to be recorded before the erase.
  record(SoundCallKind::StreamClose, it->second.label);
  streams_.erase(it);
}

std::vector<int> RecordingSoundBackend::openStreams() const {
  std::vector<int> ids;
  for (const auto& [id, s] : streams_) ids.push_back(id);
  return ids;
}

bool RecordingSoundBackend::pullStream(int id, std::int16_t* out, int frames) {
  auto it = streams_.find(id);
  if (it == streams_.end() || frames <= 0) return false;
  // The pull runs even while muted, so the source advances just as it would when heard; its output
  // is then overwritten. `out` must hold frames times channels samples: 100 frames take 200.
  it->second.pull(out, frames);
  if (muted_) std::fill(out, out + static_cast<std::size_t>(frames) * kStreamFormat.channels, std::int16_t{0});
  return true;
}

}  // namespace eng

#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

namespace eng {

namespace {
constexpr int kChannels = 32;
}

SdlMixerSoundBackend::SdlMixerSoundBackend() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logLine(std::string("sound is off: no audio (") + SDL_GetError() + ")");
    return;
  }
  subsystem_ = true;
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    logLine(std::string("sound is off: cannot open the audio device (") + Mix_GetError() + ")");
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
}

SdlMixerSoundBackend::~SdlMixerSoundBackend() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  for (auto& [name, s] : sounds_) release(s);
  sounds_.clear();
  if (open_) Mix_CloseAudio();
  if (subsystem_) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlMixerSoundBackend::release(Sound& s) {
  if (s.chunk) {
    // Halt the channels still using it before freeing it.
    for (int ch = 0; ch < kChannels; ++ch) {
      if (Mix_GetChunk(ch) == s.chunk) Mix_HaltChannel(ch);
    }
    Mix_FreeChunk(s.chunk);
  }
  if (s.music) Mix_FreeMusic(s.music);  // halts it if it is the one playing
  s = {};
}

SoundLoad SdlMixerSoundBackend::load(const std::string& name, const std::string& path, int playCount,
                                     std::string& why) {
  unload(name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || !std::ifstream(path, std::ios::binary)) return SoundLoad::Missing;
  if (std::filesystem::file_size(path, ec) == 0) {
    why = "empty file";
    return SoundLoad::Damaged;
  }
  Sound s;
  if (open_) {
    if (playCount < 0) {
      s.music = Mix_LoadMUS(path.c_str());
    } else {
      s.chunk = Mix_LoadWAV(path.c_str());
    }
    if (!s.music && !s.chunk) {
      why = Mix_GetError();
      return SoundLoad::Damaged;
    }
  }
  sounds_[name] = s;
  return SoundLoad::Ok;
}

void SdlMixerSoundBackend::unload(const std::string& name) {
  auto it = sounds_.find(name);
  if (it == sounds_.end()) return;
  if (currentMusic_ == name) currentMusic_.clear();
  release(it->second);
  sounds_.erase(it);
}

void SdlMixerSoundBackend::play(const std::string& name, int playCount) {
  auto it = sounds_.find(name);
  if (!open_ || it == sounds_.end()) return;
  const Sound& s = it->second;
  if (s.music) {
    // Mix_PlayMusic's count is the number of plays; -1 loops until halted.
    if (Mix_PlayMusic(s.music, playCount < 0 ? -1 : playCount) == 0) currentMusic_ = name;
  } else if (s.chunk) {
    // Mix_PlayChannel's count is the number of repeats after the first play.
    Mix_PlayChannel(-1, s.chunk, playCount < 0 ? -1 : playCount - 1);
  }
}

void SdlMixerSoundBackend::stop(const std::string& name) {
  auto it = sounds_.find(name);
  if (!open_ || it == sounds_.end()) return;
  const Sound& s = it->second;
  if (s.music) {
    if (currentMusic_ == name) {
      Mix_HaltMusic();
      currentMusic_.clear();
    }
  } else if (s.chunk) {
    for (int ch = 0; ch < kChannels; ++ch) {
      if (Mix_Playing(ch) && Mix_GetChunk(ch) == s.chunk) Mix_HaltChannel(ch);
    }
  }
}

void SdlMixerSoundBackend::stopAll() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  currentMusic_.clear();
}

void SdlMixerSoundBackend::setMute(bool muted) {
  muted_ = muted;
  if (!open_) return;
  // The master volume leaves music alone, so both are set.
  Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
  Mix_VolumeMusic(muted ? 0 : MIX_MAX_VOLUME);
}

bool SdlMixerSoundBackend::isPlaying(const std::string& name) const {
  auto it = sounds_.find(name);
  if (!open_ || it == sounds_.end()) return false;
  const Sound& s = it->second;
  if (s.music) return currentMusic_ == name && Mix_PlayingMusic();
  for (int ch = 0; ch < kChannels; ++ch) {
    if (Mix_Playing(ch) && Mix_GetChunk(ch) == s.chunk) return true;
  }
  return false;
}

}  // namespace eng

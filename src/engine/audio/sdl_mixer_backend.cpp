#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/log.h"

namespace eng {

namespace {
constexpr int kEffectChannels = 32;
constexpr int kFirstEffect = SdlMixerSoundBackend::kStreamChannels;
constexpr int kChannels = kFirstEffect + kEffectChannels;
}  // namespace

struct SdlMixerSoundBackend::Stream {
  int channel = -1;
  std::string label;
  StreamPull pull;
  int frameBytes = 4;
  std::vector<Uint8> silence;  // the looping chunk the channel plays; the effect replaces it
  Mix_Chunk* chunk = nullptr;

  // The mixer hands the channel's (silent) samples, in the device's format, to its effects.
  static void SDLCALL effect(int, void* stream, int len, void* self) {
    auto* s = static_cast<Stream*>(self);
    const int frames = len / s->frameBytes;
    s->pull(static_cast<std::int16_t*>(stream), frames);
    const int rest = len - frames * s->frameBytes;
    if (rest > 0) std::memset(static_cast<Uint8*>(stream) + (len - rest), 0, static_cast<std::size_t>(rest));
  }
};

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
  // Mix_PlayChannel(-1, ...) never picks a stream's channel.
  Mix_ReserveChannels(kFirstEffect);
}

SdlMixerSoundBackend::~SdlMixerSoundBackend() {
  while (!streams_.empty()) closeStream(streams_.begin()->first);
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
    for (int ch = kFirstEffect; ch < kChannels; ++ch) {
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
    for (int ch = kFirstEffect; ch < kChannels; ++ch) {
      if (Mix_Playing(ch) && Mix_GetChunk(ch) == s.chunk) Mix_HaltChannel(ch);
    }
  }
}

void SdlMixerSoundBackend::stopAll() {
  if (!open_) return;
  // Streams belong to their owners (a movie stops its own sound).
  for (int ch = kFirstEffect; ch < kChannels; ++ch) Mix_HaltChannel(ch);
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
  for (int ch = kFirstEffect; ch < kChannels; ++ch) {
    if (Mix_Playing(ch) && Mix_GetChunk(ch) == s.chunk) return true;
  }
  return false;
}

int SdlMixerSoundBackend::openStream(const std::string& label, StreamPull pull, StreamFormat& format,
                                     std::string& why) {
  if (!open_) return 0;  // silent on purpose: the constructor has said that sound is off
  if (!pull) {
    why = "nothing to play";
    return 0;
  }
  int freq = 0, channels = 0;
  Uint16 fmt = 0;
  if (Mix_QuerySpec(&freq, &fmt, &channels) == 0) {
    why = Mix_GetError();
    return 0;
  }
  if (fmt != AUDIO_S16SYS || channels <= 0 || freq <= 0) {
    why = "the device does not mix 16-bit samples";
    return 0;
  }
  int channel = -1;
  for (int ch = 0; ch < kFirstEffect && channel < 0; ++ch) {
    bool used = false;
    for (const auto& [id, s] : streams_) used = used || s->channel == ch;
    if (!used) channel = ch;
  }
  if (channel < 0) {
    why = "no stream channel free";
    return 0;
  }
  auto s = std::make_unique<Stream>();
  s->channel = channel;
  s->label = label;
  s->pull = std::move(pull);
  s->frameBytes = channels * static_cast<int>(sizeof(std::int16_t));
  // A tenth of a second of silence, looped for as long as the stream is open.
  s->silence.assign(static_cast<std::size_t>(s->frameBytes) * static_cast<std::size_t>(freq / 10), 0);
  s->chunk = Mix_QuickLoad_RAW(s->silence.data(), static_cast<Uint32>(s->silence.size()));
  if (!s->chunk) {
    why = Mix_GetError();
    return 0;
  }
  Mix_Volume(channel, MIX_MAX_VOLUME);
  // Effects are dropped when a channel starts playing: register once it plays.
  if (Mix_PlayChannel(channel, s->chunk, -1) < 0 || Mix_RegisterEffect(channel, &Stream::effect, nullptr, s.get()) == 0) {
    why = Mix_GetError();
    Mix_HaltChannel(channel);
    Mix_FreeChunk(s->chunk);
    return 0;
  }
  format.rate = freq;
  format.channels = channels;
  const int id = nextStream_++;
  streams_[id] = std::move(s);
  return id;
}

void SdlMixerSoundBackend::closeStream(int id) {
  auto it = streams_.find(id);
  if (it == streams_.end()) return;
  Stream& s = *it->second;
  // Both take the device's lock: once they return, the effect is not running and never runs again.
  Mix_HaltChannel(s.channel);
  Mix_UnregisterAllEffects(s.channel);
  Mix_FreeChunk(s.chunk);
  streams_.erase(it);
}

}  // namespace eng

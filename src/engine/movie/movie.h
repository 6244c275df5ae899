#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"  // juggler.h needs DisplayObject complete
#include "engine/tween/juggler.h"

namespace eng {

class SoundBackend;

// A movie file from the application directory (WebM: VP8 video, Vorbis sound; see
// docs/movie-format.md), decoded with FFmpeg on the calling thread.
//
// Pictures: VP8 is decoded on demand. Passing a frame only reads its packet; the packets wait
// until the frame's pixels are asked for (decodeFrame, convertFrame, framePixels: what drawing
// does), and a keyframe lets those before it go undecoded. So frames never drawn (headless) cost
// no decoding, and a frame drawn looks exactly as if every frame had been decoded. At most
// kMaxWaitingFrames frames wait. Other codecs decode every frame as it is shown.
//
// Time: the movie shows exactly one new frame per application frame, whatever the file's own
// rate, so its speed follows the application's frame rate. The owner either adds it to a juggler
// (the screen's own, so it dies with the screen; advanceTime ignores the passed time) or calls
// advanceFrame() once per frame itself. Frame numbers count from 1.
//
// Sound: played as a stream of the game's sound backend (the one audio device, under its master
// mute), kept within a tenth of a second of the frame being shown (held back when the
// application runs slower than the file's rate, skipped ahead when it runs faster). Without a
// backend, or when it takes no stream, the movie is silent and its frames advance as usual.
//
// Lifecycle: load() -> loaded() (the report comes on the next advance) -> play() ... the last
// frame -> ended() (it stays on the last frame) ; stop() halts, play() goes on; unload() frees all.
class Movie : public Animatable {
 public:
  static constexpr const char* kExtension = ".webm";
  // Frames passed whose packets may wait undecoded; past that the oldest is decoded each frame.
  static constexpr int kMaxWaitingFrames = 128;

  // `appDir`: the directory that load() paths are relative to. `sound`: what plays the movies'
  // sound (null: silent, and the sound is not even decoded); it must outlive the movie.
  explicit Movie(std::string appDir, SoundBackend* sound = nullptr);
  ~Movie() override;
  Movie(const Movie&) = delete;
  Movie& operator=(const Movie&) = delete;

  // Opens the file at `path` (relative to the application directory, extension included),
  // counts its frames (a demux-only pass) and decodes frame 1. Returns whether it loaded. A file
  // that is not there logs `missing movie "path"`; one that cannot be decoded logs one line
  // naming it; neither ever reports loaded. Replaces a movie loaded before.
  bool load(const std::string& path);
  // Called once, from the first advance after a successful load (never from inside load()).
  // Setting an empty function stops listening.
  void setOnLoaded(std::function<void()> fn) { onLoaded_ = std::move(fn); }
  // Called once when playback runs past the last frame.
  void setOnEnded(std::function<void()> fn) { onEnded_ = std::move(fn); }

  bool loaded() const;
  const std::string& path() const { return path_; }

  // Starts or resumes playback from the frame shown; nothing once ended or before a load.
  void play();
  // Halts on the frame shown and silences the sound.
  void stop();
  bool playing() const { return playing_; }
  // Playback ran past the last frame; the last frame stays shown.
  bool ended() const { return ended_; }

  // 1 .. totalFrames() once loaded; 0 when nothing is loaded.
  int currentFrame() const { return current_; }
  // Video frames in the file, counted when it loaded; 0 when nothing is loaded.
  int totalFrames() const { return total_; }
  // The file's own frame rate (frames per second); 0 when nothing is loaded.
  double fileFrameRate() const;

  // Sound volume 0..1 (clamped); 0 mutes. Holds across loads.
  void setVolume(float v);
  float volume() const { return volume_; }
  // Whether this movie's sound has a stream of the backend.
  bool hasSound() const;
  // Where the sound is, in seconds of the movie's timeline (the next sample the backend takes);
  // negative when there is no sound.
  double soundPosition() const;
  // Time of the frame shown, in seconds of the movie's timeline (0 when nothing is loaded).
  double frameTime() const { return frameTime_; }

  // Stops playback and sound and frees the decoder; loaded() turns false.
  void unload();

  // One application frame: delivers a pending load report (and does nothing else), or, while
  // playing, shows the next frame; past the last frame the movie ends.
  void advanceFrame();
  void advanceTime(Nanos) override { advanceFrame(); }

  // Size in pixels of the last picture decoded (after decodeFrame(): of the frame shown); 0 when
  // nothing is loaded.
  int width() const;
  int height() const;
  // Decodes the picture of the frame shown, if it is not yet. False when nothing is loaded.
  bool decodeFrame();
  // Converts the frame shown straight into `dst` as premultiplied RGBA: height() rows of
  // width() * 4 bytes, `stride` bytes apart (at least width() * 4), decoding it first if needed.
  // Every byte of those rows is written, so `dst` needs no clearing. False when nothing is
  // loaded, the stride is short, or decoding it changed width() or height() (a file whose size
  // changes, not decoded before: read them again and call again); then nothing is written.
  bool convertFrame(std::uint8_t* dst, int stride);
  // Whether the frame last converted has alpha 255 everywhere (a format without alpha).
  bool frameOpaque() const;
  // A copy of the frame shown, as convertFrame writes it (width * height * 4), decoded and
  // converted on first request after each new frame; empty when nothing is loaded.
  const std::vector<std::uint8_t>& framePixels();
  // Pictures the decoder has given since the load (what showing the frames has cost).
  std::uint64_t decodedPictures() const;
  // Video packets read and not yet decoded: the frames waiting and those read ahead for sound.
  std::size_t waitingPackets() const;
  // Changes whenever another frame is shown (or the movie is loaded or unloaded).
  std::uint64_t frameSerial() const { return serial_; }

 private:
  struct Decoder;
  void reset();

  std::string appDir_;
  SoundBackend* soundBackend_ = nullptr;
  std::string path_;
  std::unique_ptr<Decoder> dec_;
  std::function<void()> onLoaded_, onEnded_;
  bool reportPending_ = false;
  bool playing_ = false;
  bool ended_ = false;
  int current_ = 0;
  int total_ = 0;
  double frameTime_ = 0;
  float volume_ = 1;
  std::uint64_t serial_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t pixelsSerial_ = 0;
};

}  // namespace eng

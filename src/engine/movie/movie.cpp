#include "engine/movie/movie.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <system_error>

#include "engine/assets/files.h"
#include "engine/core/log.h"
#include "engine/movie/movie_sound.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace eng {

namespace {

// Sound is decoded this far past the frame shown, so the device never runs dry between frames.
constexpr double kSoundLead = 0.4;
// Bound on video packets read ahead while looking for sound (a file with sound far behind its
// pictures must not fill memory).
constexpr std::size_t kMaxQueuedPackets = 256;
// Bound on the packets of frames passed but not yet decoded (a file whose keyframes are far
// apart): past it the oldest is decoded each frame, so memory stays bounded and the cost is no
// more than decoding every frame. The game's movies have a keyframe at least every 96 frames.
constexpr int kMaxOwedPackets = Movie::kMaxWaitingFrames;
constexpr std::int64_t kMaxOwedBytes = 8 << 20;

std::string avError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

// FFmpeg's own chatter would add lines to the one a damaged file is allowed.
void quietFfmpeg() {
  static const bool once = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)once;
}

void logDamaged(const std::string& path, const std::string& why) {
  logLine("cannot load movie \"" + path + "\": " + why);
}

// Counts the video packets of stream `index` without decoding: WebM states no frame count.
int countVideoPackets(const std::string& file, int index) {
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, file.c_str(), nullptr, nullptr) < 0) return -1;
  AVPacket* pkt = av_packet_alloc();
  int count = 0;
  while (av_read_frame(fmt, pkt) >= 0) {
    if (pkt->stream_index == index) ++count;
    av_packet_unref(pkt);
  }
  av_packet_free(&pkt);
  avformat_close_input(&fmt);
  return count;
}

// A VP8 packet that starts a keyframe, which decodes without any frame before it: the frame tag's
// first bit is clear and the start code follows (what the decoder itself checks).
bool isVp8Keyframe(const AVPacket* p) {
  return p->size >= 10 && (p->data[0] & 1) == 0 && p->data[3] == 0x9d && p->data[4] == 0x01 && p->data[5] == 0x2a;
}

}  // namespace

struct Movie::Decoder {
  AVFormatContext* fmt = nullptr;
  int vIndex = -1;
  int aIndex = -1;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  SwrContext* swr = nullptr;
  SwsContext* sws = nullptr;
  AVPacket* pkt = nullptr;
  AVFrame* shown = nullptr;  // the last picture decoded
  AVFrame* next = nullptr;   // scratch for decoding
  AVFrame* aframe = nullptr;
  // Video packets read and not yet given to the decoder, each with its frame number.
  struct Queued {
    AVPacket* pkt;
    int frame;
  };
  std::deque<Queued> videoQueue;
  // VP8 decodes on demand: a frame passed is only counted, and its packet waits in the queue
  // until a picture is asked for; a keyframe lets the packets before it go undecoded. Other
  // codecs (which may hold pictures back or reorder them) decode every frame as it is shown.
  bool onDemand = false;
  int readFrames = 0;    // video packets read
  int current = 0;       // on demand: the frame shown
  int consumed = 0;      // on demand: frames whose packets were decoded or dropped
  std::int64_t owedBytes = 0;  // on demand: bytes queued for frames up to `current`
  std::uint64_t pictures = 0;  // pictures the decoder gave
  double currentTime = 0;      // on demand: the time of the frame shown
  bool demuxEnd = false;
  bool videoFlushed = false;
  bool audioFlushed = false;
  std::unique_ptr<MovieSound> sound;
  std::vector<std::int16_t> pcm;
  double fps = 0;
  // The scaler's source format, and what its output needs for premultiplied RGBA.
  int swsFormat = AV_PIX_FMT_NONE;
  bool swsAlpha = false;     // the source has alpha: premultiply
  bool swsChecked = false;   // the first output of an opaque source was checked
  bool swsOpaque = false;    // ... and found without full alpha: set it by hand

  ~Decoder() {
    sound.reset();  // closes the stream first
    for (Queued& q : videoQueue) av_packet_free(&q.pkt);
    av_frame_free(&shown);
    av_frame_free(&next);
    av_frame_free(&aframe);
    av_packet_free(&pkt);
    swr_free(&swr);
    sws_freeContext(sws);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_close_input(&fmt);
  }

  double videoTime(const AVFrame* f, int frameNumber) const {
    const std::int64_t ts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    return timeOf(ts, frameNumber);
  }
  // A packet's time; VP8 never reorders, so it is its picture's.
  double packetTime(const AVPacket* p, int frameNumber) const {
    return timeOf(p->pts != AV_NOPTS_VALUE ? p->pts : p->dts, frameNumber);
  }
  double timeOf(std::int64_t ts, int frameNumber) const {
    if (ts != AV_NOPTS_VALUE) return static_cast<double>(ts) * av_q2d(fmt->streams[vIndex]->time_base);
    return fps > 0 ? (frameNumber - 1) / fps : 0;
  }

  // Reads one packet: video ones wait in the queue, sound is decoded at once (or dropped when
  // there is no device). False at the end of the file.
  bool readPacket() {
    if (demuxEnd) return false;
    const int r = av_read_frame(fmt, pkt);
    if (r < 0) {
      demuxEnd = true;
      return false;
    }
    if (pkt->stream_index == vIndex) {
      AVPacket* q = av_packet_alloc();
      av_packet_move_ref(q, pkt);
      videoQueue.push_back({q, ++readFrames});
    } else if (pkt->stream_index == aIndex && audio) {
      if (avcodec_send_packet(audio, pkt) >= 0) drainAudio();
      av_packet_unref(pkt);
    } else {
      av_packet_unref(pkt);
    }
    return true;
  }

  void drainAudio() {
    while (avcodec_receive_frame(audio, aframe) >= 0) {
      const int outMax = swr_get_out_samples(swr, aframe->nb_samples);
      if (outMax > 0) {
        pcm.resize(static_cast<std::size_t>(outMax) * static_cast<std::size_t>(sound->channels()));
        std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(pcm.data())};
        const int got = swr_convert(swr, out, outMax, const_cast<const std::uint8_t**>(aframe->extended_data),
                                    aframe->nb_samples);
        if (got > 0) {
          const AVStream* st = fmt->streams[aIndex];
          const std::int64_t ts =
              aframe->best_effort_timestamp != AV_NOPTS_VALUE ? aframe->best_effort_timestamp : aframe->pts;
          const double t = ts != AV_NOPTS_VALUE ? static_cast<double>(ts) * av_q2d(st->time_base) : 0;
          sound->push(pcm.data(), got, std::llround(t * sound->rate()));
        }
      }
      av_frame_unref(aframe);
    }
  }

  // Takes the next picture the decoder has into `shown`.
  bool receive() {
    if (avcodec_receive_frame(video, next) < 0) return false;
    std::swap(shown, next);
    av_frame_unref(next);
    ++pictures;
    return true;
  }

  void popFront() {
    if (onDemand && videoQueue.front().frame <= current) owedBytes -= videoQueue.front().pkt->size;
    av_packet_free(&videoQueue.front().pkt);
    videoQueue.pop_front();
  }

  // Every frame decoded: the next picture into `shown`. False when the file has no more.
  bool nextFrame() {
    for (;;) {
      const int r = avcodec_receive_frame(video, next);
      if (r >= 0) {
        std::swap(shown, next);
        av_frame_unref(next);
        ++pictures;
        return true;
      }
      if (r != AVERROR(EAGAIN)) return false;  // end of stream, or a decoder that gave up
      if (!videoQueue.empty()) {
        const int s = avcodec_send_packet(video, videoQueue.front().pkt);
        if (s == AVERROR(EAGAIN)) continue;
        popFront();
        // A damaged packet is skipped; the frames around it still come.
        continue;
      }
      if (readPacket()) continue;
      if (videoFlushed) return false;
      // Frame threading holds the last frames back until it is told the input has ended.
      avcodec_send_packet(video, nullptr);
      videoFlushed = true;
    }
  }

  // On demand: passes to the next frame without decoding it. False when the file has no more.
  bool skipFrame() {
    while (readFrames <= current) {
      if (!readPacket()) return false;
    }
    ++current;
    const Queued& q = videoQueue[static_cast<std::size_t>(current - consumed - 1)];
    owedBytes += q.pkt->size;
    currentTime = packetTime(q.pkt, current);
    if (isVp8Keyframe(q.pkt)) {
      // Nothing asked for the frames before it, and nothing after needs them.
      while (videoQueue.front().frame < current) popFront();
      consumed = current - 1;
    }
    // Too much waiting: decode the oldest, one a frame.
    if (current - consumed > kMaxOwedPackets || owedBytes > kMaxOwedBytes) decodeOne();
    return true;
  }

  // On demand: gives the oldest waiting packet to the decoder; the pictures it gives go to
  // `shown`. A packet that gives none (damaged) leaves the picture before it.
  void decodeOne() {
    AVPacket* p = videoQueue.front().pkt;
    for (;;) {
      const int s = avcodec_send_packet(video, p);
      bool got = false;
      while (receive()) got = true;
      // A decoder that is full takes the packet once its pictures are out.
      if (s != AVERROR(EAGAIN) || !got) break;
    }
    popFront();
    ++consumed;
  }

  // The picture of the frame shown is in `shown`: decodes the packets waiting up to it, and at the
  // end of the file flushes the decoder, whose delayed pictures would be lost otherwise.
  void catchUp() {
    if (!onDemand) return;
    while (consumed < current) decodeOne();
    if (demuxEnd && consumed == readFrames && !videoFlushed) {
      avcodec_send_packet(video, nullptr);
      while (receive()) {
      }
      videoFlushed = true;
    }
  }

  // Video packets read ahead of the frame shown.
  std::size_t readAhead() const {
    return onDemand ? static_cast<std::size_t>(readFrames - current) : videoQueue.size();
  }

  // Converts `shown` to premultiplied RGBA at `dst`, rows `stride` bytes apart: the scaler
  // writes every byte of each row, so nothing needs clearing first.
  bool convert(std::uint8_t* dst, int stride) {
    const AVFrame* f = shown;
    const int w = f->width, h = f->height;
    const auto fmt = static_cast<AVPixelFormat>(f->format);
    sws = sws_getCachedContext(sws, w, h, fmt, w, h, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!sws) return false;
    if (fmt != swsFormat) {
      swsFormat = fmt;
      const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(fmt);
      swsAlpha = desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
      swsChecked = false;
      swsOpaque = false;
    }
    std::uint8_t* planes[4] = {dst, nullptr, nullptr, nullptr};
    const int strides[4] = {stride, 0, 0, 0};
    if (sws_scale(sws, f->data, f->linesize, 0, h, planes, strides) != h) return false;
    if (swsAlpha) {
      premultiply(dst, stride, w, h);
    } else {
      // A source without alpha comes out with alpha 255, already premultiplied; trust that
      // only after seeing it once per source format.
      if (!swsChecked) {
        swsChecked = true;
        swsOpaque = !eng::allOpaque(dst, stride, w, h);
      }
      if (swsOpaque) makeOpaque(dst, stride, w, h);
    }
    return true;
  }

  static void makeOpaque(std::uint8_t* p, int stride, int w, int h) {
    for (int y = 0; y < h; ++y) {
      std::uint8_t* row = p + static_cast<std::ptrdiff_t>(y) * stride;
      for (int x = 0; x < w; ++x) row[x * 4 + 3] = 255;
    }
  }
  static void premultiply(std::uint8_t* p, int stride, int w, int h) {
    for (int y = 0; y < h; ++y) {
      std::uint8_t* row = p + static_cast<std::ptrdiff_t>(y) * stride;
      for (int x = 0; x < w; ++x) {
        std::uint8_t* px = row + x * 4;
        const unsigned a = px[3];
        if (a == 255) continue;
        // Rounded a * c / 255.
        for (int c = 0; c < 3; ++c) {
          const unsigned t = px[c] * a + 128;
          px[c] = static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
        }
      }
    }
  }

  // Decodes sound until it reaches `seconds` past the picture (or the file ends).
  void pumpSound(double pictureTime) {
    if (!sound) return;
    while (sound->bufferedEnd() < pictureTime + kSoundLead && readAhead() < kMaxQueuedPackets) {
      if (!readPacket()) {
        if (!audioFlushed && audio) {
          avcodec_send_packet(audio, nullptr);
          drainAudio();
          audioFlushed = true;
        }
        return;
      }
    }
  }
};

Movie::Movie(std::string appDir, SoundBackend* sound) : appDir_(std::move(appDir)), soundBackend_(sound) {
  quietFfmpeg();
}

Movie::~Movie() = default;

bool Movie::loaded() const { return dec_ != nullptr; }

void Movie::reset() {
  dec_.reset();
  playing_ = false;
  ended_ = false;
  reportPending_ = false;
  current_ = 0;
  total_ = 0;
  frameTime_ = 0;
  pixels_.clear();
  ++serial_;
}

bool Movie::load(const std::string& path) {
  reset();
  path_ = path;
  const std::optional<std::string> file = joinPath(appDir_, path);
  if (!file) return false;  // joinPath said why
  std::error_code ec;
  const auto status = std::filesystem::status(*file, ec);
  if (ec || !std::filesystem::exists(status)) {
    logMissing("movie", path);
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    logDamaged(path, "not a file");
    return false;
  }

  auto d = std::make_unique<Decoder>();
  int r = avformat_open_input(&d->fmt, file->c_str(), nullptr, nullptr);
  if (r < 0) {
    logDamaged(path, avError(r));
    return false;
  }
  r = avformat_find_stream_info(d->fmt, nullptr);
  if (r < 0) {
    logDamaged(path, avError(r));
    return false;
  }
  const AVCodec* vcodec = nullptr;
  d->vIndex = av_find_best_stream(d->fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &vcodec, 0);
  if (d->vIndex < 0 || !vcodec) {
    logDamaged(path, d->vIndex == AVERROR_DECODER_NOT_FOUND ? "no decoder for its video" : "no video stream");
    return false;
  }
  const AVStream* vs = d->fmt->streams[d->vIndex];
  d->video = avcodec_alloc_context3(vcodec);
  d->onDemand = vcodec->id == AV_CODEC_ID_VP8;
  // One picture out for each packet in, at once: what decoding on demand counts on.
  if (d->video && d->onDemand) d->video->thread_count = 1;
  if (!d->video || avcodec_parameters_to_context(d->video, vs->codecpar) < 0 ||
      avcodec_open2(d->video, vcodec, nullptr) < 0) {
    logDamaged(path, std::string("cannot open the ") + vcodec->name + " decoder");
    return false;
  }
  const AVRational rate = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
  d->fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;

  const int frames = countVideoPackets(*file, d->vIndex);
  if (frames <= 0) {
    logDamaged(path, "no video frames");
    return false;
  }

  d->pkt = av_packet_alloc();
  d->shown = av_frame_alloc();
  d->next = av_frame_alloc();
  d->aframe = av_frame_alloc();

  // Sound: only when the backend takes a stream; otherwise its packets are skipped unread.
  const AVCodec* acodec = nullptr;
  d->aIndex = av_find_best_stream(d->fmt, AVMEDIA_TYPE_AUDIO, -1, d->vIndex, &acodec, 0);
  if (d->aIndex >= 0 && acodec && soundBackend_) {
    const AVStream* as = d->fmt->streams[d->aIndex];
    d->sound = MovieSound::open(*soundBackend_, path);
    if (d->sound) {
      d->audio = avcodec_alloc_context3(acodec);
      // Whatever the file has, resampled to the device's own rate and channels.
      AVChannelLayout out{};
      av_channel_layout_default(&out, d->sound->channels());
      bool ok = d->audio && avcodec_parameters_to_context(d->audio, as->codecpar) >= 0 &&
                avcodec_open2(d->audio, acodec, nullptr) >= 0;
      ok = ok && swr_alloc_set_opts2(&d->swr, &out, AV_SAMPLE_FMT_S16, d->sound->rate(), &d->audio->ch_layout,
                                     d->audio->sample_fmt, d->audio->sample_rate, 0, nullptr) >= 0 &&
           swr_init(d->swr) >= 0;
      av_channel_layout_uninit(&out);
      if (!ok) {
        logLine("movie \"" + path + "\" plays without sound: its " + acodec->name + " sound does not decode");
        d->sound.reset();
        avcodec_free_context(&d->audio);
        swr_free(&d->swr);
      }
    }
  }

  // Frame 1 is decoded at once, on demand or not: it proves the file and gives the size.
  bool first = false;
  if (d->onDemand && d->skipFrame()) {
    d->catchUp();
    first = d->pictures > 0;
    // A first packet without a picture: decode every frame, as for any other codec.
    if (!first) d->onDemand = false;
  }
  if (!first && !d->onDemand) first = d->nextFrame();
  if (!first) {
    logDamaged(path, "its first frame does not decode");
    return false;
  }
  dec_ = std::move(d);
  if (dec_->sound) dec_->sound->setVolume(volume_);
  total_ = frames;
  current_ = 1;
  frameTime_ = dec_->onDemand ? dec_->currentTime : dec_->videoTime(dec_->shown, 1);
  dec_->pumpSound(frameTime_);
  ++serial_;
  reportPending_ = true;
  return true;
}

void Movie::play() {
  if (!dec_ || ended_ || playing_) return;
  playing_ = true;
  if (dec_->sound) {
    dec_->sound->follow(frameTime_);
    dec_->sound->setPlaying(true);
  }
}

void Movie::stop() {
  playing_ = false;
  if (dec_ && dec_->sound) dec_->sound->setPlaying(false);
}

void Movie::unload() { reset(); }

void Movie::advanceFrame() {
  if (!dec_) return;
  if (reportPending_) {
    reportPending_ = false;
    // The listener may unload or even destroy this movie: nothing here runs after it.
    if (onLoaded_) {
      const std::function<void()> fn = onLoaded_;
      fn();
    }
    return;
  }
  if (!playing_) return;
  if (dec_->onDemand ? dec_->skipFrame() : dec_->nextFrame()) {
    ++current_;
    total_ = std::max(total_, current_);
    ++serial_;
    frameTime_ = dec_->onDemand ? dec_->currentTime : dec_->videoTime(dec_->shown, current_);
    dec_->pumpSound(frameTime_);
    if (dec_->sound) dec_->sound->follow(frameTime_);
    return;
  }
  playing_ = false;
  ended_ = true;
  if (dec_->sound) dec_->sound->setPlaying(false);
  if (onEnded_) {
    const std::function<void()> fn = onEnded_;
    fn();
  }
}

double Movie::fileFrameRate() const { return dec_ ? dec_->fps : 0; }

void Movie::setVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  if (dec_ && dec_->sound) dec_->sound->setVolume(volume_);
}

bool Movie::hasSound() const { return dec_ && dec_->sound; }

double Movie::soundPosition() const { return hasSound() ? dec_->sound->position() : -1; }

int Movie::width() const { return dec_ ? dec_->shown->width : 0; }
int Movie::height() const { return dec_ ? dec_->shown->height : 0; }

bool Movie::decodeFrame() {
  if (!dec_) return false;
  dec_->catchUp();
  return true;
}

bool Movie::convertFrame(std::uint8_t* dst, int stride) {
  if (!dec_ || !dst) return false;
  // The size the caller read, which `dst` was made for.
  const int w = width(), h = height();
  dec_->catchUp();
  if (width() != w || height() != h) return false;
  if (w <= 0 || h <= 0 || stride < w * 4) return false;
  return dec_->convert(dst, stride);
}

bool Movie::frameOpaque() const { return dec_ && !dec_->swsAlpha && dec_->swsFormat != AV_PIX_FMT_NONE; }

std::uint64_t Movie::decodedPictures() const { return dec_ ? dec_->pictures : 0; }

std::size_t Movie::waitingPackets() const { return dec_ ? dec_->videoQueue.size() : 0; }

const std::vector<std::uint8_t>& Movie::framePixels() {
  if (!dec_) {
    pixels_.clear();
    return pixels_;
  }
  if (pixelsSerial_ == serial_ && !pixels_.empty()) return pixels_;
  dec_->catchUp();
  const int w = width(), h = height();
  pixels_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  if (!convertFrame(pixels_.data(), w * 4)) pixels_.clear();
  pixelsSerial_ = serial_;
  return pixels_;
}

}  // namespace eng

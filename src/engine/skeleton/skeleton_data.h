#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Parsed skeleton descriptions (docs/skeleton-format.md). Immutable once parsed and shared by every
// figure built from them: a figure keeps only its own pose and playback state.

// The curve from one key to the next of the same value.
enum class KeyEase : std::uint8_t { Linear, Stepped, EaseIn, EaseOut, EaseInOut };
// 0..1 -> 0..1 for the curves that blend (Stepped gives 0 below 1).
float applyKeyEase(KeyEase e, float p);

// The animatable values of a bone, in this order wherever they are indexed.
enum class BoneValue : std::uint8_t { X, Y, Rotation, ScaleX, ScaleY, Alpha };
constexpr std::size_t kBoneValueCount = 6;

// x, y in the parent's space (pixels), rotation in degrees clockwise, alpha 0..1.
struct BoneTransform {
  std::array<float, kBoneValueCount> v{0, 0, 0, 1, 1, 1};
  float& operator[](BoneValue b) { return v[static_cast<std::size_t>(b)]; }
  float operator[](BoneValue b) const { return v[static_cast<std::size_t>(b)]; }
};

struct BoneData {
  std::string name;
  int parent = -1;  // index into FigureData::bones; -1 for the root only
  BoneTransform setup;
  int frame = -1;  // index into FigureData::frames shown in the setup pose; -1 shows nothing
  float pivotX = 0, pivotY = 0;  // the point of the picture (its own pixels) placed on the joint
  bool behind = false;           // drawn behind the parent's picture
  bool showsFrames = false;      // shows a picture in the setup pose or in some animation
};

struct ValueKey {
  float time;  // seconds
  float value;
  KeyEase ease;
};

struct FrameKey {
  float time;
  int frame;  // index into FigureData::frames; -1 shows nothing
};

struct BoneTimeline {
  int bone = -1;
  std::array<std::vector<ValueKey>, kBoneValueCount> values;  // each strictly increasing in time
  std::vector<FrameKey> frames;                               // strictly increasing in time
};

struct AnimationData {
  std::string name;
  double duration = 0;  // seconds of one play-through, > 0
  int loop = 1;         // play-throughs; 0 = without end
  double fadeIn = 0;    // seconds
  std::vector<BoneTimeline> timelines;
  std::vector<int> timelineOfBone;  // per bone: index into `timelines`, or -1
};

struct FigureData {
  std::string name;
  // Parents before children; siblings keep the order of the file, which is their drawing order.
  std::vector<BoneData> bones;
  std::vector<std::string> frames;  // every frame name the figure may show, each once
  std::vector<AnimationData> animations;

  const AnimationData* findAnimation(std::string_view name) const;  // null if absent
  int findBone(std::string_view name) const;                        // -1 if absent
};

// A malformed description, at the load boundary.
class SkeletonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SkeletonData;

struct SkeletonParseResult {
  std::shared_ptr<const SkeletonData> data;  // null on error
  std::string error;                         // empty on success; one line naming file, line and element
  explicit operator bool() const { return data != nullptr; }
};

// One parsed file: several figures by name.
class SkeletonData {
 public:
  // `label` names the file in error messages. Never throws, never crashes on damaged input.
  static SkeletonParseResult parse(std::string_view xml, std::string label = "skeleton");
  static SkeletonParseResult parse(const std::uint8_t* data, std::size_t size, std::string label = "skeleton");
  // As parse, but throws SkeletonError with the message.
  static std::shared_ptr<const SkeletonData> load(std::string_view xml, std::string label = "skeleton");
  // Reads and parses a file; throws SkeletonError if it cannot be read or parsed.
  static std::shared_ptr<const SkeletonData> loadFile(const std::string& path);

  const std::string& label() const { return label_; }
  const std::vector<FigureData>& figures() const { return figures_; }
  const FigureData* findFigure(std::string_view name) const;  // null if absent

 private:
  friend class SkeletonParser;
  std::string label_;
  std::vector<FigureData> figures_;
};

// Limits of the format (docs/skeleton-format.md); a file beyond them is rejected.
namespace skeleton_limits {
constexpr std::size_t kMaxFileBytes = 32u << 20;
constexpr std::size_t kMaxFigures = 1000;
constexpr std::size_t kMaxBones = 256;
constexpr std::size_t kMaxAnimations = 256;
constexpr std::size_t kMaxKeysPerTimeline = 10000;
constexpr std::size_t kMaxKeysPerFile = 2000000;
constexpr std::size_t kMaxNameLength = 200;
constexpr double kMaxDuration = 3600;
constexpr double kMaxFadeIn = 60;
constexpr int kMaxLoop = 1000000;
}  // namespace skeleton_limits

}  // namespace eng

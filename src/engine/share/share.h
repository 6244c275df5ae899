#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class FakeShare;

// Sharing a short public message through the device's share sheet. On the desktop the sheet is
// the clipboard: the message is copied there. Headless runs and tests install a FakeShare, which
// records the messages. One shared instance for the run.
class Share {
 public:
  virtual ~Share() = default;

  // Whether the device can share at all. True on the desktop (the clipboard), unless a test or
  // a headless run said otherwise with setSupported(false).
  static bool isSupported();
  static void setSupported(bool on);
  // Creates the shared instance (the clipboard share) if there is none and returns it; null
  // when sharing is not supported.
  static Share* create();
  // The shared instance, or null before create() or installFake().
  static Share* instance();
  // Replaces the shared instance with a recording fake and returns it (also makes sharing
  // supported).
  static FakeShare& installFake();
  // Drops the shared instance and the supported override (tests).
  static void reset();

  // Whether the share sheet for a short message can be shown now.
  virtual bool isShareSheetAvailable() const = 0;
  // Shows the sheet with `message` prefilled. False when it is not available.
  virtual bool showShareSheet(std::string_view message) = 0;
};

// The desktop's share sheet: the system clipboard, reachable while SDL's video subsystem is up.
class ClipboardShare final : public Share {
 public:
  bool isShareSheetAvailable() const override;
  bool showShareSheet(std::string_view message) override;
};

// Records every message shown, in order; available unless told otherwise.
class FakeShare final : public Share {
 public:
  bool isShareSheetAvailable() const override { return available_; }
  bool showShareSheet(std::string_view message) override;

  void setAvailable(bool on) { available_ = on; }
  const std::vector<std::string>& messages() const { return messages_; }
  void clearMessages() { messages_.clear(); }

 private:
  bool available_ = true;
  std::vector<std::string> messages_;
};

}  // namespace eng

/*
 * Keeps one share object for the program, along with an optional override of whether sharing is
 * supported. create() makes the clipboard version on first use, while installFake() puts a
 * recorder in its place that later create() calls return.
 */
#include "engine/share/share.h"

#include <SDL.h>

#include <optional>

#include "engine/core/log.h"

namespace eng {

namespace {
std::unique_ptr<Share>& shared() {
  static std::unique_ptr<Share> s;
  return s;
}
std::optional<bool>& supportedOverride() {
  static std::optional<bool> o;
  return o;
}
}  // namespace

bool Share::isSupported() { return supportedOverride().value_or(true); }

void Share::setSupported(bool on) { supportedOverride() = on; }

Share* Share::create() {
  // Checked first, so null comes back even while instance() still has an object.
  if (!isSupported()) return nullptr;
  if (!shared()) shared() = std::make_unique<ClipboardShare>();
  return shared().get();
}

Share* Share::instance() { return shared().get(); }

FakeShare& Share::installFake() {
  auto fake = std::make_unique<FakeShare>();
  // Taken before the move; the object itself stays where it is.
  FakeShare& ref = *fake;
  shared() = std::move(fake);
  supportedOverride() = true;
  return ref;
}

void Share::reset() {
  shared().reset();
  supportedOverride().reset();
}

bool ClipboardShare::isShareSheetAvailable() const { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool ClipboardShare::showShareSheet(std::string_view message) {
  if (!isShareSheetAvailable()) return false;
  // A string_view need not end in a null character, which SDL requires.
  const std::string text(message);
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    logLine(std::string("cannot copy the message to the clipboard: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool FakeShare::showShareSheet(std::string_view message) {
  if (!available_) return false;
  messages_.emplace_back(message);
  return true;
}

}  // namespace eng

#pragma once
// Collects the engine's log lines for the life of the object, for tests that check what is logged.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

class LogCapture {
 public:
  LogCapture() {
    previous_ = eng::setLogSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  ~LogCapture() { eng::setLogSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::size_t startingWith(std::string_view prefix) const {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }
  std::size_t containing(std::string_view part) const {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; }));
  }
  std::vector<std::string> lines;

 private:
  eng::LogSink previous_;
};

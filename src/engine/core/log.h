#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// One line per call on standard error. Tests swap the sink to capture lines.
void logLine(std::string_view line);
// A missing asset: `missing <kind> "<key>"` plus an optional tail, e.g. ` in atlas "X"`.
void logMissing(std::string_view kind, std::string_view key, std::string_view tail = {});

using LogSink = std::function<void(std::string_view)>;
// Replaces the sink; returns the previous one. An empty sink restores standard error.
LogSink setLogSink(LogSink sink);

}  // namespace eng

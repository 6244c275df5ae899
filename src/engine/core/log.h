#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// One line per call on standard error. Tests swap the sink to capture lines.
void logLine(std::string_view line);
// A missing asset: `missing <kind> "<key>"` plus an optional tail, e.g. ` in atlas "X"`.
void logMissing(std::string_view kind, std::string_view key, std::string_view tail = {});

// Outside text made fit for one log line: control and non-ASCII bytes, and any byte of
// `alsoEscape`, written as \xNN; cut after `maxBytes` with the whole length noted.
std::string printable(std::string_view s, std::size_t maxBytes, std::string_view alsoEscape = {});

using LogSink = std::function<void(std::string_view)>;
// Replaces the sink; returns the previous one. An empty sink restores standard error.
LogSink setLogSink(LogSink sink);

}  // namespace eng

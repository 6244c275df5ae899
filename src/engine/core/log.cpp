/*
 * Sends log lines to one process-wide sink, or to standard error while the sink is empty.
 * logMissing goes through logLine, so a swapped sink captures its lines too.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace eng {
namespace {
LogSink& sink() {
  // Built on first use, so code that logs during static initialization finds it ready.
  static LogSink s;
  return s;
}
}  // namespace

void logLine(std::string_view line) {
  if (sink()) {
    sink()(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void logMissing(std::string_view kind, std::string_view key, std::string_view tail) {
  std::string line = "missing ";
  line.append(kind).append(" \"").append(key).append("\"").append(tail);
  logLine(line);
}

std::string printable(std::string_view s, std::size_t maxBytes, std::string_view alsoEscape) {
  std::string out;
  const std::size_t n = std::min(s.size(), maxBytes);
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned, so a byte such as 0xE9 prints as \xe9 and not as a sign-extended negative number.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c >= 0x7f || alsoEscape.find(static_cast<char>(c)) != std::string_view::npos) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  // The limit counts input bytes, before escaping: "abcdef" with a limit of 4 gives "abcd... (6
  // bytes)".
  if (s.size() > maxBytes) out += "... (" + std::to_string(s.size()) + " bytes)";
  return out;
}

LogSink setLogSink(LogSink s) {
  LogSink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

}  // namespace eng

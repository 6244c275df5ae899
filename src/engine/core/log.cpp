#include "engine/core/log.h"

#include <cstdio>
#include <string>

namespace eng {
namespace {
LogSink& sink() {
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

LogSink setLogSink(LogSink s) {
  LogSink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

}  // namespace eng

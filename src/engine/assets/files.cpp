/*
 * Reads whole files into memory and joins relative names onto a base directory, turning each
 * failure into one line of text. The readFile that takes `error` does the work and never logs, so
 * its caller can hold the line back; the other form calls it and logs at once. joinPath looks at
 * text only and never touches the disk. No state is kept between calls.
 */
#include "engine/assets/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/core/log.h"

namespace eng {
namespace {
std::string cannotRead(const std::string& path, const std::string& why) {
  return "cannot read file \"" + path + "\": " + why;
}

// unique_ptr skips its deleter when the pointer is null, so a failed fopen never reaches fclose,
// while every early return after a successful one closes the file.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) {
  std::string error;
  auto out = readFile(path, error);
  if (!out) logLine(error);
  return out;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::string& error) {
  auto fail = [&error](const std::string& p, const std::string& why) { error = cannotRead(p, why); };
  namespace fs = std::filesystem;
  if (path.empty() || path.find('\0') != std::string::npos) {
    fail(path, "bad path");
    return std::nullopt;
  }
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) {
    fail(path, "no such file");
    return std::nullopt;
  }
  // Tested before opening because on POSIX fopen can succeed on a directory, and opening a FIFO
  // for reading can block.
  if (!fs::is_regular_file(st)) {
    fail(path, "not a regular file");
    return std::nullopt;
  }
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    fail(path, std::strerror(errno));
    return std::nullopt;
  }
  // The size is only a hint: read to the end, whatever the file does meanwhile.
  const std::uintmax_t hint = fs::file_size(path, ec);
  if (!ec && hint > kMaxReadFileSize) {
    fail(path, "larger than " + std::to_string(kMaxReadFileSize) + " bytes");
    return std::nullopt;
  }
  std::vector<std::uint8_t> out;
  if (!ec) out.reserve(static_cast<std::size_t>(hint));
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, f.get());
    if (n > 0) {
      // Repeats the limit on the bytes really read, since the file may have grown or its size may
      // have been unavailable. A file of exactly kMaxReadFileSize passes.
      if (out.size() + n > kMaxReadFileSize) {
        fail(path, "larger than " + std::to_string(kMaxReadFileSize) + " bytes");
        return std::nullopt;
      }
      out.insert(out.end(), chunk, chunk + n);
    }
    // A short count means end of file or an error; ferror below tells which.
    if (n < sizeof chunk) break;
  }
  if (std::ferror(f.get())) {
    fail(path, "read error");
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> joinPath(std::string_view base, std::string_view relative) {
  auto refuse = [&](const char* why) -> std::optional<std::string> {
    logLine("refused path \"" + std::string(relative) + "\" under \"" + std::string(base) + "\": " + why);
    return std::nullopt;
  };
  if (relative.find('\0') != std::string_view::npos || base.find('\0') != std::string_view::npos)
    return refuse("contains a NUL character");
  if (!relative.empty() && relative.front() == '/') return refuse("absolute path");

  std::string out(base);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  std::size_t pos = 0;
  // With `<=` an empty `relative` or a trailing slash gives one last empty part, which is skipped.
  // Base "app" with "embed//UI/" yields "app/embed/UI".
  while (pos <= relative.size()) {
    std::size_t end = relative.find('/', pos);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view part = relative.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return refuse("leaves the base directory");
    // A base of "/" already ends in a slash, and an empty base must not gain one, or the result
    // would become absolute.
    if (!out.empty() && out.back() != '/') out += '/';
    out += part;
  }
  if (out.empty()) out = ".";
  return out;
}

}  // namespace eng

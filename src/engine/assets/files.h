#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Largest file readFile accepts; anything bigger is a mistake in the data, not a picture.
constexpr std::size_t kMaxReadFileSize = std::size_t{256} << 20;

// The whole content of a regular file. Empty optional and one logged line when the path is not a
// readable regular file (missing, a directory, unreadable) or exceeds kMaxReadFileSize.
// An empty file gives an empty vector.
std::optional<std::vector<std::uint8_t>> readFile(const std::string& path);
// The same without logging: on failure the line that readFile would log goes to `error`.
std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::string& error);

// `base` + "/" + `relative`, for names given relative to a directory (the application's).
// Empty and dot components are dropped, so "embed/UI/" and "embed//UI" both name "base/embed/UI";
// an empty `relative` names `base` itself, an empty `base` leaves the relative path alone.
// Refused (empty optional and one logged line): an absolute `relative`, any ".." component (even
// one that would come back inside), and embedded NUL characters. The check is lexical: a symlink
// inside `base` is followed wherever it points.
std::optional<std::string> joinPath(std::string_view base, std::string_view relative);

}  // namespace eng

#pragma once
#include <cstddef>
#include <string_view>

// Files compiled into the program, by key: their path below assets/compiled without extension.
namespace embedded {
struct Blob {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  explicit operator bool() const { return data != nullptr; }
};
Blob find(std::string_view key);
std::size_t count();
const char* keyAt(std::size_t i);
}  // namespace embedded

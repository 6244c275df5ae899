#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

// One value of a store: an integer, a string or a list of integers.
using StoreValue = std::variant<std::int64_t, std::string, std::vector<std::int64_t>>;

// A named store of keyed values kept on the device between runs: the JSON file NAME.json in the
// store directory, one object whose members are the keys. Changes stay in memory until flush().
// Single-threaded; the owner calls it from the main thread.
class SharedObject {
 public:
  // Reads the store `name` from `directory` (created if absent). A store that does not exist yet
  // opens empty. A file that cannot be read as a store is renamed to NAME.json.corrupt-N (the
  // first free N) and the store opens empty, with one logged line. A name that could leave the
  // directory (path separators, "..", a leading dot, control characters, empty, over 100 bytes)
  // is refused with one logged line: the object then works in memory and never writes.
  // Never null.
  static std::unique_ptr<SharedObject> open(const std::string& directory, std::string_view name);

  // Whether `name` is accepted as a store name.
  static bool validName(std::string_view name);

  const std::string& name() const { return name_; }
  // The file this store writes; empty for a refused name.
  const std::string& filePath() const { return file_; }

  bool has(std::string_view key) const;
  // The value of any type, or nothing when the key is absent.
  std::optional<StoreValue> get(std::string_view key) const;
  // Typed reads: nothing when the key is absent or holds another type.
  std::optional<std::int64_t> getInt(std::string_view key) const;
  std::optional<std::string> getString(std::string_view key) const;
  std::optional<std::vector<std::int64_t>> getIntList(std::string_view key) const;

  void set(std::string_view key, StoreValue v);
  void setInt(std::string_view key, std::int64_t v) { set(key, StoreValue(v)); }
  void setString(std::string_view key, std::string v) { set(key, StoreValue(std::move(v))); }
  void setIntList(std::string_view key, std::vector<std::int64_t> v) { set(key, StoreValue(std::move(v))); }
  // Removes the key; false if it was absent.
  bool erase(std::string_view key);
  void clear();
  std::vector<std::string> keys() const;  // sorted
  std::size_t size() const { return values_.size(); }

  // Writes the whole store, atomically and durably: a temporary file in the same directory is
  // written and synced, renamed over the old file, and the directory is synced. A crash at any
  // point leaves either the old file or the new one. False (and one logged line) on failure or
  // for a refused name; the file is then as it was.
  bool flush();

  // Flushes so far (successful ones), for tests and diagnostics.
  int flushCount() const { return flushes_; }

 private:
  SharedObject() = default;
  std::string name_;
  std::string dir_;
  std::string file_;
  std::map<std::string, StoreValue, std::less<>> values_;
  int flushes_ = 0;
};

// The directory of stores, for code that opens several: SDL's preference path by default, or a
// directory given on the command line.
class SharedObjectStore {
 public:
  explicit SharedObjectStore(std::string directory) : dir_(std::move(directory)) {}

  // SDL_GetPrefPath(org, app) without its trailing separator; empty (one logged line) when SDL
  // cannot give one.
  static std::string defaultDirectory(const std::string& org, const std::string& app);

  const std::string& directory() const { return dir_; }
  std::unique_ptr<SharedObject> open(std::string_view name) const { return SharedObject::open(dir_, name); }

 private:
  std::string dir_;
};

}  // namespace eng

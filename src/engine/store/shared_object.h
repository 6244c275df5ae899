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

// A stored value read as a whole number.
struct WholeNumber {
  std::int64_t value = 0;
  bool clamped = false;  // it lay beyond the 64-bit range; value is the nearer end
  bool operator==(const WholeNumber&) const = default;
};

// A named store of keyed values kept on the device between runs: the JSON file NAME.json in the
// store directory, one object whose members are the keys. A value may be of any JSON type: each
// is kept as the text it was read as and written back unchanged until it is set. Changes stay in
// memory until flush(). Single-threaded; the owner calls it from the main thread.
class SharedObject {
 public:
  // What open() found where the file should be.
  enum class Opened {
    Fresh,       // no file yet: the store opens empty
    Read,        // a readable store
    MovedAside,  // a file that could not be read, renamed to NAME.json.corrupt-N: the store opens empty
    LeftAlone,   // not a plain file (a folder, a pipe, a device, a link to one), or an unreadable file that
                 // could not be moved aside: left where it is, opens empty, and every flush is refused
    Refused,     // a store name that could leave the directory: works in memory, never writes
  };

  // Files above this size are not read (the store is a few hundred bytes).
  static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

  // Reads the store `name` from `directory` (created if absent). Only a plain file (or a link to
  // one, which is then written through) of at most kMaxFileBytes is read; the open never blocks
  // on a pipe or a device. A file that cannot be read is never overwritten: it is renamed to the
  // first free NAME.json.corrupt-N (after that, a name stamped with the file's modification time),
  // with one logged line. Anything else that is not a file is left in place, with one logged line.
  // Temporary files of flushes by processes that no longer run are removed. A name that could leave
  // the directory (path separators, "..", a leading dot, control characters, empty, over 100 bytes)
  // is refused with one logged line. Never null.
  static std::unique_ptr<SharedObject> open(const std::string& directory, std::string_view name);

  // Whether `name` is accepted as a store name.
  static bool validName(std::string_view name);

  const std::string& name() const { return name_; }
  // The file this store writes; empty for a refused name.
  const std::string& filePath() const { return file_; }
  Opened opened() const { return opened_; }

  bool has(std::string_view key) const;
  // The value as a StoreValue, or nothing when the key is absent or holds another JSON type.
  std::optional<StoreValue> get(std::string_view key) const;
  // Typed reads: nothing when the key is absent or holds another type.
  std::optional<std::int64_t> getInt(std::string_view key) const;
  std::optional<std::string> getString(std::string_view key) const;
  std::optional<std::vector<std::int64_t>> getIntList(std::string_view key) const;

  // Whether the key is absent or holds JSON null.
  bool holdsNothing(std::string_view key) const;
  // The value read as a whole number: a JSON integer, a number with a whole value in any form
  // (6.0, 6e0), or a string holding one ("6"). Nothing for any other value or an absent key.
  std::optional<WholeNumber> getWhole(std::string_view key) const;
  // A list read element by element as getWhole does; nothing when the key holds no list.
  std::optional<std::vector<std::optional<WholeNumber>>> getWholeList(std::string_view key) const;
  // The stored text of the value for a log line: one line, control and non-ASCII bytes escaped,
  // cut after `maxBytes`. "(absent)" for an absent key.
  std::string describe(std::string_view key, std::size_t maxBytes = 60) const;

  void set(std::string_view key, StoreValue v);
  void setInt(std::string_view key, std::int64_t v) { set(key, StoreValue(v)); }
  void setString(std::string_view key, std::string v) { set(key, StoreValue(std::move(v))); }
  void setIntList(std::string_view key, std::vector<std::int64_t> v) { set(key, StoreValue(std::move(v))); }
  // Sets element `index` of the list under `key`, every other element kept as stored; a shorter
  // list grows with zeros. False (and nothing changes) when the key holds no list.
  bool setListElement(std::string_view key, std::size_t index, std::int64_t v);
  // Removes the key; false if it was absent.
  bool erase(std::string_view key);
  void clear();
  std::vector<std::string> keys() const;  // sorted
  std::size_t size() const { return values_.size(); }

  // Copies the file as open() read it to the first free NAME.json.kept-N, once for this object:
  // for the owner to call before a flush replaces a value it could not use. True when such a copy
  // exists (made now or before); false, with one logged line, when it could not be made, and when
  // nothing was read.
  bool keepCopyOfOriginal();

  // Writes the whole store, atomically and durably: a temporary file of this process in the same
  // directory is written and synced, renamed over the old file, and the directory is synced. A
  // crash at any point leaves either the old file or the new one; of two processes flushing, the
  // last rename wins. False (and one logged line) on failure, for a store left alone, or for a
  // refused name; the file is then as it was.
  bool flush();

  // Whether changes made since the open or the last successful flush are not on disk.
  bool unsaved() const { return unsaved_; }
  // Flushes so far (successful ones), for tests and diagnostics.
  int flushCount() const { return flushes_; }

 private:
  SharedObject() = default;
  std::string name_;
  std::string file_;    // DIR/NAME.json
  std::string target_;  // the file written: file_, or where a link at file_ leads
  std::string why_;     // for a store left alone: what is in the way
  Opened opened_ = Opened::Fresh;
  // Each value as JSON text.
  std::map<std::string, std::string, std::less<>> values_;
  std::string original_;  // the bytes read, until a copy is kept
  bool copyKept_ = false;
  bool unsaved_ = false;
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

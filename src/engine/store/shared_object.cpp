#include "engine/store/shared_object.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"

namespace eng {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::size_t kMaxNameLength = 100;
// Temporary files are hidden (a store name never starts with a dot): ".NAME.json.tmp-XXXXXX".
std::string tempPrefix(const std::string& name) { return "." + name + ".json.tmp-"; }

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Values as JSON: integers, strings and arrays of integers; anything else is not a store.
std::optional<StoreValue> fromJson(const json& j) {
  if (j.is_number_integer()) {
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return {};
    return StoreValue(j.get<std::int64_t>());
  }
  if (j.is_string()) return StoreValue(j.get<std::string>());
  if (j.is_array()) {
    std::vector<std::int64_t> list;
    list.reserve(j.size());
    for (const json& e : j) {
      if (!e.is_number_integer()) return {};
      if (e.is_number_unsigned() && e.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return {};
      list.push_back(e.get<std::int64_t>());
    }
    return StoreValue(std::move(list));
  }
  return {};
}

json toJson(const StoreValue& v) {
  return std::visit([](const auto& x) { return json(x); }, v);
}

// Writes all of `data` to `fd`, through short writes and interruptions.
bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool syncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Temporary files of this store left by a crash in the middle of a flush.
void removeStaleTemps(const std::string& dir, const std::string& name) {
  const std::string prefix = tempPrefix(name);
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string fn = it->path().filename().string();
    if (fn.compare(0, prefix.size(), prefix) == 0) fs::remove(it->path(), ec);
  }
}

// Moves an unreadable file aside to NAME.json.corrupt-N; returns the new name, or empty.
std::string moveAside(const std::string& file) {
  std::error_code ec;
  for (int n = 1; n < 10000; ++n) {
    const std::string target = file + ".corrupt-" + std::to_string(n);
    if (fs::exists(target, ec)) continue;
    fs::rename(file, target, ec);
    return ec ? std::string() : target;
  }
  return {};
}

}  // namespace

bool SharedObject::validName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

std::unique_ptr<SharedObject> SharedObject::open(const std::string& directory, std::string_view name) {
  std::unique_ptr<SharedObject> so(new SharedObject());
  so->name_ = std::string(name);
  if (!validName(name)) {
    logLine("refused store name " + inQuotes(name) + ": it must be a plain file name; the store will not be saved");
    return so;
  }
  so->dir_ = directory.empty() ? std::string(".") : directory;
  so->file_ = (fs::path(so->dir_) / (so->name_ + ".json")).string();

  std::error_code ec;
  fs::create_directories(so->dir_, ec);
  removeStaleTemps(so->dir_, so->name_);
  if (!fs::exists(so->file_, ec)) return so;  // a store never flushed: empty

  std::string why;
  std::ifstream in(so->file_, std::ios::binary);
  if (!in) {
    why = "it cannot be opened";
  } else {
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
      why = text.empty() ? "it is empty" : "it is not JSON";
    } else if (!j.is_object()) {
      why = "it is not a JSON object";
    } else {
      for (const auto& [key, value] : j.items()) {
        std::optional<StoreValue> v = fromJson(value);
        if (!v) {
          why = "key " + inQuotes(key) + " holds neither an integer, a string nor a list of integers";
          so->values_.clear();
          break;
        }
        so->values_.emplace(key, std::move(*v));
      }
    }
  }
  if (why.empty()) return so;
  in.close();
  const std::string aside = moveAside(so->file_);
  logLine("store " + inQuotes(so->name_) + " could not be read (" + why + "); " +
          (aside.empty() ? std::string("it could not be moved aside") : "moved aside to " + inQuotes(aside)) +
          ", starting empty");
  return so;
}

bool SharedObject::has(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<StoreValue> SharedObject::get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  return it->second;
}

std::optional<std::int64_t> SharedObject::getInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  if (const auto* v = std::get_if<std::int64_t>(&it->second)) return *v;
  return {};
}

std::optional<std::string> SharedObject::getString(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  return {};
}

std::optional<std::vector<std::int64_t>> SharedObject::getIntList(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  if (const auto* v = std::get_if<std::vector<std::int64_t>>(&it->second)) return *v;
  return {};
}

void SharedObject::set(std::string_view key, StoreValue v) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(v));
  } else {
    it->second = std::move(v);
  }
}

bool SharedObject::erase(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

void SharedObject::clear() { values_.clear(); }

std::vector<std::string> SharedObject::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& [k, v] : values_) out.push_back(k);
  return out;
}

bool SharedObject::flush() {
  if (file_.empty()) return false;  // refused name: logged when opened
  json j = json::object();
  for (const auto& [k, v] : values_) j[k] = toJson(v);
  const std::string text = j.dump(1) + "\n";

  std::error_code ec;
  fs::create_directories(dir_, ec);
  std::string tmpl = (fs::path(dir_) / (tempPrefix(name_) + "XXXXXX")).string();
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    logLine("cannot save store " + inQuotes(name_) + ": " + std::strerror(errno));
    return false;
  }
  const std::string& tmp = tmpl;
  // The new content reaches the disk before it takes the old file's name, and the rename
  // reaches the disk before flush returns.
  bool ok = writeAll(fd, text);
  int err = ok ? 0 : errno;
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmp.c_str(), file_.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    logLine("cannot save store " + inQuotes(name_) + ": " + std::strerror(err));
    return false;
  }
  if (!syncDirectory(dir_)) {
    // The new file is in place; only its durability across a power cut is in doubt.
    logLine("store " + inQuotes(name_) + " saved, but its directory could not be synced: " + std::strerror(errno));
  }
  ++flushes_;
  return true;
}

std::string SharedObjectStore::defaultDirectory(const std::string& org, const std::string& app) {
  char* p = SDL_GetPrefPath(org.c_str(), app.c_str());
  if (!p) {
    logLine(std::string("no user data directory for the save store: ") + SDL_GetError());
    return {};
  }
  std::string dir(p);
  SDL_free(p);
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

}  // namespace eng

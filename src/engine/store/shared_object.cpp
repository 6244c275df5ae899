#include "engine/store/shared_object.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"

namespace eng {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::size_t kMaxNameLength = 100;
// Numbered names tried for a file moved or copied aside before a time-stamped one.
constexpr int kNumberedNames = 1000;

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }
std::string errText(int err) { return std::strerror(err); }

// ---- JSON text -------------------------------------------------------------------------------
// The store keeps each value as the text it was read as, so values of any type go back to the
// file unchanged. This scanner checks the grammar and finds where values end, without recursion
// (a deeply nested value must not exhaust the stack) and without parsing numbers (1e400 is JSON).
class Scanner {
 public:
  explicit Scanner(std::string_view t) : t_(t) {}
  std::size_t pos() const { return i_; }
  bool atEnd() { ws(); return i_ >= t_.size(); }
  bool take(char c) {
    ws();
    if (i_ < t_.size() && t_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  // Skips one string at the current position (after whitespace); its span is [start, pos()).
  bool string(std::size_t& start) {
    ws();
    start = i_;
    if (i_ >= t_.size() || t_[i_] != '"') return false;
    ++i_;
    while (i_ < t_.size()) {
      const auto c = static_cast<unsigned char>(t_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++i_ >= t_.size()) return false;
        const char e = t_[i_];
        if (e == 'u') {
          for (int k = 1; k <= 4; ++k) {
            if (i_ + k >= t_.size() || !std::isxdigit(static_cast<unsigned char>(t_[i_ + k]))) return false;
          }
          i_ += 5;
        } else if (std::strchr("\"\\/bfnrt", e) && e != '\0') {
          ++i_;
        } else {
          return false;
        }
        continue;
      }
      if (c < 0x80) {
        ++i_;
        continue;
      }
      // UTF-8: a lead byte and its continuation bytes.
      const int more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
      if (more < 0) return false;
      for (int k = 1; k <= more; ++k) {
        if (i_ + k >= t_.size() || (static_cast<unsigned char>(t_[i_ + k]) & 0xC0) != 0x80) return false;
      }
      i_ += static_cast<std::size_t>(more) + 1;
    }
    return false;
  }
  // Skips one whole value, however deeply nested; its span is [start, pos()).
  bool value(std::size_t& start) {
    ws();
    start = i_;
    std::vector<char> open;  // the closing bracket of each container we are in
    for (;;) {
      ws();
      if (i_ >= t_.size()) return false;
      const char c = t_[i_];
      bool closed = false;
      if (c == '{' || c == '[') {
        ++i_;
        open.push_back(c == '{' ? '}' : ']');
        if (take(open.back())) {
          open.pop_back();
          closed = true;
        } else if (c == '{') {
          if (!key()) return false;
          continue;
        } else {
          continue;
        }
      }
      if (!closed && !scalar()) return false;
      // After a value: close containers, or go on to the next member.
      for (;;) {
        if (open.empty()) return true;
        if (take(',')) {
          if (open.back() == '}' && !key()) return false;
          break;
        }
        if (take(open.back())) {
          open.pop_back();
          continue;
        }
        return false;
      }
    }
  }

 private:
  void ws() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
  }
  bool key() {
    std::size_t s = 0;
    return string(s) && take(':');
  }
  bool digits() {
    const std::size_t from = i_;
    while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
    return i_ > from;
  }
  bool scalar() {
    const char c = t_[i_];
    if (c == '"') {
      std::size_t s = 0;
      return string(s);
    }
    for (std::string_view lit : {"true", "false", "null"}) {
      if (t_.substr(i_, lit.size()) == lit) {
        i_ += lit.size();
        return true;
      }
    }
    if (c == '-') ++i_;
    if (i_ < t_.size() && t_[i_] == '0') {
      ++i_;
    } else if (!digits()) {
      return false;
    }
    if (i_ < t_.size() && t_[i_] == '.') {
      ++i_;
      if (!digits()) return false;
    }
    if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
      ++i_;
      if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
      if (!digits()) return false;
    }
    return true;
  }

  std::string_view t_;
  std::size_t i_ = 0;
};

// The members of a JSON object as (key, value text), in file order; nothing if `text` is not
// one whole JSON object. `why` says what is wrong.
std::optional<std::vector<std::pair<std::string, std::string>>> splitObject(std::string_view text, std::string& why) {
  Scanner sc(text);
  std::vector<std::pair<std::string, std::string>> out;
  if (sc.atEnd()) {
    why = "it is empty";
    return {};
  }
  {
    Scanner probe(text);
    std::size_t s = 0;
    if (!probe.value(s) || !probe.atEnd()) {
      why = "it is not JSON";
      return {};
    }
  }
  if (!sc.take('{')) {
    why = "it is not a JSON object";
    return {};
  }
  if (sc.take('}')) return out;
  do {
    std::size_t ks = 0, vs = 0;
    if (!sc.string(ks)) return {};
    const std::size_t ke = sc.pos();
    if (!sc.take(':') || !sc.value(vs)) return {};
    const json k = json::parse(text.substr(ks, ke - ks), nullptr, false);
    if (!k.is_string()) {
      why = "a key is not valid text";
      return {};
    }
    out.emplace_back(k.get<std::string>(), std::string(text.substr(vs, sc.pos() - vs)));
  } while (sc.take(','));
  if (!sc.take('}')) return {};
  return out;
}

// The elements of a JSON array as text; nothing if `text` is not an array.
std::optional<std::vector<std::string_view>> splitArray(std::string_view text) {
  Scanner sc(text);
  std::vector<std::string_view> out;
  if (!sc.take('[')) return {};
  if (sc.take(']')) return out;
  do {
    std::size_t s = 0;
    if (!sc.value(s)) return {};
    out.push_back(text.substr(s, sc.pos() - s));
  } while (sc.take(','));
  if (!sc.take(']')) return {};
  return out;
}

json parseValue(std::string_view text) { return json::parse(text, nullptr, false); }

std::string dumpJson(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string toText(const StoreValue& v) {
  return std::visit([](const auto& x) { return dumpJson(json(x)); }, v);
}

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

std::optional<WholeNumber> wholeFromNumber(const json& j) {
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT64_MAX)) return WholeNumber{INT64_MAX, true};
    return WholeNumber{static_cast<std::int64_t>(u), false};
  }
  if (j.is_number_integer()) return WholeNumber{j.get<std::int64_t>(), false};
  if (j.is_number_float()) {
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::floor(d) != d) return {};
    // 2^63 is exactly representable; every double below it in magnitude fits. A double of -2^63
    // comes from text beyond the integers JSON reads exactly, so it counts as clamped too.
    if (d >= 9223372036854775808.0) return WholeNumber{INT64_MAX, true};
    if (d <= -9223372036854775808.0) return WholeNumber{INT64_MIN, true};
    return WholeNumber{static_cast<std::int64_t>(d), false};
  }
  return {};
}

// Numbers too large for a double (1e400) are JSON but not parsed: read them by their sign.
std::optional<WholeNumber> wholeFromHugeNumber(std::string_view text) {
  Scanner sc(text);
  std::size_t s = 0;
  if (text.empty() || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return {};
  if (!sc.value(s) || !sc.atEnd()) return {};
  // Only a large positive exponent takes a JSON number beyond a double; such a number is whole.
  const auto e = text.find_first_of("eE");
  if (e == std::string_view::npos || text.substr(e + 1).find('-') != std::string_view::npos) return {};
  return WholeNumber{text[0] == '-' ? INT64_MIN : INT64_MAX, true};
}

std::optional<WholeNumber> wholeFromText(std::string_view text) {
  const json j = parseValue(text);
  if (j.is_discarded()) return wholeFromHugeNumber(text);
  if (j.is_number()) return wholeFromNumber(j);
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    const auto first = s.find_first_not_of(" \t");
    const auto last = s.find_last_not_of(" \t");
    if (first == std::string::npos) return {};
    s = s.substr(first, last - first + 1);
    if (s[0] == '+') s.erase(0, 1);
    if (s.empty() || !(s[0] == '-' || (s[0] >= '0' && s[0] <= '9'))) return {};
    const json n = parseValue(s);
    if (n.is_discarded()) return wholeFromHugeNumber(s);
    if (n.is_number()) return wholeFromNumber(n);
  }
  return {};
}


// ---- files ------------------------------------------------------------------------------------

bool writeAll(int fd, std::string_view data) {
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

std::string parentOf(const std::string& file) {
  const fs::path p = fs::path(file).parent_path();
  return p.empty() ? std::string(".") : p.string();
}

// Temporary files: hidden, named after the file they replace and the process writing them,
// ".NAME.json.tmp-PID-XXXXXX", so a start can tell a dead process's leftovers from a live flush.
std::string tempPrefix(const std::string& target) { return "." + fs::path(target).filename().string() + ".tmp-"; }

void removeStaleTemps(const std::string& target) {
  const std::string dir = parentOf(target);
  const std::string prefix = tempPrefix(target);
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string fn = it->path().filename().string();
    if (fn.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = fn.substr(prefix.size());
    const auto dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 9) continue;
    if (rest.find_first_not_of("0123456789") != dash) continue;
    const auto pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
    if (pid <= 0 || pid == ::getpid()) continue;
    // A process that still runs may be in the middle of its flush.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code rec;
    fs::remove(it->path(), rec);
  }
}

const char* kindOf(mode_t m) {
  if (S_ISDIR(m)) return "a folder";
  if (S_ISFIFO(m)) return "a named pipe";
  if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
  if (S_ISSOCK(m)) return "a socket";
  if (S_ISLNK(m)) return "a link";
  return "not a plain file";
}

// Claims a name that is not taken for `base`: BASE.SUFFIX-1 up to BASE.SUFFIX-1000, then
// BASE.SUFFIX-<stamp>, BASE.SUFFIX-<stamp>-2 and so on. `claim` makes the file under the name
// and returns 0, EEXIST when the name is taken, or another errno to give up.
std::string claimName(const std::string& base, const std::string& suffix, const std::string& stamp,
                      const std::function<int(const std::string&)>& claim, int& err) {
  err = 0;
  for (const bool stamped : {false, true}) {
    for (int n = 1; n <= kNumberedNames; ++n) {
      const std::string tail = stamped ? stamp + (n > 1 ? "-" + std::to_string(n) : "") : std::to_string(n);
      const std::string candidate = base + "." + suffix + "-" + tail;
      err = claim(candidate);
      if (err == 0) return candidate;
      if (err != EEXIST) return {};
    }
  }
  return {};
}

// The file's own modification time (a store module never reads the clock), for a name.
std::string stampOf(const std::string& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return "unknown-time";
  struct tm tmv {};
  const time_t t = st.st_mtime;
  if (!::gmtime_r(&t, &tmv)) return "unknown-time";
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tmv);
  return buf;
}

// Renames without ever replacing what is already at `to`.
int renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // No atomic no-replace rename on this file system: a hard link claims the name atomically.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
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
    so->opened_ = Opened::Refused;
    logLine("refused store name " + inQuotes(printable(name, 120)) +
            ": it must be a plain file name; the store will not be saved");
    return so;
  }
  const std::string dir = directory.empty() ? std::string(".") : directory;
  so->file_ = (fs::path(dir) / (so->name_ + ".json")).string();
  so->target_ = so->file_;
  const std::string label = "store " + inQuotes(so->name_);

  std::error_code ec;
  fs::create_directories(dir, ec);

  auto leaveAlone = [&](const std::string& what) {
    so->opened_ = Opened::LeftAlone;
    so->why_ = what;
    logLine(label + " cannot be read: " + what + "; it is left as it is and the store will not be saved");
  };

  struct stat lst {};
  if (::lstat(so->file_.c_str(), &lst) != 0) {
    // ENOTDIR: a file stands where a folder of the path should be, so no store can be there.
    if (errno != ENOENT && errno != ENOTDIR) {
      leaveAlone(inQuotes(so->file_) + " cannot be examined (" + errText(errno) + ")");
      return so;
    }
    removeStaleTemps(so->target_);
    return so;  // a store never flushed: empty
  }
  if (S_ISLNK(lst.st_mode)) {
    struct stat st {};
    if (::stat(so->file_.c_str(), &st) != 0) {
      leaveAlone(inQuotes(so->file_) + " is a link that leads nowhere (" + errText(errno) + ")");
      return so;
    }
    if (!S_ISREG(st.st_mode)) {
      leaveAlone(inQuotes(so->file_) + " is a link to " + kindOf(st.st_mode));
      return so;
    }
    // Written through: the link stays, the file it leads to is replaced.
    so->target_ = fs::canonical(so->file_, ec).string();
    if (ec || so->target_.empty()) {
      leaveAlone(inQuotes(so->file_) + " is a link that cannot be followed (" + ec.message() + ")");
      return so;
    }
  } else if (!S_ISREG(lst.st_mode)) {
    leaveAlone(inQuotes(so->file_) + " is " + kindOf(lst.st_mode));
    return so;
  }
  removeStaleTemps(so->target_);

  // Never blocks: a pipe or device put there since the check opens at once and is refused.
  std::string why;
  std::string text;
  const int fd = ::open(so->target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return so;
    why = "it cannot be opened: " + errText(errno);
  } else {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      leaveAlone(inQuotes(so->file_) + " is " + kindOf(st.st_mode));
      return so;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
      why = "it is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    } else {
      char buf[16384];
      for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          why = "it cannot be read: " + errText(errno);
          break;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        if (text.size() > kMaxFileBytes) {
          why = "it is larger than " + std::to_string(kMaxFileBytes) + " bytes";
          break;
        }
      }
    }
    ::close(fd);
  }
  if (why.empty()) {
    // An editor may have put a byte-order mark in front; the JSON after it is what counts.
    const std::size_t skip = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (auto members = splitObject(std::string_view(text).substr(skip), why)) {
      for (auto& [k, v] : *members) so->values_[k] = std::move(v);  // a repeated key: the last one counts
      so->opened_ = Opened::Read;
      so->original_ = std::move(text);
      return so;
    }
    if (why.empty()) why = "it is not JSON";
  }

  int err = 0;
  const std::string aside = claimName(so->target_, "corrupt", stampOf(so->target_),
                                      [&](const std::string& to) { return renameNoReplace(so->target_, to); }, err);
  if (aside.empty()) {
    leaveAlone(inQuotes(so->file_) + " could not be read (" + why + ") nor moved aside (" +
               (err ? errText(err) : std::string("every name is taken")) + ")");
    return so;
  }
  so->opened_ = Opened::MovedAside;
  syncDirectory(parentOf(so->target_));
  logLine(label + " could not be read (" + why + "); moved aside to " + inQuotes(aside) + ", starting empty");
  return so;
}

bool SharedObject::has(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<StoreValue> SharedObject::get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  const json j = parseValue(it->second);
  if (j.is_discarded()) return {};
  return fromJson(j);
}

std::optional<std::int64_t> SharedObject::getInt(std::string_view key) const {
  if (auto v = get(key); v && std::holds_alternative<std::int64_t>(*v)) return std::get<std::int64_t>(*v);
  return {};
}

std::optional<std::string> SharedObject::getString(std::string_view key) const {
  if (auto v = get(key); v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(std::move(*v));
  return {};
}

std::optional<std::vector<std::int64_t>> SharedObject::getIntList(std::string_view key) const {
  if (auto v = get(key); v && std::holds_alternative<std::vector<std::int64_t>>(*v)) {
    return std::get<std::vector<std::int64_t>>(std::move(*v));
  }
  return {};
}

bool SharedObject::holdsNothing(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() || it->second == "null";
}

std::optional<WholeNumber> SharedObject::getWhole(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  return wholeFromText(it->second);
}

std::optional<std::vector<std::optional<WholeNumber>>> SharedObject::getWholeList(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  auto elements = splitArray(it->second);
  if (!elements) return {};
  std::vector<std::optional<WholeNumber>> out;
  out.reserve(elements->size());
  for (std::string_view e : *elements) out.push_back(wholeFromText(e));
  return out;
}

std::string SharedObject::describe(std::string_view key, std::size_t maxBytes) const {
  auto it = values_.find(key);
  if (it == values_.end()) return "(absent)";
  return printable(it->second, maxBytes);
}

void SharedObject::set(std::string_view key, StoreValue v) {
  std::string text = toText(v);
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(text));
  } else {
    it->second = std::move(text);
  }
  unsaved_ = true;
}

bool SharedObject::setListElement(std::string_view key, std::size_t index, std::int64_t v) {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  auto elements = splitArray(it->second);
  if (!elements) return false;
  const std::string value = std::to_string(v);
  std::string text = "[";
  const std::size_t n = std::max(elements->size(), index + 1);
  for (std::size_t i = 0; i < n; ++i) {
    if (i) text += ",";
    if (i == index) {
      text += value;
    } else if (i < elements->size()) {
      text += (*elements)[i];
    } else {
      text += "0";
    }
  }
  text += "]";
  it->second = std::move(text);
  unsaved_ = true;
  return true;
}

bool SharedObject::erase(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  values_.erase(it);
  unsaved_ = true;
  return true;
}

void SharedObject::clear() {
  values_.clear();
  unsaved_ = true;
}

std::vector<std::string> SharedObject::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& [k, v] : values_) out.push_back(k);
  return out;
}

bool SharedObject::keepCopyOfOriginal() {
  if (copyKept_) return true;
  if (opened_ != Opened::Read) return false;
  int err = 0;
  const std::string copy = claimName(
      target_, "kept", stampOf(target_),
      [&](const std::string& to) {
        const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return errno;
        const bool ok = writeAll(fd, original_) && ::fsync(fd) == 0;
        const int e = errno;
        ::close(fd);
        if (!ok) {
          ::unlink(to.c_str());
          return e ? e : EIO;
        }
        return 0;
      },
      err);
  if (copy.empty()) {
    logLine("store " + inQuotes(name_) + ": no copy of the file as it was could be kept (" +
            (err ? errText(err) : std::string("every name is taken")) + ")");
    return false;
  }
  syncDirectory(parentOf(target_));
  logLine("store " + inQuotes(name_) + ": the file as it was is kept as " + inQuotes(copy));
  copyKept_ = true;
  original_.clear();
  original_.shrink_to_fit();
  return true;
}

bool SharedObject::flush() {
  if (file_.empty()) return false;  // refused name: logged when opened
  const std::string label = "cannot save store " + inQuotes(name_) + ": ";
  if (opened_ == Opened::LeftAlone) {
    logLine(label + why_);
    return false;
  }
  // Whatever has taken the file's place since it was opened is left alone as well.
  struct stat st {};
  if (::lstat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    logLine(label + inQuotes(target_) + " is now " + kindOf(st.st_mode) + ", left as it is");
    return false;
  }

  std::string text = "{";
  bool first = true;
  for (const auto& [k, v] : values_) {
    text += first ? "\n " : ",\n ";
    first = false;
    text += dumpJson(json(k)) + ": " + v;
  }
  text += first ? "}\n" : "\n}\n";

  const std::string dir = parentOf(target_);
  std::error_code ec;
  fs::create_directories(dir, ec);
  int err = 0;
  // A second try only if another process removed our temporary file while we wrote it.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string tmp = (fs::path(dir) / (tempPrefix(target_) + std::to_string(::getpid()) + "-XXXXXX")).string();
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
      err = errno;
      break;
    }
    // The new content reaches the disk before it takes the old file's name, and the rename
    // reaches the disk before flush returns.
    bool ok = writeAll(fd, text);
    err = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0) {
      ok = false;
      err = errno;
    }
    if (::close(fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (ok && ::rename(tmp.c_str(), target_.c_str()) != 0) {
      ok = false;
      err = errno;
    }
    if (ok) break;
    ::unlink(tmp.c_str());
    if (err != ENOENT) break;
  }
  if (err != 0) {
    logLine(label + errText(err));
    return false;
  }
  if (!syncDirectory(dir)) {
    // The new file is in place; only its durability across a power cut is in doubt.
    logLine("store " + inQuotes(name_) + " saved, but its directory could not be synced: " + errText(errno));
  }
  unsaved_ = false;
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

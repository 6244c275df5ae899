/*
 * Exercises SharedObject, a named set of values held in memory and saved as a JSON file by flush,
 * against real files in a fresh temporary directory for each test. A typical test puts bytes on
 * disk, opens the store, changes it, flushes, and then looks at the result through a second open
 * or by reading the raw file. Captured log lines are counted, because how often the store speaks
 * up is part of what is checked. Where a call might block, or a process has to die or compete for
 * the file, the work runs in a forked child that reports back only through files, a pipe or its
 * exit status.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/shared_object.h"

#include "log_capture.h"

namespace fs = std::filesystem;
using eng::SharedObject;

namespace {

// Gives the raw bytes, or an empty string when the file cannot be opened, because a failed stream
// yields an iterator equal to the end one. The two-process test relies on this while the file does
// not exist yet.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StoreTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the X's in place, so it needs a writable string, and dir is set only once the
  // directory exists.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "borq-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    // The error_code form does not throw for file system errors, so a failed clean-up cannot turn
    // a passing test into a failing one. Symbolic links are removed themselves, not what they
    // point to.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // Directory iteration has no defined order; sorting lets tests compare with a fixed list.
    // Entries of subdirectories are not listed.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Runs `fn` in a child process; false if it has not returned within a few seconds (it is then
  // killed), so a call that blocks fails the test instead of hanging it.
  static bool returnsPromptly(const std::function<void()>& fn) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
      // The child works on a copy of the memory, so only what fn does to files is seen by the
      // parent. Leaving through _exit skips destructors and the rest of the test run, which would
      // otherwise happen twice.
      fn();
      ::_exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    // With WNOHANG the call gives 0 while the child is still running, so the loop polls every 5 ms
    // until it ends or the deadline passes.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child that crashed was ended by a signal, so it counts as a failure too, not just one that
    // hung.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  std::string dir;
};

TEST_F(StoreTest, RoundTripKeepsEveryTypeAndValue) {
  // The numbers include both ends of the 64-bit range and 4294967295, which a 32-bit signed
  // integer could not hold. Empty strings and lists are there because they must come back as
  // present values, not as missing keys.
  const std::vector<std::pair<std::string, eng::StoreValue>> values = {
      {"zero", std::int64_t{0}},
      {"negative", std::int64_t{-7}},
      {"big", std::int64_t{INT64_MAX}},
      {"small", std::int64_t{INT64_MIN}},
      {"unsigned32", std::int64_t{4294967295}},
      {"lastState", std::string("Rumah_Tovira_state")},
      {"empty string", std::string()},
      {"tricky", std::string("\"kutip\" \\ garis\nbaru \xc3\xa9 :)")},
      {"scoreArr", std::vector<std::int64_t>{0, 0, 0, 0, 0, 0, 0}},
      {"mixed list", std::vector<std::int64_t>{-1, 5000, INT64_MAX}},
      {"empty list", std::vector<std::int64_t>{}},
  };
  {
    auto s = SharedObject::open(dir, "toviraData");
    EXPECT_EQ(s->size(), 0u) << "a store never flushed opens empty";
    for (const auto& [k, v] : values) s->set(k, v);
    ASSERT_TRUE(s->flush());
  }
  auto s = SharedObject::open(dir, "toviraData");
  ASSERT_EQ(s->size(), values.size());
  for (const auto& [k, v] : values) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(s->has(k));
    EXPECT_EQ(s->get(k), v);
  }
  // Typed reads give nothing for another type.
  EXPECT_EQ(s->getInt("negative"), -7);
  // A read with the wrong type gives no value instead of converting: -7 does not become "-7" or a
  // list of one.
  EXPECT_EQ(s->getString("negative"), std::nullopt);
  EXPECT_EQ(s->getIntList("negative"), std::nullopt);
  EXPECT_EQ(s->getString("lastState"), "Rumah_Tovira_state");
  EXPECT_EQ(s->getInt("lastState"), std::nullopt);
  EXPECT_EQ(s->getIntList("scoreArr"), (std::vector<std::int64_t>(7, 0)));
  EXPECT_EQ(s->getInt("absent"), std::nullopt);
  EXPECT_FALSE(s->has("absent"));
  // The exact listing also shows that the flush left no temporary file behind.
  EXPECT_EQ(files(), std::vector<std::string>{"toviraData.json"});
}

TEST_F(StoreTest, OnlyFlushedChangesReachTheFile) {
  auto a = SharedObject::open(dir, "s");
  a->setInt("kept", 1);
  a->setString("gone", "x");
  ASSERT_TRUE(a->flush());
  a->setInt("kept", 2);  // overwritten in memory, not flushed
  EXPECT_TRUE(a->erase("gone"));
  EXPECT_FALSE(a->erase("never"));
  a->setIntList("unsaved", {1});
  {
    // Opened while the first object still holds unsaved changes. It sees the old values, so two
    // objects of the same name share the file but not their memory.
    auto b = SharedObject::open(dir, "s");
    EXPECT_EQ(b->getInt("kept"), 1);
    EXPECT_TRUE(b->has("gone"));
    EXPECT_FALSE(b->has("unsaved"));
  }
  ASSERT_TRUE(a->flush());
  auto c = SharedObject::open(dir, "s");
  EXPECT_EQ(c->getInt("kept"), 2);
  EXPECT_FALSE(c->has("gone"));
  EXPECT_EQ(c->keys(), (std::vector<std::string>{"kept", "unsaved"}));
  c->clear();
  ASSERT_TRUE(c->flush());
  EXPECT_EQ(SharedObject::open(dir, "s")->size(), 0u);
  // The count belongs to the object, not the file: the first object flushed twice to the same
  // file, yet this one reports only its own flush.
  EXPECT_EQ(c->flushCount(), 1);
}

TEST_F(StoreTest, UnreadableFileIsMovedAsideAndTheStoreOpensEmpty) {
  // The NUL case passes its length of 9, since a plain C string would end at the NUL after 5
  // bytes. The last case is well-formed JSON and is turned away for its size alone.
  const std::string cases[] = {
      "",                               // empty
      "not json at all",                //
      "{\"currentProgress\": 3",        // cut off mid-write
      "[1, 2, 3]",                      // not an object
      "{\"a\": 1} {}",                  // something after the object
      "{\"a\": 01}",                    // a leading zero is no JSON number
      "{\"a\": \"\xff\"}",              // not UTF-8
      "{\"a\": [1, 2}",                 // brackets that do not match
      std::string("{\"a\":\0 1}", 9),   // a NUL in the middle
      "{\"a\": \"" + std::string(SharedObject::kMaxFileBytes, 'x') + "\"}",  // valid, but over the size limit
  };
  int n = 0;
  for (const std::string& bytes : cases) {
    // Shortened because the last case is larger than the size limit and would flood a failure
    // message.
    SCOPED_TRACE(bytes.substr(0, 40));
    ++n;
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the open below.
    std::ofstream(dir + "/toviraData.json", std::ios::binary) << bytes;
    LogCapture log;
    auto s = SharedObject::open(dir, "toviraData");
    EXPECT_EQ(s->opened(), SharedObject::Opened::MovedAside);
    EXPECT_EQ(s->size(), 0u);
    ASSERT_EQ(log.lines.size(), 1u);
    // Files moved aside in earlier rounds stay in the directory, so round n has to end up with
    // number n: the third case becomes corrupt-3.
    const std::string aside = "toviraData.json.corrupt-" + std::to_string(n);
    EXPECT_NE(log.lines[0].find("\"toviraData\""), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(aside), std::string::npos) << log.lines[0];
    EXPECT_LT(log.lines[0].size(), 400u) << "a line, not the file";
    EXPECT_FALSE(fs::exists(dir + "/toviraData.json"));
    EXPECT_EQ(readAll(dir + "/" + aside), bytes) << "kept as it was, for a person to look at";
    // The store works on: a flush writes a good file that reads back.
    s->setInt("a", n);
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(SharedObject::open(dir, "toviraData")->getInt("a"), n);
  }
}

// A value of a type the store has no accessor for is still the owner's data: it is read without a
// word and written back as it was.
TEST_F(StoreTest, ValuesOfEveryJsonTypeAreKeptAsWritten) {
  // A hundred thousand nested lists: code that called itself once per bracket could run out of
  // stack here.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::vector<std::pair<std::string, std::string>> raw = {
      {"muted", "true"},
      {"off", "false"},
      {"nothing", "null"},
      {"version", "1.5"},
      {"precise", "1.50"},
      {"huge", "1e400"},
      {"beyond64", "18446744073709551616"},
      {"settings", "{\"a\": 1, \"z\": {\"b\": [1, {\"c\": null}]}, \"a2\": \"\\u00e9\"}"},
      {"mixed", "[1, \"x\", true, 2.5]"},
      {"deep", deep},
  };
  std::string text = "\xEF\xBB\xBF{\"kept\": 1";  // after a byte-order mark, as some editors save
  // Three spaces follow the colon here, while the check after the flush looks for one. The spacing
  // between key and value may change, but the text of the value itself may not.
  for (const auto& [k, v] : raw) text += ",\n  \"" + k + "\":   " + v;
  text += "}";
  std::ofstream(dir + "/s.json", std::ios::binary) << text;
  {
    LogCapture log;
    auto s = SharedObject::open(dir, "s");
    EXPECT_EQ(s->opened(), SharedObject::Opened::Read);
    EXPECT_TRUE(log.lines.empty());
    // One more than the raw entries, for "kept". Values without an accessor still count.
    EXPECT_EQ(s->size(), raw.size() + 1);
    EXPECT_TRUE(s->has("muted"));
    // has() and get() answer different questions: the key is present, yet there is no value of a
    // supported type to hand out.
    EXPECT_EQ(s->get("muted"), std::nullopt) << "no StoreValue for a boolean";
    EXPECT_TRUE(s->holdsNothing("nothing"));
    EXPECT_FALSE(s->holdsNothing("muted"));
    EXPECT_EQ(s->getIntList("mixed"), std::nullopt);
    // A real change, so the flush has to write the file anew with the untouched values carried
    // over.
    s->setInt("kept", 2);
    ASSERT_TRUE(s->flush());
  }
  const std::string out = readAll(dir + "/s.json");
  // Compared as text, not as parsed values: 1.50 must keep its last zero, and 1e400 and
  // 18446744073709551616 must not be squeezed into a number type.
  for (const auto& [k, v] : raw) EXPECT_NE(out.find("\"" + k + "\": " + v), std::string::npos) << k;
  auto again = SharedObject::open(dir, "s");
  EXPECT_EQ(again->getInt("kept"), 2);
  EXPECT_EQ(again->size(), raw.size() + 1);
}

TEST_F(StoreTest, WholeNumbersReadInEveryForm) {
  using W = eng::WholeNumber;
  // The second member of W tells whether the number was cut to the 64-bit range.
  // 9223372036854775808 is one more than INT64_MAX, so it reads as INT64_MAX with true, while
  // 9223372036854775807 fits and reads with false. What counts is the value and not the spelling:
  // 60E-1 is 6, but 6.5 is no whole number and gives nothing.
  const std::vector<std::pair<std::string, std::optional<W>>> cases = {
      {"6", W{6, false}},
      {"6.0", W{6, false}},
      {"6e0", W{6, false}},
      {"60E-1", W{6, false}},
      {"-0.0", W{0, false}},
      {"\"6\"", W{6, false}},
      {"\" 7 \"", W{7, false}},
      {"\"-3\"", W{-3, false}},
      {"\"+4\"", W{4, false}},
      {"\"6.0\"", W{6, false}},
      {"2147483648", W{2147483648, false}},
      {"9223372036854775807", W{INT64_MAX, false}},
      {"9223372036854775808", W{INT64_MAX, true}},
      {"-9223372036854775809", W{INT64_MIN, true}},
      {"1e400", W{INT64_MAX, true}},
      {"-1e400", W{INT64_MIN, true}},
      {"\"99999999999999999999999\"", W{INT64_MAX, true}},
      {"6.5", std::nullopt},
      {"\"6.5\"", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
      {"\"\"", std::nullopt},
      {"\"six\"", std::nullopt},
      {"\"0x10\"", std::nullopt},
      {"[6]", std::nullopt},
      {"{\"v\": 6}", std::nullopt},
  };
  // The same literals go into one list and under keys k0, k1 and so on, so the list reader and the
  // single reader are held to the same answers.
  std::string text = "{\"list\": [";
  for (std::size_t i = 0; i < cases.size(); ++i) text += (i ? ", " : "") + cases[i].first;
  text += "]";
  for (std::size_t i = 0; i < cases.size(); ++i) text += ", \"k" + std::to_string(i) + "\": " + cases[i].first;
  text += "}";
  std::ofstream(dir + "/s.json", std::ios::binary) << text;
  auto s = SharedObject::open(dir, "s");
  const auto list = s->getWholeList("list");
  ASSERT_TRUE(list);
  // An element that is no whole number stays in the result as an empty entry, so positions still
  // match those in the file.
  ASSERT_EQ(list->size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    EXPECT_EQ(s->getWhole("k" + std::to_string(i)), cases[i].second);
    EXPECT_EQ((*list)[i], cases[i].second);
  }
  EXPECT_EQ(s->getWhole("absent"), std::nullopt);
  EXPECT_EQ(s->getWholeList("k0"), std::nullopt) << "a number is no list";
}

TEST_F(StoreTest, OneListElementChangesAndTheOthersStayAsStored) {
  std::ofstream(dir + "/s.json") << R"({"l": ["x", 800.5, 3000000000, null]})";
  auto s = SharedObject::open(dir, "s");
  EXPECT_TRUE(s->setListElement("l", 0, 7));
  // The list has four elements, so index 5 lies past its end. The list grows to six and the
  // skipped index 4 is filled with 0, as the expected result below shows.
  EXPECT_TRUE(s->setListElement("l", 5, -2));
  EXPECT_TRUE(s->unsaved());
  EXPECT_FALSE(s->setListElement("absent", 0, 1));
  s->setInt("n", 1);
  EXPECT_FALSE(s->setListElement("n", 0, 1)) << "not a list: nothing changes";
  EXPECT_EQ(s->getInt("n"), 1);
  ASSERT_TRUE(s->flush());
  EXPECT_FALSE(s->unsaved());
  // Read with a separate JSON parser, so the check does not depend on the store reading back its
  // own output.
  const auto j = nlohmann::json::parse(readAll(dir + "/s.json"));
  EXPECT_EQ(j.at("l"), nlohmann::json::parse(R"([7, 800.5, 3000000000, null, 0, -2])"));
}

// Whatever stands where the file should be, the open returns at once; only a plain file is read,
// and what is not one stays exactly as it was, through every flush.
TEST_F(StoreTest, SpecialFilesAreNeverReadWaitedOnOrReplaced) {
  // Each case puts something other than a readable plain file at the path it is given.
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"folder", [](const std::string& p) { fs::create_directory(p); }},
      {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"link to a folder",
       [this](const std::string& p) {
         fs::create_directory(dir + "/elsewhere");
         fs::create_symlink(dir + "/elsewhere", p);
       }},
      {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
      {"link to a pipe",
       [this](const std::string& p) {
         ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
         fs::create_symlink(dir + "/pipe", p);
       }},
      {"link that leads nowhere", [this](const std::string& p) { fs::create_symlink(dir + "/none", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Called by hand to give each case an empty directory, since the cases use the same file name.
    // The lambdas reach dir through this, so they see the new directory.
    TearDown();
    SetUp();
    const std::string path = dir + "/toviraData.json";
    c.make(path);
    // symlink_status looks at the link itself and does not follow it, so a link swapped for a
    // plain file would show up as a changed type.
    const auto before = fs::symlink_status(path).type();
    // Stays empty for anything but a link, which the check after the flushes uses to skip reading
    // a target.
    const auto target = fs::is_symlink(path) ? fs::read_symlink(path) : fs::path();
    // In a child first, which is killed if the open waits: a regression fails instead of hanging.
    ASSERT_TRUE(returnsPromptly([&] { SharedObject::open(dir, "toviraData"); })) << "the open blocked";
    LogCapture log;
    auto s = SharedObject::open(dir, "toviraData");
    EXPECT_EQ(s->opened(), SharedObject::Opened::LeftAlone);
    EXPECT_EQ(s->size(), 0u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("\"toviraData\""), std::string::npos) << log.lines[0];
    s->setInt("currentProgress", 3);
    EXPECT_FALSE(s->flush());
    EXPECT_FALSE(s->flush());
    // One line from the open and one from each of the two flushes make three.
    EXPECT_EQ(log.lines.size(), 3u) << "one line for each failed flush";
    EXPECT_TRUE(s->unsaved());
    EXPECT_EQ(s->getInt("currentProgress"), 3) << "the store works on in memory";
    EXPECT_EQ(fs::symlink_status(path).type(), before);
    if (!target.empty()) {
      EXPECT_EQ(fs::read_symlink(path), target);
    }
    // Neither a moved-aside copy nor a temporary file may remain from the failed flushes.
    for (const std::string& f : files()) {
      EXPECT_EQ(f.find("corrupt"), std::string::npos) << f;
      EXPECT_EQ(f.find(".tmp-"), std::string::npos) << f;
    }
  }
}

TEST_F(StoreTest, ALinkToAPlainFileIsReadAndWrittenThrough) {
  fs::create_directory(dir + "/real");
  std::ofstream(dir + "/real/save.json") << R"({"n": 1, "muted": true})";
  fs::create_symlink(dir + "/real/save.json", dir + "/toviraData.json");
  auto s = SharedObject::open(dir, "toviraData");
  EXPECT_EQ(s->opened(), SharedObject::Opened::Read);
  EXPECT_EQ(s->getInt("n"), 1);
  s->setInt("n", 2);
  ASSERT_TRUE(s->flush());
  // A flush that renamed its new file onto this path would replace the link and leave
  // real/save.json with the old n of 1.
  EXPECT_TRUE(fs::is_symlink(dir + "/toviraData.json")) << "the link stays";
  // Opened under the target's own directory and name, which shows that the change went into the
  // linked file.
  EXPECT_EQ(SharedObject::open(dir + "/real", "save")->getInt("n"), 2);
  EXPECT_TRUE(SharedObject::open(dir + "/real", "save")->has("muted"));
}

TEST_F(StoreTest, NamesAsideAreNeverTaken) {
  // Every numbered name is taken, one of them by a link that leads nowhere.
  for (int n = 2; n <= 1000; ++n) std::ofstream(dir + "/s.json.corrupt-" + std::to_string(n)) << n;
  // A check that follows links would call this name free, because the target does not exist.
  fs::create_symlink(dir + "/gone", dir + "/s.json.corrupt-1");
  // The second round must also avoid the stamped name made by the first, or one of the two broken
  // files would be lost.
  for (int round = 1; round <= 2; ++round) {
    std::ofstream(dir + "/s.json") << "broken " << round;
    LogCapture log;
    auto s = SharedObject::open(dir, "s");
    EXPECT_EQ(s->opened(), SharedObject::Opened::MovedAside);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("s.json.corrupt-2"), std::string::npos) << "a stamped name: " << log.lines[0];
  }
  EXPECT_TRUE(fs::is_symlink(dir + "/s.json.corrupt-1"));
  // Nothing was written through the dangling link either, as that would have created its target.
  EXPECT_FALSE(fs::exists(dir + "/gone"));
  for (int n = 2; n <= 1000; ++n) ASSERT_EQ(readAll(dir + "/s.json.corrupt-" + std::to_string(n)), std::to_string(n));
  std::vector<std::string> stamped;
  for (const std::string& f : files()) {
    // The longest numbered name, s.json.corrupt-1000, has 19 characters, so a longer one starting
    // with s.json.corrupt-2 must be stamped. The prefix alone would also match numbers such as 2
    // or 200.
    const bool numbered = f.size() <= std::string("s.json.corrupt-1000").size();
    if (f.rfind("s.json.corrupt-2", 0) == 0 && !numbered) stamped.push_back(f);
  }
  ASSERT_EQ(stamped.size(), 2u);
  std::vector<std::string> contents = {readAll(dir + "/" + stamped[0]), readAll(dir + "/" + stamped[1])};
  // Sorted because the order of the stamped names need not be the order in which the files were
  // moved.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"broken 1", "broken 2"}));
}

TEST_F(StoreTest, ACopyOfTheFileAsReadIsKeptOnceUnderAFreeName) {
  const std::string original = "{\"a\": true,\n \"b\": 1}";
  std::ofstream(dir + "/s.json") << original;
  // Occupies the first name, so the copy has to go to kept-2 and leave this file as it is.
  std::ofstream(dir + "/s.json.kept-1") << "someone else's";
  auto s = SharedObject::open(dir, "s");
  s->setInt("a", 1);
  // Flushing first makes the file on disk differ from what was read, so a copy taken from the
  // current file would fail the comparison below.
  ASSERT_TRUE(s->flush());
  LogCapture log;
  EXPECT_TRUE(s->keepCopyOfOriginal());
  // A repeated call succeeds without a second copy or a second log line.
  EXPECT_TRUE(s->keepCopyOfOriginal());
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(readAll(dir + "/s.json.kept-1"), "someone else's");
  EXPECT_EQ(readAll(dir + "/s.json.kept-2"), original) << "the bytes as they were read, not the flushed ones";
  EXPECT_FALSE(fs::exists(dir + "/s.json.kept-3"));
  EXPECT_FALSE(SharedObject::open(dir, "fresh")->keepCopyOfOriginal()) << "nothing was read";
}

TEST_F(StoreTest, NamesThatCouldLeaveTheDirectoryAreRefused) {
  // The last entry is one character over the limit; the same letter a hundred times is accepted at
  // the end of the test. The NUL entry again needs its explicit length to keep what follows the
  // NUL.
  const std::string bad[] = {"", "..", "../toviraData", "a/b", "/etc/x", "a\\b", ".hidden", "x..y",
                             "line\nbreak", std::string("nul\0x", 5), "c:d", std::string(101, 'a')};
  // The stores open one level down, so a name such as ../toviraData that got through would leave a
  // file in dir, where the listing below would show it.
  fs::create_directories(dir + "/inner");
  for (const std::string& name : bad) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(SharedObject::validName(name));
    LogCapture log;
    auto s = SharedObject::open(dir + "/inner", name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
    // Works in memory, never writes.
    s->setInt("k", 1);
    EXPECT_EQ(s->getInt("k"), 1);
    EXPECT_FALSE(s->flush());
    // Still the one line from the open: a store refused for its name fails its flushes silently,
    // unlike one left alone because of a special file.
    EXPECT_EQ(log.lines.size(), 1u);
  }
  EXPECT_EQ(files(), std::vector<std::string>{"inner"});
  EXPECT_TRUE(fs::is_empty(dir + "/inner"));
  for (const char* good : {"toviraData", "Tovira Data", "a.b", "data-1_2", "x"}) {
    EXPECT_TRUE(SharedObject::validName(good)) << good;
  }
  EXPECT_TRUE(SharedObject::validName(std::string(100, 'a')));
}

TEST_F(StoreTest, FlushIntoAnUnusableDirectoryFailsWithOneLineAndChangesNothing) {
  // A plain file in the middle of the path makes the directory impossible to create whatever
  // rights the test runs with, which changed permissions could not ensure.
  std::ofstream(dir + "/plain-file") << "x";
  LogCapture log;
  auto s = SharedObject::open(dir + "/plain-file/sub", "toviraData");
  s->setInt("k", 1);
  EXPECT_FALSE(s->flush());
  // The open and the failed flush together give a single line.
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(s->unsaved());
  EXPECT_EQ(readAll(dir + "/plain-file"), "x");
}

TEST_F(StoreTest, OpeningCreatesTheDirectoryAndClearsOnlyTemporariesOfProcessesThatAreGone) {
  const std::string sub = dir + "/deeper/still";
  {
    auto s = SharedObject::open(sub, "toviraData");
    s->setInt("k", 1);
    ASSERT_TRUE(s->flush());
  }
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  // Until it is waited for, an ended child still occupies its process id and could pass for a
  // running one.
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = ".toviraData.json.tmp-" + std::to_string(gone) + "-abc123";
  // The parent of the test process is running and is not the test itself, so its temporary stands
  // for another program's unfinished write.
  const std::string live = ".toviraData.json.tmp-" + std::to_string(::getppid()) + "-def456";
  // Carries no process id, so nothing tells whether its writer is still there.
  const std::string unknown = ".toviraData.json.tmp-abc123";
  for (const std::string& f : {dead, live, unknown}) std::ofstream(sub + "/" + f) << "{\"half";
  std::ofstream(sub + "/other.json") << "{}";
  auto s = SharedObject::open(sub, "toviraData");
  EXPECT_EQ(s->getInt("k"), 1);
  EXPECT_FALSE(fs::exists(sub + "/" + dead));
  EXPECT_TRUE(fs::exists(sub + "/" + live)) << "a running process may be writing it";
  EXPECT_TRUE(fs::exists(sub + "/" + unknown)) << "not clearly stale";
  EXPECT_TRUE(fs::exists(sub + "/other.json"));
}

TEST_F(StoreTest, DefaultDirectoryIsSdlsPreferencePath) {
  const char* oldXdg = ::getenv("XDG_DATA_HOME");
  // Copied before the variable is set, because setenv may invalidate the pointer that getenv
  // returned.
  const std::string saved = oldXdg ? oldXdg : "";
  ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  const std::string d = eng::SharedObjectStore::defaultDirectory("Org", "Game");
  // Put back before the first check, so a failure further down cannot leave the changed variable
  // to later tests. An unset variable is removed again, not set to an empty one.
  if (oldXdg) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  EXPECT_EQ(d, dir + "/Org/Game");
  eng::SharedObjectStore store(d);
  auto s = store.open("toviraData");
  s->setInt("k", 1);
  ASSERT_TRUE(s->flush());
  EXPECT_TRUE(fs::exists(d + "/toviraData.json"));
}

// A child process flushes as fast as it can and is killed at random moments; after every kill
// the file must read as one whole store that some flush wrote, never older than the last seen.
TEST_F(StoreTest, KilledMidFlushLeavesTheOldOrTheNewStore) {
  constexpr int kIterations = 200;
  constexpr std::size_t kListSize = 500;  // a few kilobytes: the write and its sync take a while
  {
    // The first child continues from this n, and a kill before its first flush still finds a
    // complete store to check.
    auto s = SharedObject::open(dir, "kill");
    s->setInt("n", 0);
    s->setIntList("list", std::vector<std::int64_t>(kListSize, 0));
    s->setString("s", "x");
    ASSERT_TRUE(s->flush());
  }
  const unsigned seed = std::random_device{}();
  // The random waits differ from run to run; the seed in a failure message lets them be drawn
  // again.
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> waitMicros(0, 5000);
  std::int64_t lastN = 0;
  int caughtMidFlush = 0;
  const auto start = std::chrono::steady_clock::now();
  int kills = 0;
  // A loaded machine gets fewer kills rather than a longer test.
  const auto deadline = start + std::chrono::seconds(15);
  for (int i = 0; i < kIterations && std::chrono::steady_clock::now() < deadline; ++i, ++kills) {
    // The child sends one byte through this pipe when it is about to start flushing.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      auto s = SharedObject::open(dir, "kill");
      std::int64_t n = s->getInt("n").value_or(-1000000);
      // Starting a child takes longer than a flush: the clock starts once it is flushing.
      const char go = 1;
      if (::write(ready[1], &go, 1) != 1) ::_exit(2);
      for (;;) {
        // All three values follow from n, so parts of two different flushes cannot pass as one
        // store. For n = 2 the list holds 500 times 2000006 and the string has 3 characters. The
        // string's changing length also varies the size of the file.
        ++n;
        s->setInt("n", n);
        s->setIntList("list", std::vector<std::int64_t>(kListSize, n * 1000003));
        s->setString("s", std::string(static_cast<std::size_t>(n % 997) + 1, 'x'));
        s->flush();
      }
    }
    ::close(ready[1]);
    char go = 0;
    // Waits for the child's byte. The parent has closed its own writing end, so a child that died
    // early makes the read return 0 instead of blocking for good.
    const bool started = ::read(ready[0], &go, 1) == 1;
    ::close(ready[0]);
    if (started) std::this_thread::sleep_for(std::chrono::microseconds(waitMicros(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The child loops until it is killed, so ending in any other way means something went wrong
    // inside it.
    ASSERT_TRUE(started && WIFSIGNALED(status)) << "the child stopped by itself at iteration " << i;

    // A temporary still lying here means that the kill struck between creating it and finishing
    // the flush. The next child's open clears it, as its process is gone, so it is not counted
    // again.
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().filename().string().rfind(".kill.json.tmp-", 0) == 0) {
        ++caughtMidFlush;
        break;
      }
    }
    // Parsed directly because opening the store would move a broken file aside and hide the
    // damage. With exceptions off, bad text gives a discarded value.
    const nlohmann::json j = nlohmann::json::parse(readAll(dir + "/kill.json"), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "broken store after kill " << i;
    const std::int64_t n = j.at("n").get<std::int64_t>();
    // Equal is allowed: the kill may come before the child has completed a flush of its own.
    ASSERT_GE(n, lastN) << "an older store came back after kill " << i;
    const auto list = j.at("list").get<std::vector<std::int64_t>>();
    ASSERT_EQ(list.size(), kListSize);
    ASSERT_TRUE(std::all_of(list.begin(), list.end(), [n](std::int64_t v) { return v == n * 1000003; }));
    ASSERT_EQ(j.at("s").get<std::string>().size(), static_cast<std::size_t>(n % 997) + 1);
    lastN = n;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // n starts at 0 and grows by one for each flush, so the last n seen serves as the number of
  // flushes completed.
  std::printf("[ store kill ] %d kills in %.1f s, %d inside a flush, %lld flushes completed\n", kills, seconds,
              caughtMidFlush, static_cast<long long>(lastN));
  // Leaves 5 seconds beyond the loop's deadline for the round that was under way when it passed.
  EXPECT_LT(seconds, 20);
  // At least 50 of the 200 planned kills, so a slow machine cannot pass with hardly any tried.
  EXPECT_GE(kills, kIterations / 4);
  EXPECT_GT(lastN, 0) << "no flush ever completed";
  EXPECT_GT(caughtMidFlush, 0) << "no kill landed inside a flush";
  // The store opens normally after all this, without anything moved aside.
  LogCapture log;
  // The value must match the one last read from the raw file.
  EXPECT_EQ(SharedObject::open(dir, "kill")->getInt("n"), lastN);
  EXPECT_TRUE(log.lines.empty());
  for (const std::string& f : files()) EXPECT_EQ(f.find("corrupt"), std::string::npos) << f;
}

}  // namespace

namespace {

// Two processes share one store folder, each starting (opening) and flushing over and over, as two
// copies of the game would: no flush of either ever fails, and the file is always one whole store
// written by one of them.
TEST_F(StoreTest, TwoProcessesOnOneFolderNeverFailEachOther) {
  constexpr int kRounds = 300;
  constexpr std::size_t kListSize = 200;
  const auto writer = [this](int who) {
    int failed = 0;
    for (int i = 1; i <= kRounds; ++i) {
      auto s = SharedObject::open(dir, "toviraData");  // each round a start: stale temporaries are cleared
      s->setInt("who", who);
      s->setInt("round", i);
      // Each element names its writer and round: writer 2 in round 7 stores 200007. With 300
      // rounds the ranges of the two writers do not overlap, so a list from the wrong flush stands
      // out.
      s->setIntList("list", std::vector<std::int64_t>(kListSize, who * 100000 + i));
      if (!s->flush()) ++failed;
    }
    // The count becomes the child's exit status, capped at 100 because only eight bits of it reach
    // the parent: 256 failures would otherwise read as 0.
    return failed;
  };
  pid_t pids[2];
  for (int who = 0; who < 2; ++who) {
    pids[who] = ::fork();
    ASSERT_GE(pids[who], 0);
    if (pids[who] == 0) {
      LogCapture quiet;
      ::_exit(std::min(writer(who + 1), 100));
    }
  }
  int reads = 0, running = 2;
  int status[2] = {0, 0};
  bool done[2] = {false, false};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (running > 0 && std::chrono::steady_clock::now() < deadline) {
    // Reads without any lock while both writers are busy, so a file replaced in more than one
    // visible step could be caught half done. An empty result is skipped, since the file is
    // missing until the first flush.
    const std::string text = readAll(dir + "/toviraData.json");
    if (!text.empty()) {
      ++reads;
      const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
      ASSERT_FALSE(j.is_discarded()) << "a broken store was seen at read " << reads;
      const std::int64_t who = j.at("who").get<std::int64_t>(), round = j.at("round").get<std::int64_t>();
      const auto list = j.at("list").get<std::vector<std::int64_t>>();
      ASSERT_EQ(list.size(), kListSize);
      ASSERT_TRUE(std::all_of(list.begin(), list.end(), [&](std::int64_t v) { return v == who * 100000 + round; }))
          << "a store mixed from two flushes";
    }
    for (int k = 0; k < 2; ++k) {
      // A child that has been waited for cannot be waited for again, so done keeps it from being
      // asked twice.
      if (!done[k] && ::waitpid(pids[k], &status[k], WNOHANG) == pids[k]) {
        done[k] = true;
        --running;
      }
    }
  }
  // A writer still running is killed and waited for before the check fails, so this writer does
  // not outlive the test.
  for (int k = 0; k < 2; ++k) {
    if (!done[k]) {
      ::kill(pids[k], SIGKILL);
      ::waitpid(pids[k], &status[k], 0);
    }
    ASSERT_TRUE(done[k]) << "writer " << k + 1 << " did not finish in time";
    ASSERT_TRUE(WIFEXITED(status[k]));
    EXPECT_EQ(WEXITSTATUS(status[k]), 0) << "failed flushes of writer " << k + 1;
  }
  EXPECT_GT(reads, 0);
  // The last flush won, whole; nothing is left behind.
  LogCapture log;
  auto s = SharedObject::open(dir, "toviraData");
  // Both writers finish with round 300, so this holds whichever of them flushed last.
  EXPECT_EQ(s->getInt("round"), kRounds);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(files(), std::vector<std::string>{"toviraData.json"});
}

}  // namespace

#include <gtest/gtest.h>

#include <signal.h>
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

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "borq-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string dir;
};

TEST_F(StoreTest, RoundTripKeepsEveryTypeAndValue) {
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
  EXPECT_EQ(s->getString("negative"), std::nullopt);
  EXPECT_EQ(s->getIntList("negative"), std::nullopt);
  EXPECT_EQ(s->getString("lastState"), "Rumah_Tovira_state");
  EXPECT_EQ(s->getInt("lastState"), std::nullopt);
  EXPECT_EQ(s->getIntList("scoreArr"), (std::vector<std::int64_t>(7, 0)));
  EXPECT_EQ(s->getInt("absent"), std::nullopt);
  EXPECT_FALSE(s->has("absent"));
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
  EXPECT_EQ(c->flushCount(), 1);
}

TEST_F(StoreTest, UnreadableFileIsMovedAsideAndTheStoreOpensEmpty) {
  const std::string cases[] = {
      "",                            // empty
      "not json at all",             //
      "{\"currentProgress\": 3",     // cut off mid-write
      "[1, 2, 3]",                   // not an object
      "{\"a\": 1.5}",                // a fraction
      "{\"a\": true}",               //
      "{\"a\": null}",               //
      "{\"a\": [1, \"x\"]}",         // a list of something else
      "{\"a\": {\"b\": 1}}",         // nested
      "{\"a\": 18446744073709551615}",  // beyond a signed 64-bit integer
      std::string("{\"a\":\0 1}", 9),  // a NUL in the middle
  };
  int n = 0;
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    ++n;
    std::ofstream(dir + "/toviraData.json", std::ios::binary) << bytes;
    LogCapture log;
    auto s = SharedObject::open(dir, "toviraData");
    EXPECT_EQ(s->size(), 0u);
    EXPECT_FALSE(s->has("a"));
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string aside = "toviraData.json.corrupt-" + std::to_string(n);
    EXPECT_NE(log.lines[0].find("\"toviraData\""), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(aside), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].rfind("missing ", 0), 0u);
    EXPECT_FALSE(fs::exists(dir + "/toviraData.json"));
    EXPECT_EQ(readAll(dir + "/" + aside), bytes) << "kept as it was, for a person to look at";
    // The store works on: a flush writes a good file that reads back.
    s->setInt("a", n);
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(SharedObject::open(dir, "toviraData")->getInt("a"), n);
  }
}

TEST_F(StoreTest, NamesThatCouldLeaveTheDirectoryAreRefused) {
  const std::string bad[] = {"", "..", "../toviraData", "a/b", "/etc/x", "a\\b", ".hidden", "x..y",
                             "line\nbreak", std::string("nul\0x", 5), "c:d", std::string(101, 'a')};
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
  std::ofstream(dir + "/plain-file") << "x";
  LogCapture log;
  auto s = SharedObject::open(dir + "/plain-file/sub", "toviraData");
  s->setInt("k", 1);
  EXPECT_FALSE(s->flush());
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(readAll(dir + "/plain-file"), "x");
}

TEST_F(StoreTest, OpeningCreatesTheDirectoryAndClearsTemporariesOfACrashedFlush) {
  const std::string sub = dir + "/deeper/still";
  {
    auto s = SharedObject::open(sub, "toviraData");
    s->setInt("k", 1);
    ASSERT_TRUE(s->flush());
  }
  std::ofstream(sub + "/.toviraData.json.tmp-abc123") << "{\"half";
  std::ofstream(sub + "/other.json") << "{}";
  auto s = SharedObject::open(sub, "toviraData");
  EXPECT_EQ(s->getInt("k"), 1);
  EXPECT_FALSE(fs::exists(sub + "/.toviraData.json.tmp-abc123"));
  EXPECT_TRUE(fs::exists(sub + "/other.json"));
}

TEST_F(StoreTest, DefaultDirectoryIsSdlsPreferencePath) {
  const char* oldXdg = ::getenv("XDG_DATA_HOME");
  const std::string saved = oldXdg ? oldXdg : "";
  ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  const std::string d = eng::SharedObjectStore::defaultDirectory("Org", "Game");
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
    auto s = SharedObject::open(dir, "kill");
    s->setInt("n", 0);
    s->setIntList("list", std::vector<std::int64_t>(kListSize, 0));
    s->setString("s", "x");
    ASSERT_TRUE(s->flush());
  }
  const unsigned seed = std::random_device{}();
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
        ++n;
        s->setInt("n", n);
        s->setIntList("list", std::vector<std::int64_t>(kListSize, n * 1000003));
        s->setString("s", std::string(static_cast<std::size_t>(n % 997) + 1, 'x'));
        s->flush();
      }
    }
    ::close(ready[1]);
    char go = 0;
    const bool started = ::read(ready[0], &go, 1) == 1;
    ::close(ready[0]);
    if (started) std::this_thread::sleep_for(std::chrono::microseconds(waitMicros(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(started && WIFSIGNALED(status)) << "the child stopped by itself at iteration " << i;

    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().filename().string().rfind(".kill.json.tmp-", 0) == 0) {
        ++caughtMidFlush;
        break;
      }
    }
    const nlohmann::json j = nlohmann::json::parse(readAll(dir + "/kill.json"), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "broken store after kill " << i;
    const std::int64_t n = j.at("n").get<std::int64_t>();
    ASSERT_GE(n, lastN) << "an older store came back after kill " << i;
    const auto list = j.at("list").get<std::vector<std::int64_t>>();
    ASSERT_EQ(list.size(), kListSize);
    ASSERT_TRUE(std::all_of(list.begin(), list.end(), [n](std::int64_t v) { return v == n * 1000003; }));
    ASSERT_EQ(j.at("s").get<std::string>().size(), static_cast<std::size_t>(n % 997) + 1);
    lastN = n;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("[ store kill ] %d kills in %.1f s, %d inside a flush, %lld flushes completed\n", kills, seconds,
              caughtMidFlush, static_cast<long long>(lastN));
  EXPECT_LT(seconds, 20);
  EXPECT_GE(kills, kIterations / 4);
  EXPECT_GT(lastN, 0) << "no flush ever completed";
  EXPECT_GT(caughtMidFlush, 0) << "no kill landed inside a flush";
  // The store opens normally after all this, without anything moved aside.
  LogCapture log;
  EXPECT_EQ(SharedObject::open(dir, "kill")->getInt("n"), lastN);
  EXPECT_TRUE(log.lines.empty());
  for (const std::string& f : files()) EXPECT_EQ(f.find("corrupt"), std::string::npos) << f;
}

}  // namespace

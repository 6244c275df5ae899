/*
 * Checks sharing through a fake that records messages, a device without support, and the desktop,
 * where a shared text lands on the SDL clipboard. The tests work on one process-wide instance, so
 * a reset after each test keeps an installed fake or a changed support setting from reaching the
 * next one.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <string>

#include "engine/share/share.h"

namespace {

const char* kMessage = "Hore! Saya berhasil menyelesaikan misi Puzzle Kasur dengan nilai 6000 di game X :)";

class ShareTest : public ::testing::Test {
 protected:
  void TearDown() override { eng::Share::reset(); }
};

TEST_F(ShareTest, FakeRecordsMessagesInOrderWhileItsSheetIsAvailable) {
  eng::FakeShare& fake = eng::Share::installFake();
  EXPECT_TRUE(eng::Share::isSupported());
  EXPECT_EQ(eng::Share::instance(), &fake);
  EXPECT_EQ(eng::Share::create(), &fake) << "creating keeps the installed instance";
  ASSERT_TRUE(fake.isShareSheetAvailable());
  EXPECT_TRUE(eng::Share::instance()->showShareSheet(kMessage));
  EXPECT_TRUE(eng::Share::instance()->showShareSheet("kedua"));
  fake.setAvailable(false);
  EXPECT_FALSE(eng::Share::instance()->isShareSheetAvailable());
  EXPECT_FALSE(eng::Share::instance()->showShareSheet("not shown"));
  EXPECT_EQ(fake.messages(), (std::vector<std::string>{kMessage, "kedua"}));
}

TEST_F(ShareTest, UnsupportedDeviceHasNoInstance) {
  eng::Share::setSupported(false);
  EXPECT_FALSE(eng::Share::isSupported());
  EXPECT_EQ(eng::Share::create(), nullptr);
  EXPECT_EQ(eng::Share::instance(), nullptr);
  eng::Share::reset();
  EXPECT_TRUE(eng::Share::isSupported()) << "the desktop has the clipboard";
}

TEST_F(ShareTest, DesktopSheetIsTheClipboardWhileVideoIsUp) {
  eng::Share* share = eng::Share::create();
  ASSERT_NE(share, nullptr);
  EXPECT_EQ(eng::Share::create(), share) << "one shared instance";
  // Video may already be up in this process, so the checks without it, and the shutdown at the
  // end, run only when this test has to start it.
  const bool videoWasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (!videoWasUp) {
    EXPECT_FALSE(share->isShareSheetAvailable());
    EXPECT_FALSE(share->showShareSheet(kMessage));
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The offscreen default set above needs no display, and its last argument, 0, keeps a driver
    // already chosen in the environment.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  EXPECT_TRUE(share->isShareSheetAvailable());
  EXPECT_TRUE(share->showShareSheet(kMessage));
  char* text = SDL_GetClipboardText();
  EXPECT_STREQ(text, kMessage);
  // SDL hands out an allocated copy that the caller must free.
  SDL_free(text);
  if (!videoWasUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

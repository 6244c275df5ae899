// The ten named sounds and the six movies that the game's own tables name exist in the
// application directory and decode: every sound file loads, every movie is long enough for the
// frame its screen ends on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Main.h"
#include "States/State_DoaDuniaAkhirat.h"
#include "States/State_DoaOrangTua.h"
#include "States/State_Ending.h"
#include "States/State_Hadits.h"
#include "States/State_Intro.h"
#include "States/State_Sholat.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/movie/movie.h"

namespace fs = std::filesystem;

namespace {

const fs::path kApp = BORQ_ASSET_DIR;

TEST(MediaNames, EveryNamedSoundFileDecodes) {
  ASSERT_EQ(Main::namedSounds().size(), 10u);
  eng::SdlMixerSoundBackend mixer;
  for (const Main::NamedSound& s : Main::namedSounds()) {
    const fs::path file = kApp / s.file;
    ASSERT_TRUE(fs::is_regular_file(file)) << s.name << ": " << file;
    std::string why;
    EXPECT_EQ(mixer.load(s.name, file.string(), s.playCount, why), eng::SoundLoad::Ok) << s.name << ": " << why;
  }
}

TEST(MediaNames, EveryMovieReachesItsEndFrame) {
  const MovieScreen::Member* members[] = {&State_Intro::kMember,           &State_Sholat::kMember,
                                          &State_DoaOrangTua::kMember,     &State_DoaDuniaAkhirat::kMember,
                                          &State_Hadits::kMember,          &State_Ending::kMember};
  for (const MovieScreen::Member* m : members) {
    eng::Movie movie(kApp.string());
    const std::string file = std::string(m->movieFile) + eng::Movie::kExtension;
    ASSERT_TRUE(movie.load(file)) << file;
    if (m->endFrame == MovieScreen::kNextToLast) {
      EXPECT_GE(movie.totalFrames(), 2) << file;
    } else {
      EXPECT_GE(movie.totalFrames(), m->endFrame) << file;
    }
    EXPECT_EQ(movie.width(), 800) << file;
    EXPECT_EQ(movie.height(), 480) << file;
  }
}

}  // namespace

/*
 * Describes one movie to MovieScreen: 855 frames at 12 a second take about 71 seconds before
 * STATE_DOAORTU.
 */
#include "States/State_Sholat.h"

#include "Main.h"

const MovieScreen::Member State_Sholat::kMember = {
    .movieFile = "Animasi Shalat",
    .frameRate = 12,
    .endFrame = 855,
    .next = Main::STATE_DOAORTU,
    .stopsSounds = true,
    .savesStage = 0,
    .resetsFrameRate = false,
};

State_Sholat::State_Sholat(Main& main) : MovieScreen(main, kMember) {}

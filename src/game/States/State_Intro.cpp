/*
 * Gives MovieScreen one fixed record: 2000 frames at rate 24, about 83 seconds, then the bedroom.
 */
#include "States/State_Intro.h"

#include "Main.h"

const MovieScreen::Member State_Intro::kMember = {
    .movieFile = "AnimasiIntro",
    .frameRate = 24,
    .endFrame = 2000,
    .next = Main::STATE_KAMAR,
    .stopsSounds = false,
    .savesStage = 0,
    .resetsFrameRate = true,
};

State_Intro::State_Intro(Main& main) : MovieScreen(main, kMember) {}

/*
 * Gives MovieScreen one fixed record: 935 frames at rate 12, about 78 seconds, then the menu.
 */
#include "States/State_Ending.h"

#include "Main.h"

const MovieScreen::Member State_Ending::kMember = {
    .movieFile = "Animasi Ending",
    .frameRate = 12,
    .endFrame = 935,
    .next = Main::STATE_MENU,
    .stopsSounds = false,
    .savesStage = 0,
    .resetsFrameRate = true,
};

State_Ending::State_Ending(Main& main) : MovieScreen(main, kMember) {}

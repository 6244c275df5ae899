/*
 * Gives MovieScreen a record that ends at kNextToLast instead of a fixed frame number, then leads
 * to the ending.
 */
#include "States/State_Hadits.h"

#include "Main.h"

const MovieScreen::Member State_Hadits::kMember = {
    .movieFile = "Animasi Hadits",
    .frameRate = 10,
    .endFrame = kNextToLast,
    .next = Main::STATE_ENDING,
    .stopsSounds = true,
    .savesStage = 0,
    .resetsFrameRate = false,
};

State_Hadits::State_Hadits(Main& main) : MovieScreen(main, kMember) {}

/*
 * Gives MovieScreen one fixed record: 260 frames at rate 10, about 26 seconds, then the mosque,
 * with STATE_SHOLAT as the stage to save.
 */
#include "States/State_DoaDuniaAkhirat.h"

#include "Data/GameData.h"
#include "Main.h"

const MovieScreen::Member State_DoaDuniaAkhirat::kMember = {
    .movieFile = "Doa Dunia Akhirat",
    .frameRate = 10,
    .endFrame = 260,
    .next = Main::STATE_MASJID,
    .stopsSounds = false,
    .savesStage = GameData::STATE_SHOLAT,
    .resetsFrameRate = true,
};

State_DoaDuniaAkhirat::State_DoaDuniaAkhirat(Main& main) : MovieScreen(main, kMember) {}

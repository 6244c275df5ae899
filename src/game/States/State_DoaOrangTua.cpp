/*
 * Gives MovieScreen one fixed record: 268 frames at rate 8, about 33.5 seconds, leading on to
 * STATE_DOADUNIAAKHIRAT.
 */
#include "States/State_DoaOrangTua.h"

#include "Main.h"

const MovieScreen::Member State_DoaOrangTua::kMember = {
    .movieFile = "Doa Orang Tua",
    .frameRate = 8,
    .endFrame = 268,
    .next = Main::STATE_DOADUNIAAKHIRAT,
    .stopsSounds = false,
    .savesStage = 0,
    .resetsFrameRate = false,
};

State_DoaOrangTua::State_DoaOrangTua(Main& main) : MovieScreen(main, kMember) {}

/*
 * Runs the logo through a chain of tweens, each started by the end of the one before, and then
 * checks GameData::isLoad every frame until the menu can be asked for.
 */
#include "States/State_Logo.h"

#include "Data/GameData.h"
#include "Main.h"
#include "utility/AssetLookup.h"

State_Logo::State_Logo(Main& main) { mainClass = &main; }

void State_Logo::initBackground() {
  // No background of its own: the base's check does not run.
  auto logo = lookup::image("Logo", "_logo");
  auto shade = lookup::image("shadeLoading", "_load");
  logo->setAlpha(0);
  shade->setAlpha(0);
  const float w = stage() ? stage()->stageWidth() : 800, h = stage() ? stage()->stageHeight() : 480;
  logo->setPosition(w / 2 - logo->width() / 2, h / 2 - logo->height() / 2);
  _logo = add(std::move(logo));
  _load = add(std::move(shade));
  juggler().tween(_logo, 1.0).to(eng::Prop::Alpha, 1).onComplete([this] {
    // This tween moves nothing and only holds the logo: 1 s delay plus 1 s run. With both fades
    // the chain lasts about 4 s.
    juggler().tween(nullptr, 1.0).delay(1.0).onComplete([this] {
      juggler().tween(_logo, 1.0).to(eng::Prop::Alpha, 0).onComplete([this] {
        _load->setAlpha(1);
        addEventListener(eng::events::kEnterFrame, [this](eng::Event&) { waitForLoad(); });
      });
    });
  });
}

void State_Logo::waitForLoad() {
  if (!GameData::isLoad) return;
  removeEventListeners(eng::events::kEnterFrame);
  if (mainClass) mainClass->changeState(Main::STATE_MENU);
}

#pragma once
// Small stand-ins of the gear panel's pictures, for tests of the screens that show the panel
// without the asset pack.

#include "support/game_driver.h"

/// Declares the gear panel's five pictures, 80 x 80 points each, in driver's texture cache.
inline void gearPanelPictures(engine::test::GameDriver& driver) {
  for (const char* name : {"Zq_setting.png", "Zq_menu.png", "Zq_sound-on.png", "Zq_sound-off.png", "Zq_share.png"})
    driver.picture(name, 80, 80);
}

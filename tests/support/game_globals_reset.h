#pragma once
// Makes every GameDriver put the game's globals back to their start values.
//
// Include this header in at least one source file that the test binary compiles itself
// (game_driver.h does not know the game): the registration lives in an inline variable,
// so it happens once per binary however many files include it, and an object file of a
// static library that nothing references cannot drop it.

#include "GameGlobals.h"
#include "support/game_driver.h"

namespace engine::test {

/// True once resetGameGlobals() is registered with the driver.
inline const bool kGameGlobalsResetRegistered = (GameDriver::addGlobalReset(resetGameGlobals), true);

}  // namespace engine::test

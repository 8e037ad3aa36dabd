/*
 * Defines plain state shared between scenes and repeats the same start values in one reset
 * function, so a changed initialiser has to be changed in both places.
 */
#include "GameGlobals.h"

#include "AppDelegate.h"
#include "GoogleAnalytics.h"
#include "LevelScreen.h"
#include "MainScreen.h"
#include "ScreenFactors.h"
#include "SettingPanel.h"
#include "matching/phase3_find_the_shape.h"

int Running_View = 1;
int sound_flag = 0;
bool multi_lang_open = false;
bool isFromHome = false;
int Which_Page = 1;
int isScrollLayerFirstTime = 0;

int phase3_find_shape_level = 0;
int shapeCounter = 1;
int phs6_shapeNo = 1;
int phs9_level = 1;

void resetGameGlobals() {
  Running_View = 1;
  sound_flag = 0;
  multi_lang_open = false;
  isFromHome = false;
  Which_Page = 1;
  isScrollLayerFirstTime = 0;
  phase3_find_shape_level = 0;
  phs3_sound_played = false;
  shapeCounter = 1;
  phs6_shapeNo = 1;
  phs9_level = 1;

  LevelNo1 = 0;
  LanguageID = 10;
  My_ScreenSize = {0, 0};
  // These two are atomics, unlike the plain globals defined above, so each is written with a
  // release store instead of an assignment.
  ScalePixels.store(100.0f, std::memory_order_release);
  IsScaleWithAnimation.store(false, std::memory_order_release);

  multi = nullptr;
  Multi_LevelScreen = nullptr;
  resetSettingPanelGlobals();
  resetAnalyticsSettings();
}

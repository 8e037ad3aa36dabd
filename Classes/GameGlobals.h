#pragma once
// Game state that crosses scenes and has no owning screen: plain globals, main thread only.
// Each holds its start value when the process starts; resetGameGlobals() restores them all.

/// The level being played, 1..13; 1 until a level is chosen (the chooser writes it).
extern int Running_View;
/// 0 with sound on, 1 with the music muted (the sound switches write it).
extern int sound_flag;
/// True while a language popup is open (the popup and its owner screens write it).
extern bool multi_lang_open;
/// True while the title screen is the screen the popup was opened from.
extern bool isFromHome;
/// Page of the paging strip's last settled position, 1..13; starts at 1.
extern int Which_Page;
/// 0 until the first paging strip of the process is built, then 1.
extern int isScrollLayerFirstTime;

/// Level 3: index 0..11 of the picture to show; starts at 0.
extern int phase3_find_shape_level;
/// Level 5: the shape to show, 1..9; starts at 1.
extern int shapeCounter;
/// Level 6: the shape to build, 1..9, 10 when the level is finished; starts at 1.
extern int phs6_shapeNo;
/// Level 9: the round to build, 1..3; starts at 1.
extern int phs9_level;

/// Puts every game global back to its start value: these, `LevelNo1` and `LanguageID`
/// (AppDelegate.h), `My_ScreenSize`, `ScalePixels` and `IsScaleWithAnimation`
/// (ScreenFactors.h), `phs3_sound_played` (matching/phase3_find_the_shape.h). For tests that
/// start a fresh game within one process; main thread.
void resetGameGlobals();

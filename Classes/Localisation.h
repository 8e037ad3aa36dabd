#pragma once
// The game's eleven languages, numbered two ways, and the localised texts.
//
// A device language id is the engine's index of a two-letter code (Device::kLanguageCodes;
// "en" 13, "fr" 19, ...). A language column 0..10 indexes each row of "MultiLanguage.plist"
// and numbers the popup's language buttons (0 Chinese ... 10 English).
//
// Held apart: `LanguageID` (AppDelegate.h) always holds a device language id (launch, the
// popup and the title screen use it); the current column is never stored in it but worked
// out afresh by currentLanguageColumn(), which is what the lookup uses and what level 13
// reads for its font sizes. Main thread, except the pure conversions.

#include <string>

/// Number of language columns.
inline constexpr int kLanguageColumnCount = 11;
/// The English column, the fallback of every lookup.
inline constexpr int kEnglishColumn = 10;
/// The device language id of English, also what the engine gives for an unknown code.
inline constexpr int kEnglishLanguageId = 13;

/// Stored bool: true once the child picked a language in the popup; never cleared.
inline constexpr const char* kIsLocalAppLanguageKey = "IsLocalAppLanguage";
/// Stored int: the picked language column 0..10.
inline constexpr const char* kMyLanguageCodeKey = "MyLanguageCode";
/// The localisation table: key -> array of 11 strings in column order.
inline constexpr const char* kMultiLanguageFile = "MultiLanguage.plist";

/// The column of a device language id; any id outside the eleven gives 10 (English).
int languageColumnForId(int languageId);
/// The device language id of a column; any value other than 0..9 gives 13 (English).
int languageIdForColumn(int column);

/// The device language id the engine reports now (asked afresh).
int deviceLanguageId();

/// The device language id of the current language: of the stored column when a language
/// was picked, else the device's. What launch puts into `LanguageID`.
int currentLanguageId();

/// Makes languageId (a device language id) the current language: sets `LanguageID` and
/// tells the engine's fonts the language the texts are in, so Han words alone take its forms.
/// Launch and the popup's pick set the language only through it.
void setCurrentLanguageId(int languageId);

/// The current column, worked out afresh: the stored "MyLanguageCode" when
/// "IsLocalAppLanguage" is true, else the column of the device language. A stored value
/// outside 0..10 is logged and gives 10 (English).
int currentLanguageColumn();

/// The text of key in the current language, read from "MultiLanguage.plist" on every call
/// (no cache); the device's language is asked on every call too, even after a pick.
/// Returned by value, so it outlives the table. A missing key, a row too short for the
/// column, or a stored column outside 0..10 gives the English text (index 10), or an empty
/// string when even that is missing; each such case is logged.
std::string ZentuMultiLanguageString(std::string key);

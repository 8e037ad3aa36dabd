#include "Localisation.h"

#include <array>

#include "AppDelegate.h"
#include "engine/base/log.h"
#include "engine/services/device.h"
#include "engine/services/file_system.h"
#include "engine/services/fonts.h"
#include "engine/services/plist.h"
#include "engine/services/settings.h"
#include "engine/time/director.h"

namespace {

// Device language id of each column, in column order.
constexpr std::array<int, kLanguageColumnCount> kIdOfColumn = {
    54,  // 0 Chinese
    19,  // 1 French
    10,  // 2 German
    15,  // 3 Spanish
    41,  // 4 Russian
    29,  // 5 Korean
    26,  // 6 Japanese
    34,  // 7 Dutch
    2,   // 8 Arabic
    21,  // 9 Hindi
    13,  // 10 English
};

// A cell that is not a text or a number reads as blank; said once per row and column, as
// the table is read on every lookup.
std::string cellText(const engine::PlistValue& row, const std::string& key, int column) {
  const engine::PlistValue& cell = row[static_cast<size_t>(column)];
  if (cell.kind() == engine::PlistValue::Kind::String || cell.holdsNumber()) return cell.asString();
  engine::Director::instance().fileSystem().logOnce(
      "localisation: row \"" + key + "\" holds " + cell.kindName() + " in column " +
      std::to_string(column) + ", not a text; the text is empty");
  return {};
}

}  // namespace

int languageColumnForId(int languageId) {
  for (int column = 0; column < kLanguageColumnCount; ++column) {
    if (kIdOfColumn[column] == languageId) return column;
  }
  return kEnglishColumn;
}

int languageIdForColumn(int column) {
  if (column < 0 || column >= kEnglishColumn) return kEnglishLanguageId;
  return kIdOfColumn[column];
}

int deviceLanguageId() { return engine::Director::instance().device().currentLanguage(); }

int currentLanguageId() {
  engine::Settings& settings = engine::Director::instance().settings();
  if (settings.getBool(kIsLocalAppLanguageKey)) {
    return languageIdForColumn(settings.getInt(kMyLanguageCodeKey));
  }
  return deviceLanguageId();
}

void setCurrentLanguageId(int languageId) {
  LanguageID = languageId;
  const bool known = languageId >= 0 && languageId < engine::Device::kLanguageCount;
  engine::Director::instance().fonts().setTextLanguage(
      known ? engine::Device::kLanguageCodes[static_cast<size_t>(languageId)] : "");
}

namespace {

// The picked column; a stored value outside 0..10 is told and reads as English.
int pickedColumn(engine::Settings& settings) {
  const int column = settings.getInt(kMyLanguageCodeKey);
  if (column < 0 || column >= kLanguageColumnCount) {
    engine::log("localisation: stored %s %d is not a column 0..10; English is used",
                kMyLanguageCodeKey, column);
    return kEnglishColumn;
  }
  return column;
}

}  // namespace

int currentLanguageColumn() {
  engine::Settings& settings = engine::Director::instance().settings();
  if (!settings.getBool(kIsLocalAppLanguageKey)) return languageColumnForId(deviceLanguageId());
  return pickedColumn(settings);
}

std::string ZentuMultiLanguageString(std::string key) {
  // The device is asked on every lookup, also after a pick, whose column then wins.
  int column = languageColumnForId(deviceLanguageId());
  engine::Settings& settings = engine::Director::instance().settings();
  if (settings.getBool(kIsLocalAppLanguageKey)) column = pickedColumn(settings);
  const engine::PlistValue table = engine::readPlist(kMultiLanguageFile);
  const engine::PlistValue& row = table.find(key);
  if (!row.isArray()) {
    engine::log("localisation: no row \"%s\" in %s; the text is empty", key.c_str(),
                kMultiLanguageFile);
    return {};
  }
  if (static_cast<size_t>(column) < row.size()) return cellText(row, key, column);
  if (static_cast<size_t>(kEnglishColumn) < row.size()) {
    engine::log("localisation: row \"%s\" has %zu texts, none for column %d; English is used",
                key.c_str(), row.size(), column);
    return cellText(row, key, kEnglishColumn);
  }
  engine::log("localisation: row \"%s\" has %zu texts, none for column %d nor English; the text is empty",
              key.c_str(), row.size(), column);
  return {};
}

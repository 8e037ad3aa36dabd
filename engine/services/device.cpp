/*
 * Works out the language index and passes message boxes and folder requests on to whoever handles
 * them. currentLanguage() picks a code from the query, the stored code or the environment, and
 * languageIndexForCode() cuts it to its language part and looks that up. The stored code and both
 * callbacks are shared under mutex_; callbacks are copied out under it and called after it is
 * released.
 */
#include "engine/services/device.h"

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/services/file_system.h"
#include "engine/time/director.h"

namespace engine {
namespace {

// The language part of a locale, lower case: "fr-FR.UTF-8" -> "fr".
std::string languagePart(std::string_view code) {
  std::string out;
  for (char c : code) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

std::string environmentLocale() {
  // An empty LC_ALL counts as unset, so LANG is still tried.
  for (const char* name : {"LC_ALL", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

// Fixed: the game stores and compares these indices, so entries never move.
const std::array<const char*, Device::kLanguageCount> Device::kLanguageCodes = {
    "af", "am", "ar", "az", "be", "bg", "bn", "ca", "cs", "da",  //  0..9
    "de", "dz", "el", "en", "eo", "es", "et", "fa", "fi", "fr",  // 10..19
    "he", "hi", "hr", "hu", "id", "it", "ja", "ka", "kk", "ko",  // 20..29
    "lt", "lv", "ms", "nb", "nl", "no", "pa", "pl", "pt", "rm",  // 30..39
    "ro", "ru", "sk", "sl", "sq", "sr", "sv", "sw", "ta", "th",  // 40..49
    "tr", "uk", "ur", "vi", "zh",                                // 50..54
};

int Device::languageIndexForCode(std::string_view code) {
  const std::string language = languagePart(code);
  // Tested after the cut, so "C.UTF-8" arrives here as "c".
  if (language.empty() || language == "c" || language == "posix") return kFallbackLanguage;
  // The whole part must match: "pt_BR" becomes "pt" and gives 38, while "fil" is not taken for
  // "fi" and gives 13.
  for (int i = 0; i < kLanguageCount; ++i)
    if (language == kLanguageCodes[static_cast<size_t>(i)]) return i;
  return kFallbackLanguage;
}

Device::Device() = default;
Device::~Device() = default;

void Device::setLanguageCode(const std::string& code) {
  std::lock_guard lock(mutex_);
  languageCode_ = code;
}

void Device::setLanguageQuery(LanguageQuery query) {
  std::lock_guard lock(mutex_);
  languageQuery_ = std::move(query);
}

int Device::currentLanguage() const {
  std::string code;
  LanguageQuery query;
  {
    // Copy, then unlock: std::mutex is not recursive, so a query that called setLanguageCode()
    // with the lock held would lock it twice on one thread.
    std::lock_guard lock(mutex_);
    code = languageCode_;
    query = languageQuery_;
  }
  // The Java part knows the device; a code set before launch only stands in for it when
  // the Java part gives no answer (an older one without the method).
  if (query) {
    if (std::optional<std::string> answer = query(); answer && !answer->empty()) code = *answer;
  }
  if (code.empty()) code = environmentLocale();
  return languageIndexForCode(code);
}

void Device::messageBox(const std::string& title, const std::string& text) {
  log("message box: %s: %s", title.c_str(), text.c_str());
  std::function<void(const std::string&, const std::string&)> handler;
  {
    // The copy lets the handler replace itself through setMessageBoxHandler() while it runs, and
    // keeps a slow box from blocking other threads' calls.
    std::lock_guard lock(mutex_);
    handler = messageBoxHandler_;
  }
  if (handler) handler(title, text);
}

void Device::setMessageBoxHandler(
    std::function<void(const std::string& title, const std::string& text)> handler) {
  std::lock_guard lock(mutex_);
  messageBoxHandler_ = std::move(handler);
}

std::string Device::writableFolder() const {
  return Director::instance().fileSystem().writableFolder();
}

void Device::setWritableFolder(const std::string& folder) {
  Director::instance().fileSystem().setWritableFolder(folder);
}

}  // namespace engine

#pragma once
// The device: language, message box, writable folder.
//
// Every member is safe to call from any thread (the app's Java part calls in from its own).

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Device {
 public:
  /// How many language codes the engine knows.
  static constexpr int kLanguageCount = 55;
  /// The index languageIndexForCode() gives for a code the list lacks (English).
  static constexpr int kFallbackLanguage = 13;
  /// The engine's fixed list of two-letter language codes; a language's id is its index.
  static const std::array<const char*, kLanguageCount> kLanguageCodes;

  /// The index of code's language in kLanguageCodes, or kFallbackLanguage when absent.
  /// Takes a bare code or a locale ("fr", "fr_FR", "fr-FR.UTF-8"), in any case; "C",
  /// "POSIX" and empty read as English.
  static int languageIndexForCode(std::string_view code);

  Device();
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  /// Asks the app's Java part for the device's language code; nullopt or empty when it
  /// gives none. Called on the thread that asks for the language, outside the device's
  /// lock.
  using LanguageQuery = std::function<std::optional<std::string>()>;

  /// Sets the device's language code (from the app's Java part, or the runner's option);
  /// empty goes back to the environment's locale.
  void setLanguageCode(const std::string& code);
  /// Sets how the Java part is asked for the device's language (the JNI backend installs
  /// it; without a JVM there is none); empty to ask nothing.
  void setLanguageQuery(LanguageQuery query);
  /// The language id, worked out afresh on each call: of the code the Java part answers
  /// (see setLanguageQuery), else of the code set by setLanguageCode(), else of the
  /// environment's locale (LC_ALL, then LANG).
  int currentLanguage() const;

  /// Shows a system message box: logs "message box: title: text" and hands both to the
  /// handler, if any, on the calling thread.
  void messageBox(const std::string& title, const std::string& text);
  /// The handler that shows message boxes (the runner's window, a test's recorder); empty
  /// to only log. It may be called from any thread.
  void setMessageBoxHandler(std::function<void(const std::string& title, const std::string& text)> handler);

  /// The folder the game may write to (settings, screenshots): the file system's, so the
  /// two can never disagree. Main thread.
  std::string writableFolder() const;
  void setWritableFolder(const std::string& folder);

 private:
  mutable std::mutex mutex_;
  std::string languageCode_;
  LanguageQuery languageQuery_;
  std::function<void(const std::string&, const std::string&)> messageBoxHandler_;
};

}  // namespace engine

#include "engine/backend/sdl/sdl_fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/services/file_system.h"
#include "engine/time/director.h"

namespace engine {
namespace {

class SdlFonts : public FontService {
 public:
  SdlFonts() {
    ready_ = TTF_Init() == 0;
    if (!ready_) log("fonts: SDL2_ttf cannot start (%s); text sizes are estimated", TTF_GetError());
  }

  ~SdlFonts() override {
    for (auto& [key, font] : fonts_)
      if (font) TTF_CloseFont(font);
    fonts_.clear();
    if (ready_) TTF_Quit();
  }

  Size measure(const std::string& fontFile, float size, const std::string& text) override {
    if (!(size > 0)) return {};
    TTF_Font* font = open(fontFile, std::max(1, static_cast<int>(std::lround(size))));
    if (!font) return estimateTextSize(size, text);

    int widest = 0, lines = 0;
    size_t start = 0;
    while (true) {
      const size_t end = text.find('\n', start);
      const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
      ++lines;
      int w = 0, h = 0;
      if (!line.empty()) {
        if (TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) {
          logOnce("fonts: cannot measure text in \"" + fontFile + "\" (" + TTF_GetError() +
                  "); text size estimated");
          return estimateTextSize(size, text);
        }
      }
      widest = std::max(widest, w);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    // Lines are stacked a line skip apart; the last one is one font height tall.
    const int height = TTF_FontHeight(font) + (lines - 1) * TTF_FontLineSkip(font);
    return {static_cast<float>(widest), static_cast<float>(height)};
  }

 private:
  TTF_Font* open(const std::string& file, int points) {
    if (!ready_ || file.empty()) return nullptr;
    const auto key = std::make_pair(file, points);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;

    TTF_Font* font = nullptr;
    const std::vector<std::uint8_t>* bytes = fileBytes(file);
    if (bytes && bytes->size() > static_cast<size_t>(INT32_MAX)) {
      logOnce("fonts: font \"" + file + "\" is too large; text sizes are estimated");
      bytes = nullptr;
    }
    if (bytes) {
      // The font reads from the bytes for as long as it is open; they live in bytes_.
      SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
      if (rw) font = TTF_OpenFontRW(rw, 1, points);
      if (!font)
        logOnce("fonts: cannot open font \"" + file + "\" (" + TTF_GetError() +
                "); text sizes are estimated");
    }
    fonts_.emplace(key, font);
    return font;
  }

  const std::vector<std::uint8_t>* fileBytes(const std::string& file) {
    if (auto it = bytes_.find(file); it != bytes_.end()) return it->second ? &*it->second : nullptr;
    auto read = Director::instance().fileSystem().readBytes(file);
    if (!read || read->empty()) {
      logOnce("fonts: cannot read font \"" + file + "\"; text sizes are estimated");
      bytes_.emplace(file, std::nullopt);
      return nullptr;
    }
    return &*bytes_.emplace(file, std::move(read)).first->second;
  }

  void logOnce(const std::string& line) {
    if (logged_.insert(line).second) log("%s", line.c_str());
  }

  bool ready_ = false;
  std::map<std::string, std::optional<std::vector<std::uint8_t>>> bytes_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;  // null: failed to open
  std::set<std::string> logged_;
};

}  // namespace

std::unique_ptr<FontService> makeSdlFonts() { return std::make_unique<SdlFonts>(); }

}  // namespace engine

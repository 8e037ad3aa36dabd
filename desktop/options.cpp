/*
 * Turns the command line into RunnerOptions and works out the default folders. parseOptions()
 * walks the arguments once, splits "--name=value", and passes values that have a fixed form to the
 * small checkers at the top. The first problem ends the parse with a message in the result's
 * error. Apart from the default folders, which look at the environment and the file system,
 * everything here works on the text alone.
 */
#include "options.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

// The whole text must be digits: "12x" stops at the x and fails the end test, and a number too
// large for the type fails through ec. When false comes back, out may still have been changed, for
// example by a value above max.
bool parseUnsigned(std::string_view text, unsigned long long max, unsigned long long& out) {
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out <= max;
}

// Checks form, not whether the language exists. The marks let full locale names such as
// "fr_FR.UTF-8" or "de_DE@euro" through.
bool isLanguageCode(const std::string& code) {
  if (code.empty() || code.size() > 32) return false;
  for (char c : code) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.' || c == '@';
    if (!ok) return false;
  }
  return true;
}

// Neither ':' nor '@' nor '/' is in the set, so a port, user information or a path can't end up
// inside the host.
bool isHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// At least one colon is required, so a plain name or dotted IPv4 address in brackets is refused.
// Dots are let in for addresses that end in IPv4 form. The grouping itself isn't checked.
bool isIpv6Address(std::string_view host) {
  if (host.empty() || host.size() > 45) return false;
  for (char c : host) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
                    c == ':' || c == '.';
    if (!ok) return false;
  }
  return host.find(':') != std::string_view::npos;
}

}  // namespace

// Cuts the host off the front and leaves in rest either nothing or ":port", which both branches
// then share. The host is returned without brackets, and the port keeps its default when none is
// named.
std::optional<AnalyticsHost> parseAnalyticsHost(const std::string& text) {
  std::string_view rest = text;
  AnalyticsHost result;
  if (!rest.empty() && rest.front() == '[') {
    const size_t close = rest.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(1, close - 1);
    if (!isIpv6Address(host)) return std::nullopt;
    result.host = std::string(host);
    rest.remove_prefix(close + 1);
    if (!rest.empty() && rest.front() != ':') return std::nullopt;
  } else {
    // For "stats:8080" the host is "stats" and rest becomes ":8080". An IPv6 address without
    // brackets is cut at its first colon, and what remains fails as a port.
    const size_t colon = rest.find(':');
    const std::string_view host = rest.substr(0, colon);
    if (!isHostName(host)) return std::nullopt;
    result.host = std::string(host);
    rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon);
  }
  if (!rest.empty()) {
    rest.remove_prefix(1);  // the ':'
    unsigned long long port = 0;
    // A colon with nothing after it is refused, as parseUnsigned() rejects empty text. Zero needs
    // its own test because elsewhere a port of 0 means that none was named.
    if (!parseUnsigned(rest, 65535, port) || port == 0) return std::nullopt;
    result.port = static_cast<int>(port);
  }
  return result;
}

std::string defaultAssetsFolder(const std::string& exePath) {
  if (exePath.empty()) return {};
  std::error_code ec;
  // Links are followed, so a runner started through a link in another folder still finds the
  // assets beside the real file. If the path can't be resolved, it is only made absolute.
  std::filesystem::path exe = std::filesystem::canonical(exePath, ec);
  if (ec) exe = std::filesystem::absolute(exePath, ec);
  if (ec) return {};
  return (exe.parent_path() / "assets").string();
}

std::string defaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The base directory rules ignore a relative XDG_DATA_HOME.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/tovimarel";
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset, or the path would start at the root folder. The empty result
  // makes main() ask for --data.
  if (home && home[0] != '\0') return std::string(home) + "/.local/share/tovimarel";
  return {};
}

// The caller must look at error before using the options, since they may be half filled when it is
// set. An option given twice keeps its last value.
OptionsResult parseOptions(const std::vector<std::string>& args) {
  OptionsResult result;
  RunnerOptions& o = result.options;
  auto fail = [&result](std::string message) {
    result.error = std::move(message);
    return result;
  };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // Splits at the first '=' only, so "--data=a=b" gives the value "a=b". Arguments that don't
    // start with "--" stay whole.
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    auto flag = [&]() {
      // An empty inline value counts too: "--headless=" is refused.
      if (inlineValue) result.error = name + " takes no value";
      return !inlineValue;
    };
    // Takes the inline value, or else the next argument, whatever it looks like: "--data
    // --headless" names a folder "--headless". Moving i on keeps the loop from reading that
    // argument as an option.
    auto value = [&](std::string& out) {
      if (inlineValue) {
        out = *inlineValue;
      } else if (i + 1 < args.size()) {
        out = args[++i];
      } else {
        result.error = name + " needs a value";
        return false;
      }
      if (out.empty()) {
        result.error = name + " needs a non-empty value";
        return false;
      }
      return true;
    };

    std::string v;
    if (name == "--help" || name == "-h") {
      if (!flag()) return result;
      o.help = true;
    } else if (name == "--headless") {
      if (!flag()) return result;
      o.headless = true;
    } else if (name == "--assets") {
      if (!value(v)) return result;
      o.assetsFolder = v;
      o.assetsGiven = true;
    } else if (name == "--data") {
      if (!value(v)) return result;
      o.dataFolder = v;
    } else if (name == "--lang") {
      if (!value(v)) return result;
      if (!isLanguageCode(v))
        return fail("--lang: \"" + v + "\" is not a language code (like en, fr or fr_FR)");
      o.language = v;
    } else if (name == "--analytics-host") {
      if (!value(v)) return result;
      o.analyticsHost = parseAnalyticsHost(v);
      if (!o.analyticsHost)
        return fail("--analytics-host: \"" + v + "\" is not HOST or HOST:PORT (port 1..65535)");
    } else if (name == "--seed") {
      if (!value(v)) return result;
      unsigned long long seed = 0;
      // The bound is the largest 32-bit value, so the cast to unsigned below loses nothing.
      if (!parseUnsigned(v, 0xFFFFFFFFull, seed))
        return fail("--seed: \"" + v + "\" is not a whole number 0..4294967295");
      o.seed = static_cast<unsigned>(seed);
    } else if (name == "--script") {
      if (!value(v)) return result;
      o.scriptFile = v;
    } else if (name == "--trace") {
      if (!value(v)) return result;
      o.traceFile = v;
    } else {
      return fail("unknown option \"" + args[i] + "\"");
    }
  }
  // Checked after the loop so that --script and --headless may come in either order. With --help
  // the rule is skipped, as nothing will run.
  if (!o.help && !o.scriptFile.empty() && !o.headless)
    return fail("--script needs --headless");
  return result;
}

// Written by hand, apart from the parser: an option or default changed above has to be changed
// here as well.
std::string usageText() {
  return R"(Usage: tovimarel [OPTIONS]

Plays Tovimarel in a 1024 x 768 window, or runs it headless from a script.

Options:
  --assets DIR           pictures, sounds, fonts, property lists and skeletons
                         (default: the asset pack the build made beside the runner,
                         build/<preset>/assets; running without one is fine)
  --data DIR             settings store and saved pictures (default: the user's data
                         folder, $XDG_DATA_HOME/tovimarel or ~/.local/share/tovimarel)
  --lang CODE            device language, like en, fr or de_DE (default: from LC_ALL/LANG)
  --analytics-host HOST[:PORT]
                         the only host HTTP requests may reach (default: none, so nothing
                         leaves the machine)
  --seed N               seed of the random source
  --headless             no window: virtual clock, no sound
  --script FILE          with --headless: run FILE, one command a line
  --trace FILE           write what the game does to FILE, one JSON object a line
  --help                 show this text

Exit codes: 0 done, 1 a run-time failure, 2 a bad option, folder or script line.
)";
}

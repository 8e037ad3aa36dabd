#pragma once
// The runner's command line.

#include <optional>
#include <string>
#include <vector>

/// Where the game's analytics hits may go, as --analytics-host gave it.
struct AnalyticsHost {
  /// Host name or address, without brackets for IPv6.
  std::string host;
  /// Port; 0 means the scheme's default (80 for http, 443 for https).
  int port = 0;
};

/// What the command line asked for.
struct RunnerOptions {
  /// The assets folder as --assets gave it; empty: the built pack beside the executable
  /// (see defaultAssetsFolder).
  std::string assetsFolder;
  /// True when --assets named the folder (then it must exist and be readable).
  bool assetsGiven = false;
  /// The data folder (settings store, saved pictures); the user's data folder unless given.
  std::string dataFolder;
  /// The device language code; empty: from the environment.
  std::string language;
  /// The analytics host; empty: off.
  std::optional<AnalyticsHost> analyticsHost;
  /// The random source's seed; empty: left as the C library starts it (headless) or
  /// taken from the clock (window).
  std::optional<unsigned> seed;
  /// No window: virtual clock, null audio.
  bool headless = false;
  /// The script to run (headless); empty: none.
  std::string scriptFile;
  /// The trace to write; empty: none.
  std::string traceFile;
  /// --help was given.
  bool help = false;
};

/// The outcome of parsing: options, or a message saying what is wrong.
struct OptionsResult {
  RunnerOptions options;
  /// Empty when the command line is good.
  std::string error;
};

/// Parses the arguments after the program name. Accepts "--name VALUE" and "--name=VALUE".
OptionsResult parseOptions(const std::vector<std::string>& args);

/// The --help text.
std::string usageText();

/// Parses HOST[:PORT] ("[v6address]:PORT" for IPv6); nullopt when malformed.
std::optional<AnalyticsHost> parseAnalyticsHost(const std::string& text);

/// The asset pack the build puts beside the runner: "assets" in the folder of the
/// executable at exePath (symbolic links resolved); empty when exePath is empty.
std::string defaultAssetsFolder(const std::string& exePath);

/// The user's data folder for the game: $XDG_DATA_HOME/tovimarel, else
/// $HOME/.local/share/tovimarel; empty when neither variable is usable.
std::string defaultDataFolder();

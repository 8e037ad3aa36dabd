#pragma once
// The runner's settings that the game reads at run time, filled from the options before
// the game launches. Main thread.

#include <optional>
#include <string>

/// Where the game's analytics hits may go, as --analytics-host gave it.
struct AnalyticsHost {
  /// Host name or address, without brackets for IPv6.
  std::string host;
  /// Port; 0 means the scheme's default (80 for http, 443 for https).
  int port = 0;
};

/// The runner's settings for the game.
struct RunnerConfig {
  /// The analytics host; empty (the default) keeps every HTTP request on the machine.
  std::optional<AnalyticsHost> analyticsHost;
};

/// The one runner configuration of the process.
RunnerConfig& runnerConfig();

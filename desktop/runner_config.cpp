/*
 * Keeps the settings in a function-local static, built on first use.
 */
#include "runner_config.h"

RunnerConfig& runnerConfig() {
  static RunnerConfig config;
  return config;
}

#pragma once
// How a storm run ended, read from what it printed and how its process ended; and the line
// the storm prints for a failure it saw itself, which that reading understands.

#include <optional>
#include <string>

#include "child_process.h"
#include "storm_player.h"

namespace storm {

/// Exit code of a run that found a failure itself (frame budget, back key, dead end).
inline constexpr int kExitFailure = 3;
/// Exit code of a run stopped by its watchdog (a frame that never ended).
inline constexpr int kExitHang = 4;

/// The line a run prints for its own failure.
std::string failureLine(const Failure& failure);

/// What ended a run badly, the same text for the same fault (so two runs can be compared),
/// and the report lines worth showing; nullopt for a run that ended well.
struct Verdict {
  std::string signature;
  std::string report;
};
std::optional<Verdict> readVerdict(const ChildResult& result);

}  // namespace storm

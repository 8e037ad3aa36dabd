/*
 * Turns a finished child's output and exit state into a Verdict, and writes the failure line that
 * this reading recognises. The most telling evidence is tried first: a sanitizer summary, then the
 * storm's own failure line, then the timeout, the signal and the exit code. A run that printed a
 * reason and then exited with an error is thus named by the reason.
 */
#include "failure_report.h"

#include <csignal>
#include <cstring>
#include <sstream>
#include <vector>

namespace storm {
namespace {

// Shared by failureLine and readVerdict, so the written and the recognised form cannot drift
// apart.
constexpr const char* kFailurePrefix = "storm: failure: ";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace

std::string failureLine(const Failure& failure) {
  return std::string(kFailurePrefix) + failure.kind + " on " + failure.screen + ": " + failure.detail +
         " (line " + std::to_string(failure.line) + ")";
}

std::optional<Verdict> readVerdict(const ChildResult& result) {
  const std::vector<std::string> all = lines(result.output);
  // A sanitizer's report ends with its summary line; its first lines say what and where.
  for (size_t i = 0; i < all.size(); ++i) {
    const std::string& line = all[i];
    // rfind with position 0 can match only at the start of the line.
    if (line.rfind("SUMMARY: ", 0) != 0) continue;
    Verdict v;
    v.signature = line;
    // The byte and allocation counts of a leak can differ between runs, so they are kept out of
    // the signature.
    if (line.find("leaked in") != std::string::npos) v.signature = "SUMMARY: leak";
    std::string report;
    // Without a head line the report starts at the summary itself.
    size_t first = i;
    for (size_t k = 0; k < i; ++k)
      if (all[k].find("==ERROR:") != std::string::npos || all[k].find("runtime error:") != std::string::npos) {
        first = k;
        break;
      }
    for (size_t k = first; k <= i && k < first + 40; ++k) report += all[k] + '\n';
    if (first + 40 < i) report += "...\n" + line + '\n';
    v.report = report;
    return v;
  }
  for (const std::string& line : all) {
    if (line.rfind(kFailurePrefix, 0) != 0) continue;
    Verdict v;
    // Kind and screen make the signature; what was measured and the line may differ.
    const std::string rest = line.substr(std::strlen(kFailurePrefix));
    v.signature = rest.substr(0, rest.find(':'));
    v.report = line + '\n';
    return v;
  }
  // Asked before the signal, since runChild's own kill would otherwise be reported as a crash.
  if (result.timedOut) return Verdict{"hang", "storm: the run did not end in time\n"};
  if (result.signal != 0)
    return Verdict{"signal " + std::to_string(result.signal),
                   std::string("storm: the run died of signal ") + std::to_string(result.signal) + " (" +
                       strsignal(result.signal) + ")\n"};
  // A child that could not be started also ends here, with exitCode still -1.
  if (result.exitCode != 0)
    return Verdict{"exit " + std::to_string(result.exitCode),
                   "storm: the run exited with " + std::to_string(result.exitCode) + "\n"};
  return std::nullopt;
}

}  // namespace storm

#include "platform/failure_report.hpp"

#include <cstdint>

namespace bevel::platform {

namespace {

// Long enough for keys typed just before the failure to land, so they can be thrown away.
constexpr std::uint64_t kPauseMicros = 500000;

}  // namespace

std::string WhatToFix(const Failure& failure, const std::optional<ReadingPlace>& place) {
  if (failure.why_kind() == WhyKind::NamesFile || !place) return failure.why();
  return place->name + " line " + std::to_string(place->line) + ": " +
         (failure.why().empty() ? failure.words() : failure.why()) + " (in " +
         place->host_path.string() + ")";
}

void WriteFailureReport(Platform& platform, const Failure& failure, std::ostream& err) {
  const std::string line = ReportLine(failure);
  platform.WriteText("", true);
  platform.WriteText(line, true);
  err << line << '\n';
  if (const std::string fix = WhatToFix(failure, platform.ReadingAt()); !fix.empty())
    err << "bevel: " << fix << '\n';
  err << std::flush;

  if (platform.InteractiveKeyboard()) {
    platform.WriteText("", true);
    platform.WriteText("Hit any key to return to system", false);
    try {
      platform.PauseAndDiscardKeys(kPauseMicros);
      while (platform.ReadKey().empty()) {
      }
    } catch (const machine::PowerOff&) {
      platform.CloseAll();  // switched off while waiting: the files still go
      throw;
    }
    platform.WriteText("", true);
  }
  platform.CloseAll();
}

}  // namespace bevel::platform

#include "platform/failure_report.hpp"

#include <cstdint>

namespace bevel::platform {

namespace {

// Long enough for keys typed just before the failure to land, so they can be thrown away.
constexpr std::uint64_t kPauseMicros = 500000;

void Pause(machine::Machine& machine) {
  machine::Host& host = machine.host();
  const std::uint64_t until = host.NowMicros() + kPauseMicros;
  while (host.NowMicros() < until) machine.Idle(machine::WaitReason::Time, until);
}

}  // namespace

void WriteFailureReport(Platform& platform, const Failure& failure, std::ostream& err) {
  const std::string line = ReportLine(failure);
  platform.WriteText("", true);
  platform.WriteText(line, true);
  if (!failure.detail().empty()) err << "bevel: " << failure.detail() << '\n';
  err << line << '\n' << std::flush;

  machine::Machine& machine = platform.machine();
  if (machine.host().InteractiveKeyboard()) {
    platform.WriteText("", true);
    platform.WriteText("Hit any key to return to system", false);
    try {
      Pause(machine);
      machine.keyboard().Clear();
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

// What starting and ending a command costs: from the call that OK makes to the first instruction
// of the program its line names, against a terminal emulator's start of the same line; the look
// through /proc for the processes of its terminal session (paid at the end of every command), a
// whole short command, and hanging up a command that ends on SIGHUP and one whose job ignores it
// (which waits out the grace).
#include <benchmark/benchmark.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bare_terminal.hpp"
#include "first_event.hpp"
#include "support/temp_folder.hpp"
#include "support/test_rig.hpp"
#include "terminal/terminal_process.hpp"
#include "terminal/terminal_session.hpp"

namespace {

using bevel::bench::BareTerminal;
using bevel::bench::FirstEvent;
using bevel::testing::ScopedEnv;
using bevel::testing::TempFolder;
using bevel::testing::TestRig;
using Clock = std::chrono::steady_clock;

// From RunCommand("standin") to the exec of `standin` (a copy of /bin/true on PATH), which Bevel's
// own interpreter hands to the shell as a line that names no DOS program; step by step against
// the floor: the same line started as a terminal emulator starts it, `$SHELL -c standin` on a new
// pseudo-terminal from this same process. The shell is /bin/sh on both sides.
void BM_CommandStart(benchmark::State& state) {
  const TempFolder bin;
  const std::filesystem::path standin = bin.path() / "standin";
  std::filesystem::copy_file("/bin/true", standin);
  const ScopedEnv path("PATH", bin.path().string() + ":" + std::getenv("PATH"));
  const ScopedEnv shell("SHELL", "/bin/sh");
  ::unsetenv("COMSPEC");
  TestRig rig;
  double floor = 0;
  for (auto _ : state) {
    {
      FirstEvent exec(standin, IN_OPEN);
      const Clock::time_point start = Clock::now();
      rig.machine.RunCommand("standin");
      state.SetIterationTime(exec.SecondsAfter(start));
    }
    FirstEvent exec(standin, IN_OPEN);
    const Clock::time_point start = Clock::now();
    BareTerminal terminal({"/bin/sh", "-c", "standin"});
    const double floor_s = exec.SecondsAfter(start);
    terminal.Finish();
    floor += floor_s;
  }
  state.counters["floor_ms"] = benchmark::Counter(floor * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CommandStart)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SessionProcesses(benchmark::State& state) {
  const pid_t session = ::getsid(0);
  for (auto _ : state) benchmark::DoNotOptimize(bevel::terminal::SessionProcesses(session));
}
BENCHMARK(BM_SessionProcesses)->Unit(benchmark::kMicrosecond);

void BM_RunTrue(benchmark::State& state) {
  ::setenv("COMSPEC", "/bin/sh", 1);
  TestRig rig;
  for (auto _ : state) rig.machine.RunCommand("true");
}
BENCHMARK(BM_RunTrue)->Unit(benchmark::kMillisecond);

void HangUp(benchmark::State& state, const char* command) {
  for (auto _ : state) {
    bevel::terminal::TerminalProcess process;
    process.Start({"/bin/sh", "-c", command}, 25, 80, {{}, "/"});
    // Until the shell has started what it was given (its output says so).
    char buffer[256];
    std::size_t got = 0;
    while (process.Read(buffer, got) != bevel::terminal::ReadStatus::Data) ::usleep(1000);
    const auto start = std::chrono::steady_clock::now();
    process.HangUp();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void BM_HangUpCommand(benchmark::State& state) {
  HangUp(state, "echo go; exec sleep 100");
}
BENCHMARK(BM_HangUpCommand)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HangUpJobIgnoringIt(benchmark::State& state) {
  HangUp(state, "(trap '' HUP; exec sleep 100) & echo go; exec sleep 100");
}
BENCHMARK(BM_HangUpJobIgnoringIt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

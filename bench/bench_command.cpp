// What ending a command costs: the look through /proc for the processes of its terminal session
// (paid at the end of every command), a whole short command, and hanging up a command that ends
// on SIGHUP and one whose job ignores it (which waits out the grace).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "support/test_rig.hpp"
#include "terminal/terminal_process.hpp"
#include "terminal/terminal_session.hpp"

namespace {

using bevel::testing::TestRig;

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

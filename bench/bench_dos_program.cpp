// From OK in the Run dialog to a DOS program's first instruction: the command line goes to the
// machine's command interpreter, which finds the program on drive C: and starts DOSBox, which
// starts up and runs the program. Bevel's share ends when DOSBox's binary is executed: a copy of
// the binary is watched for that open, and drive C: for the file the program creates with its
// first DOS call (a few instructions in). Times are from the call that OK makes.
//
//   BM_BevelShareToDosBoxStart  a stand-in DOSBox (a copy of /bin/true): Bevel's share alone,
//                               and its whole run against the floor's, step by step: a terminal
//                               emulator running the stand-in itself (round_trip_ms, floor_ms)
//   BM_OkToFirstDosInstruction  the real DOSBox, with its share and the whole run as counters
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "bare_terminal.hpp"
#include "first_event.hpp"
#include "support/dos_program.hpp"
#include "support/test_rig.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bevel::bench::BareTerminal;
using bevel::bench::FirstEvent;
using bevel::testing::ScopedEnv;
using bevel::testing::TempFolder;
using bevel::testing::TestRig;

// A rig whose drive C: holds the DOS program, with `dosbox` on PATH a copy of `binary`, HOME a
// folder of its own and no COMSPEC, so Bevel's own interpreter serves.
struct DosRig {
  explicit DosRig(const fs::path& binary)
      : path("PATH", (bin.path()).string() + ":" + std::getenv("PATH")),
        home_env("HOME", home.path().string()) {
    ::unsetenv("COMSPEC");
    fs::copy_file(binary, bin.path() / "dosbox");
    fs::permissions(bin.path() / "dosbox", fs::perms::owner_all);
    rig.WriteFile("GAMES/MAKEOUT.COM", bevel::testing::OutFileComProgram());
  }
  fs::path dosbox() const { return bin.path() / "dosbox"; }
  fs::path games() const { return rig.folder.path() / "GAMES"; }

  TempFolder bin, home;
  ScopedEnv path, home_env;
  TestRig rig;
};

void BM_BevelShareToDosBoxStart(benchmark::State& state) {
  DosRig dos("/bin/true");
  double round_trip = 0, floor = 0;
  for (auto _ : state) {
    {
      FirstEvent exec(dos.dosbox(), IN_OPEN);
      const Clock::time_point start = Clock::now();
      dos.rig.machine.RunCommand("C:\\GAMES\\MAKEOUT.COM");
      round_trip += std::chrono::duration<double>(Clock::now() - start).count();
      state.SetIterationTime(exec.SecondsAfter(start));
    }
    const Clock::time_point start = Clock::now();
    BareTerminal terminal({dos.dosbox().string()});
    terminal.Finish();
    floor += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["round_trip_ms"] =
      benchmark::Counter(round_trip * 1000, benchmark::Counter::kAvgIterations);
  state.counters["floor_ms"] = benchmark::Counter(floor * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BevelShareToDosBoxStart)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OkToFirstDosInstruction(benchmark::State& state) {
  const char* real = "/usr/bin/dosbox";
  if (!fs::exists(real)) {
    state.SkipWithError("dosbox is not installed");
    return;
  }
  DosRig dos(real);
  double bevel_share = 0, whole_run = 0;
  for (auto _ : state) {
    fs::remove(dos.games() / "OUT.TXT");
    FirstEvent exec(dos.dosbox(), IN_OPEN);
    FirstEvent first_call(dos.games(), IN_CREATE);
    const Clock::time_point start = Clock::now();
    dos.rig.machine.RunCommand("C:\\GAMES\\MAKEOUT.COM");
    whole_run += std::chrono::duration<double>(Clock::now() - start).count();
    bevel_share += exec.SecondsAfter(start);
    state.SetIterationTime(first_call.SecondsAfter(start));
  }
  state.counters["bevel_share_ms"] =
      benchmark::Counter(bevel_share * 1000, benchmark::Counter::kAvgIterations);
  state.counters["whole_run_ms"] =
      benchmark::Counter(whole_run * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OkToFirstDosInstruction)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

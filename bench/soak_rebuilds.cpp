// Soak runs of the whole shell, in process on a machine with virtual time: Shutdown to the
// prompt and back, and the screen saver with a zero timeout, many times in a row. Each rebuild
// records the resident memory and the stack address the shell waits at, so a leak or call depth
// that grows with every rebuild shows in the counters (growth between the tenth and the last
// rebuild, and the spread of the stack addresses).
#include <benchmark/benchmark.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "shell/shell_main.hpp"
#include "support/test_rig.hpp"

namespace {

using namespace bevel;

// Kilobytes of a /proc/self/status field ("VmRSS", "VmHWM").
long StatusKilobytes(const std::string& field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0)
      return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  return -1;
}

enum class Soak { Shutdown, ScreenSaver };

// Virtual time; every desktop input wait is the start of a round (Shutdown is clicked), every
// command gets the keys that end it ("exit" at the prompt, a line for the saver's read).
class SoakHost : public machine::Host {
 public:
  SoakHost(Soak soak, int rounds) : soak_(soak), rounds_(rounds) {}

  std::uint64_t NowMicros() override { return now_us_; }

  void Wait(const machine::HostTurn& turn, machine::WaitReason reason,
            std::uint64_t deadline_us) override {
    if (reason != machine::WaitReason::Input) {
      // Fades come before every command: the next command waited on is a new one.
      if (reason == machine::WaitReason::Retrace) new_command_ = true;
      now_us_ = std::max(now_us_ + 1, deadline_us);
      return;
    }
    if (soak_ == Soak::ScreenSaver) {
      // With a zero timeout the loop never waits for input; if it does, the saver failed to run.
      throw machine::PowerOff{3};
    }
    StartRound();
    turn.input.PointerMoved(300, 465);
    turn.input.ButtonChanged(console::MouseButton::Left, true);
    turn.input.ButtonChanged(console::MouseButton::Left, false);
  }

  void WaitForCommand(const machine::HostTurn& turn, const machine::CommandWake& wake,
                      std::uint64_t) override {
    if (new_command_) {
      new_command_ = false;
      if (soak_ == Soak::ScreenSaver) StartRound();
      const std::string keys = soak_ == Soak::Shutdown ? "exit\r" : "\r";
      for (unsigned char c : keys) turn.input.KeyTyped({c, 0});
    }
    pollfd p{wake.poll_fd(), POLLIN, 0};
    ::poll(&p, 1, 20);
  }

  bool InteractiveKeyboard() const override { return false; }

  std::vector<std::uintptr_t> stack_marks;
  std::vector<long> rss_kB;

 private:
  void StartRound() {
    const int marker = 0;
    stack_marks.push_back(reinterpret_cast<std::uintptr_t>(&marker));
    rss_kB.push_back(StatusKilobytes("VmRSS"));
    if (static_cast<int>(stack_marks.size()) > rounds_) throw machine::PowerOff{0};
  }

  Soak soak_;
  int rounds_;
  std::uint64_t now_us_ = 0;
  bool new_command_ = false;
};

std::string Picture(int size, int colour) {
  std::string text = std::to_string(size - 1) + "," + std::to_string(size - 1) + "\n";
  for (int i = 0; i < size * size; ++i) text += std::to_string(colour) + ",";
  return text + "\n";
}

void RunSoak(benchmark::State& state, Soak soak) {
  const int rounds = static_cast<int>(state.range(0));
  ::setenv("COMSPEC", "/bin/sh", 1);
  for (auto _ : state) {
    testing::TempFolder folder;
    auto write = [&](const std::string& name, const std::string& text) {
      std::ofstream(folder.path() / name, std::ios::binary) << text;
    };
    write("bg8.ico", Picture(30, 3));
    for (const char* icon : {"run", "Programs", "ctrlpanl", "shutdwn"})
      write(std::string(icon) + ".ico", Picture(9, 5));
    write("OS.INI", std::string("FOREGROUND=7\nBORDER1=8\nBORDERLIGHT1=15\nBORDER2=0\n"
                                "BORDERLIGHT2=8\nTITLEBAR=1\nTEXTHIGHLT=12\nTEXT=0\n") +
                        (soak == Soak::ScreenSaver ? "SCREENSAVER=read line\nSCRTIMEOUT=0\n" : ""));

    SoakHost host(soak, rounds);
    machine::Machine machine(host, {folder.path(), folder.path()});
    machine.clock().SetVirtual({2026, 12, 22, 9, 5, 0}, 0);
    platform::Platform platform(machine);
    context::Shell shell(platform);
    int status = -1;
    try {
      shell::ShellMain(shell);
    } catch (const machine::PowerOff& off) {
      status = off.status;
    }
    if (status != 0 || static_cast<int>(host.stack_marks.size()) != rounds + 1) {
      state.SkipWithError("the soak did not complete its rounds");
      return;
    }
    const auto [low, high] = std::minmax_element(host.stack_marks.begin(), host.stack_marks.end());
    state.counters["rebuilds"] = rounds;
    state.counters["stack_spread_bytes"] = static_cast<double>(*high - *low);
    state.counters["rss_kB_at_10"] = static_cast<double>(host.rss_kB.at(10));
    state.counters["rss_kB_at_end"] = static_cast<double>(host.rss_kB.back());
    state.counters["rss_growth_kB"] = static_cast<double>(host.rss_kB.back() - host.rss_kB.at(10));
    state.counters["peak_rss_kB"] = static_cast<double>(StatusKilobytes("VmHWM"));
  }
}

void BM_ShutdownRounds(benchmark::State& state) {
  RunSoak(state, Soak::Shutdown);
}
BENCHMARK(BM_ShutdownRounds)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScreenSaverRebuilds(benchmark::State& state) {
  RunSoak(state, Soak::ScreenSaver);
}
BENCHMARK(BM_ScreenSaverRebuilds)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

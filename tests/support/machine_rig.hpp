// A fresh emulated PC for a test: a host with virtual time whose waits take scripted input in
// order, and a temporary folder that is both drive C: and the current folder. The machine's own
// tests need nothing more; test_rig.hpp adds the platform for the layers above.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "machine/machine.hpp"
#include "support/temp_folder.hpp"

namespace bevel::testing {

class TestHost : public machine::Host {
 public:
  using Input = std::function<void(machine::Machine&)>;

  std::uint64_t NowMicros() override { return now_us; }

  // An input wait takes the next scripted input; with none left, one frame of time passes.
  // After `idle_limit` waits with nothing to take, the machine is switched off (status 99), so a
  // shell loop under test always ends.
  void Wait(const machine::HostTurn& turn, machine::WaitReason reason,
            std::uint64_t deadline_us) override {
    ++waits;
    if (reason == machine::WaitReason::Retrace) {
      if (deadline_us > now_us) now_us = deadline_us;
      return;
    }
    if (reason == machine::WaitReason::Input && !inputs.empty()) {
      Input next = std::move(inputs.front());
      inputs.pop_front();
      next(MachineOf(turn));
      return;
    }
    if (++idle_waits > idle_limit) throw machine::PowerOff{99};
    now_us += machine::kFrameMicros;
  }

  void WaitForCommand(const machine::HostTurn& turn, const machine::CommandWake& wake,
                      std::uint64_t) override {
    command_sessions.push_back(wake.session());
    if (!inputs.empty()) {
      Input next = std::move(inputs.front());
      inputs.pop_front();
      next(MachineOf(turn));
      return;
    }
    pollfd p{wake.poll_fd(), POLLIN, 0};
    ::poll(&p, 1, 20);
  }

  bool InteractiveKeyboard() const override { return false; }

  void Notice(std::string_view text) override { notices.emplace_back(text); }

  std::optional<machine::DosScreenPlace> DosScreen() override { return dos_screen; }

  void WindowWished(const machine::WindowWish& wish) override { window_wishes.push_back(wish); }

  std::string SelectionText(machine::Selection which) override {
    return which == machine::Selection::Primary ? primary : clipboard;
  }
  void SetPrimarySelection(std::string_view text) override {
    primary = text;
    selections.emplace_back(text);
  }
  void CommandTitle(std::string_view title) override { titles.emplace_back(title); }
  void Bell() override { ++bells; }

  // Scripted inputs act on the machine as a test does, beyond what a host may; the machine is
  // the only input sink there is.
  static machine::Machine& MachineOf(const machine::HostTurn& turn) {
    return static_cast<machine::Machine&>(turn.input);
  }

  std::uint64_t now_us = 0;
  std::deque<Input> inputs;
  std::vector<std::string> notices;
  std::optional<machine::DosScreenPlace> dos_screen;  // none: DOSBox keeps its own window
  std::vector<pid_t> command_sessions;                // each command wait's session, in order
  std::vector<machine::WindowWish> window_wishes;     // in order
  std::string primary, clipboard;                     // what the host's selections hold
  std::vector<std::string> selections;                // each text selected on the screen
  std::vector<std::string> titles;                    // each title given, "" the plain one
  int bells = 0;
  int waits = 0;
  int idle_waits = 0;
  int idle_limit = 2000;
};

struct MachineRig {
  MachineRig()
      : machine(host, {folder.path(), folder.path(), BEVEL_COMMAND, machine::HostDisplay::None,
                       ProcessEnvironment, WindowSettingsFile()}) {
    machine.clock().SetVirtual({2026, 12, 22, 9, 5, 0}, 0);
  }

  void WriteFile(const std::string& name, const std::string& content) const {
    std::filesystem::create_directories((folder.path() / name).parent_path());
    std::ofstream(folder.path() / name, std::ios::binary) << content;
  }

  // Scripted input, taken one at a time by the shell's input waits.
  void Then(TestHost::Input input) { host.inputs.push_back(std::move(input)); }
  // Taken once the running command has ended: inputs offered while it runs would go to it.
  void AfterTheCommand(TestHost::Input then) {
    struct Step {
      TestHost* host;
      TestHost::Input then;
      void operator()(machine::Machine& m) const {
        if (m.CommandRunning()) {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          host->inputs.push_front(*this);
          return;
        }
        then(m);
      }
    };
    Then(Step{&host, std::move(then)});
  }
  void Move(int x, int y) {
    Then([x, y](machine::Machine& m) { m.PointerMoved(x, y); });
  }
  void Click(int x, int y, console::MouseButton button = console::MouseButton::Left) {
    Then([=](machine::Machine& m) {
      m.PointerMoved(x, y);
      m.ButtonChanged(button, true);
      m.ButtonChanged(button, false);
    });
  }
  void Key(std::uint8_t character, std::uint8_t scan = 0) {
    Then([=](machine::Machine& m) { m.KeyTyped({character, scan}); });
  }
  void Type(const std::string& text) {
    Then([text](machine::Machine& m) {
      for (unsigned char c : text) m.KeyTyped({c, 0});
    });
  }

  std::uint8_t Pixel(int x, int y) const { return machine.graphics().Pixel(x, y); }

  // The user's window settings, in a folder of their own beside drive C: (made when they are
  // first written).
  std::filesystem::path WindowSettingsFile() const {
    return user_folder.path() / "bevel" / "window.ini";
  }

  TempFolder folder;
  TempFolder user_folder;
  TestHost host;
  machine::Machine machine;
};

}  // namespace bevel::testing

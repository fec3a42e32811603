// What the fuzzers that go through the emulated PC share: one folder for the whole run (drive C:
// and the current folder), one machine whose host never waits, and a fresh platform and shell
// for each input, so that nothing an input opened or set is left to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "context/shell_context.hpp"
#include "platform/failure.hpp"
#include "support/test_rig.hpp"

namespace bevel::fuzzing {

inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// A failure may only be one of the standard ones an input can cause.
inline void CheckWords(const platform::Failure& failure,
                       std::initializer_list<std::string_view> allowed) {
  for (const std::string_view words : allowed)
    if (failure.words() == words) return;
  __builtin_trap();
}

class FuzzRig {
 public:
  static FuzzRig& Get() {
    static FuzzRig rig;
    return rig;
  }

  const std::filesystem::path& folder() const { return folder_.path(); }
  machine::Machine& machine() { return machine_; }

  void Write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(folder_.path() / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Check(out.good());
  }

  // A fresh platform (reading files `piece_bytes` at a time) and shell on the graphics screen,
  // cleared.
  struct Session {
    Session(machine::Machine& machine, std::size_t piece_bytes)
        : platform(machine, nullptr, piece_bytes), shell(platform) {
      machine.SetVideoMode(console::VideoMode::Graphics);
      platform.SelectGraphicsScreen();
    }
    platform::Platform platform;
    context::Shell shell;
  };
  std::unique_ptr<Session> NewSession(
      std::size_t piece_bytes = platform::Platform::kFilePieceBytes) {
    host_.idle_waits = 0;
    return std::make_unique<Session>(machine_, piece_bytes);
  }

 private:
  FuzzRig() : machine_(host_, {folder_.path(), folder_.path()}) {
    machine_.clock().SetVirtual({2026, 12, 22, 9, 5, 0}, 0);
  }

  testing::TempFolder folder_;
  testing::TestHost host_;
  machine::Machine machine_;
};

}  // namespace bevel::fuzzing

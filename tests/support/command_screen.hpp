// Commands run through a test's machine, and what its screens show, as its host sees them: the
// text rows of the screen shown, and scripted input that waits until the screen shows what the
// command was meant to print.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "machine/display_view.hpp"
#include "machine/machine.hpp"
#include "support/machine_rig.hpp"

namespace bevel::testing {

using console::kGraphicsTextColumns;
using console::kGraphicsTextRows;
using console::kTextColumns;
using console::kTextRows;
using machine::DisplayedScreen;
using machine::DisplayView;
using machine::Machine;

inline std::string Trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

inline char Ascii(char32_t c) {
  return c == 0 ? ' ' : (c < 0x80 ? static_cast<char>(c) : '?');
}

inline std::string GraphicsRow(const DisplayView& m, int row) {
  std::string s;
  for (int c = 0; c < kGraphicsTextColumns; ++c) s += Ascii(m.graphics().CellCharacter(row, c));
  return Trimmed(s);
}

inline std::string TextRow(const DisplayView& m, int row) {
  std::string s;
  for (int c = 0; c < kTextColumns; ++c) s += Ascii(m.text().Cell(row, c).character);
  return Trimmed(s);
}

// The text rows the machine shows now, seen as its host sees them.
inline std::vector<std::string> ShownRows(const DisplayView& m) {
  std::vector<std::string> rows;
  const bool text = m.displayed_screen() == DisplayedScreen::Text;
  for (int r = 0; r < (text ? kTextRows : kGraphicsTextRows); ++r)
    rows.push_back(text ? TextRow(m, r) : GraphicsRow(m, r));
  return rows;
}

inline bool Shows(const DisplayView& m, const std::string& needle) {
  for (const std::string& row : ShownRows(m))
    if (row.find(needle) != std::string::npos) return true;
  return false;
}

// A scripted input that waits (in the command's own waits) until the screen shows what the
// command was meant to print, then acts.
inline void When(MachineRig& rig, std::function<bool(Machine&)> ready,
                 std::function<void(Machine&)> then) {
  struct Waiter {
    TestHost* host;
    std::function<bool(Machine&)> ready;
    std::function<void(Machine&)> then;
    int tries = 0;
  };
  auto waiter = std::make_shared<Waiter>(Waiter{&rig.host, std::move(ready), std::move(then)});
  struct Step {
    std::shared_ptr<Waiter> w;
    void operator()(Machine& m) const {
      if (!w->ready(m)) {
        if (++w->tries < 2000) {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          w->host->inputs.push_front(*this);
          return;
        }
        ADD_FAILURE() << "the screen never showed what the command printed";
      }
      w->then(m);
    }
  };
  rig.Then(Step{waiter});
}

inline void WhenShown(MachineRig& rig, const std::string& needle,
                      std::function<void(Machine&)> then) {
  When(
      rig, [needle](Machine& m) { return Shows(m, needle); }, std::move(then));
}

class CommandInterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"COMSPEC", "SHELL", "PS1"})
      if (const char* v = std::getenv(name)) saved_[name] = v;
    ::setenv("COMSPEC", "/bin/sh", 1);
  }
  void TearDown() override {
    for (const char* name : {"COMSPEC", "SHELL", "PS1"}) {
      if (saved_.count(name))
        ::setenv(name, saved_[name].c_str(), 1);
      else
        ::unsetenv(name);
    }
  }
  Machine& machine() { return rig.machine; }
  std::string InFolder(const std::string& name) const {
    return (rig.folder.path() / name).string();
  }

  MachineRig rig;
  std::map<std::string, std::string> saved_;
};

}  // namespace bevel::testing

// Runs of the real bevel binary, headless, on a small test desktop of its own in a fresh folder
// (drive C: and the current folder): exit status, standard error and the snapshots it leaves.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "dos/program_lookup.hpp"
#include "frontend/snapshot.hpp"
#include "support/test_desktop.hpp"
#include "support/test_rig.hpp"

namespace bevel::testing {

// A word for sh, quoted as Bevel's own command interpreter quotes one.
using dos::ShellQuote;

// True when the snapshot's palette entry `index` is that standard colour.
inline bool ShowsStandardColour(const frontend::PngIndices& png, int index) {
  const console::Rgb6 standard = console::kStandardColours[static_cast<std::size_t>(index)];
  const frontend::Rgb8 shown = png.palette.at(static_cast<std::size_t>(index));
  return shown.red == console::Expand6To8(standard.red) &&
         shown.green == console::Expand6To8(standard.green) &&
         shown.blue == console::Expand6To8(standard.blue);
}

class Scenario {
 public:
  struct Result {
    int status = -1;
    std::string err;
  };

  // A complete test desktop (WriteTestDesktop); `extra_settings` lines are appended to OS.INI.
  explicit Scenario(const std::string& extra_settings = "") {
    WriteTestDesktop(folder_.path(), TestDesktopSettings() + extra_settings);
    std::filesystem::create_directory(folder_.path() / "home");
  }

  const std::filesystem::path& path() const { return folder_.path(); }

  void Write(const std::string& name, const std::string& content) const {
    std::filesystem::create_directories((folder_.path() / name).parent_path());
    std::ofstream(folder_.path() / name, std::ios::binary) << content;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(folder_.path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  bool Exists(const std::string& name) const {
    return std::filesystem::exists(folder_.path() / name);
  }

  // A command interpreter for the shell that appends each command line it is given to
  // "commands.log" (one a line) and then runs it with /bin/sh. An empty line is logged as
  // "<prompt>" and gives sh's interactive prompt.
  void RecordCommands() {
    Write("record.sh",
          "#!/bin/sh\n"
          "if [ \"$1\" = \"-c\" ]; then\n"
          "  printf '%s\\n' \"$2\" >> " +
              ShellQuote((folder_.path() / "commands.log").string()) +
              "\n"
              "  exec /bin/sh -c \"$2\"\n"
              "fi\n"
              "printf '<prompt>\\n' >> " +
              ShellQuote((folder_.path() / "commands.log").string()) +
              "\n"
              "exec /bin/sh\n");
    std::filesystem::permissions(folder_.path() / "record.sh", std::filesystem::perms::owner_all);
    comspec_ = (folder_.path() / "record.sh").string();
  }
  // A command that bevel runs under, as `nohup`; it gets bevel's command line after its own.
  void RunUnder(const std::string& wrapper) { wrapper_ = wrapper; }
  // An environment variable for the runs, NAME=VALUE.
  void Env(const std::string& name, const std::string& value) {
    env_ += " " + name + "=" + ShellQuote(value);
  }

  std::vector<std::string> Commands() const {
    std::vector<std::string> lines;
    std::ifstream in(folder_.path() / "commands.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Runs bevel headless with `script` (the lines of a script file) and the fixed test clock.
  // Snapshots named in the script land in this folder. `--snapshot end.png` is always written.
  // HOME is the folder "home" in it, so programs that write there (DOSBox) leave the real one be.
  Result Run(const std::string& script, const std::string& clock = "09:05:00 12-22-2026",
             const std::string& more_args = "") const {
    Write("script.txt", script);
    std::string command = "cd " + ShellQuote(folder_.path().string()) + " && ";
    if (!comspec_.empty()) command += "COMSPEC=" + ShellQuote(comspec_) + " ";
    command += "timeout 120 " + wrapper_ +
               " env HOME=" + ShellQuote((folder_.path() / "home").string()) + env_ + " " +
               ShellQuote(BEVEL_BINARY) +
               " --headless --script script.txt --snapshot end.png --clock " + ShellQuote(clock) +
               " " + more_args + " </dev/null 2>stderr.out >stdout.out";
    const int raw = std::system(command.c_str());
    Result result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.err = Read("stderr.out");
    return result;
  }

  // A snapshot the run wrote; fails the calling test when it is missing.
  frontend::PngIndices Snapshot(const std::string& name = "end.png") const {
    auto png = frontend::ReadPngIndices(folder_.path() / name);
    if (!png) throw std::runtime_error("no snapshot " + name);
    return *png;
  }

 private:
  TempFolder folder_;
  std::string comspec_;
  std::string env_;
  std::string wrapper_;
};

}  // namespace bevel::testing

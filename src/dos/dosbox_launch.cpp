#include "dos/dosbox_launch.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <system_error>

#include "dos/dosbox_names.hpp"

namespace bevel::dos {

namespace fs = std::filesystem;

namespace {

bool IsDosCharacter(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

}  // namespace

// The first dot splits the name; a second one falls into the extension, where it is no DOS
// character, so "A.B.C" is refused. "KEEN." passes with an empty extension, ".BAT" fails on its
// empty base.
bool IsDosName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  for (char c : base)
    if (!IsDosCharacter(c)) return false;
  for (char c : extension)
    if (!IsDosCharacter(c)) return false;
  return true;
}

DosLocation LocateOnDriveC(const fs::path& drive_c, const fs::path& file) {
  DosLocation where;
  std::error_code ec;
  const fs::path root = fs::canonical(drive_c, ec);
  if (ec) return where;
  if (root.string().find('"') != std::string::npos) {
    where.place = DosPlace::BadDriveC;
    return where;
  }
  const fs::path real = fs::canonical(file, ec);
  if (ec) return where;
  const fs::path relative = real.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return where;

  // Each folder and the file by the name DOSBox knows it by: as the host spells it where that is
  // DOSBox's name in any case, else DOSBox's short name for it.
  std::vector<std::string> parts;
  fs::path host_folder = root;
  for (const fs::path& part : relative) {
    const std::optional<std::string> dosbox = DosBoxNameIn(host_folder, part.string());
    if (!dosbox || !IsDosName(*dosbox)) {
      where.place = DosPlace::LongName;
      where.problem = part.string();
      return where;
    }
    parts.push_back(*dosbox == DosUpper(part.string()) ? part.string() : *dosbox);
    host_folder /= part;
  }
  where.place = DosPlace::OnDriveC;
  where.name = parts.back();
  std::string folder(1, '\\');
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (i > 0) folder.push_back('\\');
    folder.append(parts[i]);
  }
  where.folder = std::move(folder);
  return where;
}

int DosBoxScaleFor(int area_width, int area_height) {
  return std::clamp(std::min(area_width / 320, area_height / 240), 1, 3);
}

DosBoxSize DosBoxSizeFor(int area_width, int area_height) {
  const int width = std::max(320, std::min(area_width, area_height * 4 / 3) / 4 * 4);
  return {width, width * 3 / 4};
}

std::string DosBoxConfiguration(const fs::path& drive_c, const DosLocation& location, DosRun run,
                                std::string_view arguments, const fs::path& quiet_messages,
                                const DosBoxScreen& screen, const fs::path& own_drive) {
  std::error_code ec;
  fs::path root = fs::canonical(drive_c, ec);
  if (ec) root = drive_c;
  std::string conf =
      "# Written by Bevel for one run; the user's own configuration is read first.\n";
  conf += "[dosbox]\nlanguage=" + quiet_messages.string() + "\n";
  if (screen.inside_bevel) {
    // A plain window, which Bevel's window takes in. Where OpenGL can be had the picture is
    // scaled to the largest 4:3 size that fits the area, with square pixels kept sharp; where it
    // cannot (or only in software), DOSBox draws into a surface the scaler's size, and all modes
    // show at 4:3 as a monitor shows them.
    const DosBoxSize fit = DosBoxSizeFor(screen.area_width, screen.area_height);
    // The pointer is the program's as it is Bevel's, without a click to capture it first (a
    // middle click or Ctrl+F10 still captures it, for a game that wants it held).
    conf += "[sdl]\nfullscreen=false\n";
    conf += screen.opengl ? "output=openglnb\nwindowresolution=" + std::to_string(fit.width) + "x" +
                                std::to_string(fit.height) + "\n"
                          : std::string("output=surface\n");
    conf += "autolock=false\n";
    conf += "[render]\nscaler=normal" +
            std::to_string(DosBoxScaleFor(screen.area_width, screen.area_height)) + "x\n" +
            "aspect=true\n";
  }
  // These lines come after the user's own [autoexec]; echo goes off before anything of ours is
  // shown, and a C: the user mounted gives way to ours (from Z:, since the current drive cannot
  // go). A batch file is CALLed so that the "exit" after it still runs.
  conf += "[autoexec]\n@echo off\nz:\nmount -u c > nul\n";
  conf += "mount c \"" + root.string() + "\" > nul\n";
  // The helper runs right after the program, so that the errorlevel it reads is the program's.
  // The prompt's EXIT ends DOSBox with nothing to keep; a prompt given a command (/C DIR) ends
  // as a program does, and what the command showed stays.
  const std::string drive(kOwnDrive);
  const bool ends_by_exit =
      run == DosRun::Prompt && arguments.find_first_not_of(" \t") == std::string_view::npos;
  const bool keep =
      !ends_by_exit && !own_drive.empty() && own_drive.string().find('"') == std::string::npos;
  if (keep) {
    conf += "mount -u " + drive + " > nul\n";
    conf += "mount " + drive + " \"" + own_drive.string() + "\" > nul\n";
  }
  conf += "c:\ncd " + location.folder + "\n";
  switch (run) {
    case DosRun::Program:
      conf += location.name + std::string(arguments) + "\n";
      break;
    case DosRun::Batch:
      conf += "call " + location.name + std::string(arguments) + "\n";
      break;
    case DosRun::Prompt:
      // A shell of its own, which shows its prompt whatever echo is here, and no banner.
      conf += "z:\\command.com" + std::string(arguments) + "\n";
      break;
  }
  if (keep) {
    conf += drive + ":\\" + std::string(kLastScreenProgramName) + " " + drive + ":\\" +
            std::string(kLastScreenFile) + "\n";
  }
  conf += "exit\n";
  return conf;
}

std::vector<std::string> DosBoxArguments(const fs::path& configuration) {
  return {"-userconf", "-conf", configuration.string()};
}

}  // namespace bevel::dos

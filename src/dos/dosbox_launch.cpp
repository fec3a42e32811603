/*
 * Works out where a host file lies below drive C:'s folder, in DOS terms, and builds the DOSBox
 * options that run it there. LocateOnDriveC comes first and its place decides: folder and name are
 * filled in only for OnDriveC, and DosBoxArguments uses them without looking at place.
 */
#include "dos/dosbox_launch.hpp"

#include <cctype>
#include <system_error>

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
  // DosBoxArguments puts this path between double quotes in its mount line.
  if (root.string().find('"') != std::string::npos) {
    where.place = DosPlace::BadDriveC;
    return where;
  }
  const fs::path real = fs::canonical(file, ec);
  if (ec) return where;
  // Both paths are canonical, so a leading ".." means outside: with root /c, /tmp/X.COM gives
  // ../tmp/X.COM.
  const fs::path relative = real.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return where;

  std::vector<std::string> parts;
  for (const fs::path& part : relative) parts.push_back(part.string());
  for (const std::string& part : parts) {
    if (!IsDosName(part)) {
      where.place = DosPlace::LongName;
      where.problem = part;
      return where;
    }
  }
  where.place = DosPlace::OnDriveC;
  where.name = parts.back();
  std::string folder(1, '\\');
  // The last part is the file, so it stays out: GAMES, KEEN, KEEN.EXE give "\GAMES\KEEN", and a
  // file in the root leaves "\".
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (i > 0) folder.push_back('\\');
    folder.append(parts[i]);
  }
  where.folder = std::move(folder);
  return where;
}

std::vector<std::string> DosBoxArguments(const fs::path& drive_c, const DosLocation& location,
                                         DosRun run, std::string_view arguments) {
  std::error_code ec;
  fs::path root = fs::canonical(drive_c, ec);
  if (ec) root = drive_c;
  // Each -c is one line of DOSBox's start-up, after the user's own [autoexec]; a C: that it
  // mounted gives way to ours. A batch file is CALLed so that the "exit" after it still runs.
  return {
      "-c", "z:",
      "-c", "mount -u c",
      "-c", "mount c \"" + root.string() + "\"",
      "-c", "c:",
      "-c", "cd " + location.folder,
      "-c", (run == DosRun::Batch ? "call " : "") + location.name + std::string(arguments),
      "-c", "exit",
  };
}

}  // namespace bevel::dos

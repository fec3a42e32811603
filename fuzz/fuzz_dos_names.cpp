// DOS name resolution on arbitrary names over a small tree of folders and files, long names and
// DOSBox's short names among them. A name found is a file (or, as NotAFile, a folder) inside
// drive C:, never above it; a name not found has no path; since no two entries of the tree
// differ only in case, a name resolves the same in any case, as DOS matches names; and a file
// found is handed to DOSBox by a name that finds that file again. The input, cut at its line
// ends, is also a folder's listing for DOSBox's names: one a listed name, none with a blank or
// a small letter, and none longer than 8 + 3.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_drives.hpp"
#include "dos/dosbox_launch.hpp"
#include "dos/dosbox_names.hpp"
#include "support/test_rig.hpp"

namespace {

namespace fs = std::filesystem;
using bevel::dos::DosError;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

struct Tree {
  Tree() {
    const fs::path c = folder.path() / "C";
    for (const char* dir : {"C/Pics", "C/Work/Deep", "C/dot.d", "C/Long Games", "C/Long Games 2",
                            "C/Work/Program Files", "Outside"})
      fs::create_directories(folder.path() / dir);
    for (const char* file : {"C/Desk.ini", "C/OS.INI", "C/Pics/run.ico", "C/Work/Notes.TXT",
                             "C/Work/Deep/a.b.c", "C/dot.d/x", "C/Long Games/DIGGER.COM",
                             "C/Long Games/Digger Deluxe.com", "C/Long Games 2/DIGGER.COM",
                             "C/LongGames.text", "C/Work/Program Files/a+b.exe", "Outside/secret"})
      std::ofstream(folder.path() / file) << "x";
    root = fs::canonical(c);
  }
  bevel::testing::TempFolder folder;
  fs::path root;
};

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

bool Inside(const fs::path& path, const fs::path& root) {
  std::error_code ec;
  const fs::path real = fs::canonical(path, ec);
  if (ec) return false;
  const auto [end, _] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  return end == root.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Tree tree;
  // The current folder is inside C:, one level down, as after a change of directory.
  static const bevel::dos::DosDrives drives(tree.root, tree.root / "Work");
  const std::string_view name(reinterpret_cast<const char*>(data), size);

  const bevel::dos::ResolvedName resolved = drives.ResolveFile(name);
  std::error_code ec;
  switch (resolved.error) {
    case DosError::None:
      Check(fs::is_regular_file(resolved.path, ec) && Inside(resolved.path, tree.root));
      break;
    case DosError::NotAFile:
      Check(fs::is_directory(resolved.path, ec) && Inside(resolved.path, tree.root));
      break;
    case DosError::FileNotFound:
    case DosError::PathNotFound:
      Check(resolved.path.empty());
      break;
    case DosError::OutsideDrive:
      Check(false);  // the shell's own names stop at the root; they never leave the drive
      break;
  }
  const bevel::dos::ResolvedName upper = drives.ResolveFile(Upper(name));
  Check(upper.error == resolved.error);
  Check(fs::equivalent(upper.path, resolved.path, ec) || upper.path == resolved.path);

  if (resolved.error == DosError::None) {
    const bevel::dos::DosLocation where = bevel::dos::LocateOnDriveC(tree.root, resolved.path);
    Check(where.place == bevel::dos::DosPlace::OnDriveC ||
          where.place == bevel::dos::DosPlace::LongName);
    if (where.place == bevel::dos::DosPlace::OnDriveC) {
      const std::string dos_path =
          "C:" + where.folder + (where.folder == "\\" ? "" : "\\") + where.name;
      const bevel::dos::ResolvedName again = drives.ResolveFile(dos_path);
      Check(again.error == DosError::None && fs::equivalent(again.path, resolved.path, ec));
    }
  }

  std::vector<std::string> listing;
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find('\n', start), name.size());
    listing.emplace_back(name.substr(start, end - start));
    start = end + 1;
  }
  const std::vector<std::string> names = bevel::dos::DosBoxNames(listing);
  Check(names.size() == listing.size());
  for (const std::string& dosbox : names)
    Check(dosbox.size() <= 12 && dosbox.find(' ') == std::string::npos &&
          dosbox.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos);
  // The first of a folder's names that DOS can hold as it is keeps it, in capitals (DOS has no
  // name that ends in its dot).
  if (!listing.empty() && bevel::dos::IsDosName(listing[0])) {
    std::string kept = bevel::dos::DosUpper(listing[0]);
    if (kept.back() == '.') kept.pop_back();
    Check(names[0] == kept);
  }
  return 0;
}

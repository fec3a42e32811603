// DOS name resolution on arbitrary names over a small tree of folders and files. A name found
// is a file (or, as NotAFile, a folder) inside drive C:, never above it; a name not found has no
// path; and since no two entries of the tree differ only in case, a name resolves the same in
// any case, as DOS matches names.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "dos/dos_drives.hpp"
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
    for (const char* dir : {"C/Pics", "C/Work/Deep", "C/dot.d", "Outside"})
      fs::create_directories(folder.path() / dir);
    for (const char* file : {"C/Desk.ini", "C/OS.INI", "C/Pics/run.ico", "C/Work/Notes.TXT",
                             "C/Work/Deep/a.b.c", "C/dot.d/x", "Outside/secret"})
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
  return 0;
}

// DOS file names on the host: drive C: is a host folder, a bare name is looked for in the current
// folder, backslashes separate folders and names match whatever their case, as DOS matches them.
#pragma once

#include <filesystem>
#include <string_view>

namespace bevel::machine {

// NotAFile: the name finds a folder (its path is given).
enum class DosError { None, FileNotFound, PathNotFound, NotAFile };

struct ResolvedName {
  std::filesystem::path path;
  DosError error = DosError::None;
};

class DosDrives {
 public:
  DosDrives(std::filesystem::path drive_c, std::filesystem::path current_folder);

  // The host path of an existing file, or why there is none. ".." never climbs above the root of
  // drive C:, as on DOS.
  ResolvedName ResolveFile(std::string_view dos_name) const;

  const std::filesystem::path& drive_c() const { return drive_c_; }
  const std::filesystem::path& current_folder() const { return current_; }

 private:
  std::filesystem::path drive_c_;
  std::filesystem::path current_;
};

}  // namespace bevel::machine

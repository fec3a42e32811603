// DOS file names on the host: drive C: is a host folder, a bare name is looked for in the current
// folder, backslashes separate folders and names match whatever their case, as DOS matches them.
// A host name that is no DOS name is found by its own spelling ("Long Games", as a quoted name
// gives it) and by the short name DOSBox gives it ("LONGGA~1").
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bevel::dos {

// NotAFile: the name finds a folder (its path is given). OutsideDrive: the name leads out of the
// drives (only when asked to refuse that).
enum class DosError { None, FileNotFound, PathNotFound, NotAFile, OutsideDrive };

// What ".." above the root of a drive does: stays at the root, or leads out of the drive.
enum class AboveRoot { StayAtRoot, LeavesDrive };

struct ResolvedName {
  std::filesystem::path path;
  DosError error = DosError::None;
};

// The entries of folders, read once while a caller looks up several names in them (a program
// tried with each extension); nothing is kept beyond the caller's while.
class FolderListings {
 public:
  // In the order the host lists them.
  const std::vector<std::string>& Of(const std::filesystem::path& folder);
  // The DOSBox name of each entry of Of(folder) (see DosBoxNames).
  const std::vector<std::string>& DosBoxNamesOf(const std::filesystem::path& folder);

 private:
  std::map<std::filesystem::path, std::vector<std::string>> listings_;
  std::map<std::filesystem::path, std::vector<std::string>> dosbox_names_;
};

class DosDrives {
 public:
  DosDrives(std::filesystem::path drive_c, std::filesystem::path current_folder);

  // The host path of an existing file, or why there is none. From a current folder on drive C:,
  // ".." climbs towards C:'s root; it never climbs above the root of drive C:, nor above a current
  // folder elsewhere. With LeavesDrive, ".." above the root, or a symbolic link to a file that is
  // neither on drive C: nor in the current folder, gives OutsideDrive instead.
  // With `listings`, folders searched for a name in another case are read from there.
  ResolvedName ResolveFile(std::string_view dos_name, AboveRoot above_root = AboveRoot::StayAtRoot,
                           FolderListings* listings = nullptr) const;

  // The host path a name stands for as it is spelled, whether or not it exists: what a message
  // names as the place looked at.
  std::filesystem::path HostPathFor(std::string_view dos_name) const;

  const std::filesystem::path& drive_c() const { return drive_c_; }
  const std::filesystem::path& current_folder() const { return current_; }
  // Any folder, on drive C: or not, as DOS let the current folder be anywhere.
  void SetCurrentFolder(std::filesystem::path folder) { current_ = std::move(folder); }

 private:
  // C:'s root and each folder below it down to the current folder; only the current folder when
  // it is not on drive C:.
  std::vector<std::filesystem::path> FoldersDownToCurrent() const;

  std::filesystem::path drive_c_;
  std::filesystem::path current_;
};

}  // namespace bevel::dos

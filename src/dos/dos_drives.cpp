#include "dos/dos_drives.hpp"

#include "dos/dosbox_names.hpp"

#include <string>
#include <system_error>
#include <vector>

namespace bevel::dos {

namespace fs = std::filesystem;

namespace {

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The entry of `folder` named `name` in any case; the exact spelling wins, then the first in
// sorted order, so the choice is the same on every run; failing those, the one entry whose DOSBox
// name it is. `is_folder` tells what it is.
bool FindEntry(const fs::path& folder, const std::string& name, fs::path& found, bool& is_folder,
               FolderListings* listings) {
  std::error_code ec;
  // One status call answers both questions for the usual, exactly spelt name.
  if (const fs::file_status status = fs::status(folder / name, ec); fs::exists(status)) {
    found = folder / name;
    is_folder = fs::is_directory(status);
    return true;
  }
  FolderListings own;
  FolderListings& listed = listings != nullptr ? *listings : own;
  const std::vector<std::string>& entries = listed.Of(folder);
  std::string best;
  for (const std::string& entry : entries)
    if (SameIgnoringCase(entry, name) && (best.empty() || entry < best)) best = entry;
  if (best.empty()) {
    // Two entries of one DOSBox name (DOSBox can give one twice) leave it naming neither.
    const std::vector<std::string>& dosbox_names = listed.DosBoxNamesOf(folder);
    const std::string wanted = DosUpper(name);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (dosbox_names[i] != wanted) continue;
      if (!best.empty()) return false;
      best = entries[i];
    }
  }
  if (best.empty()) return false;
  found = folder / best;
  is_folder = fs::is_directory(found, ec);
  return true;
}

// Whether `file`, its links followed, lies inside `folder`, its links followed too.
bool Within(const fs::path& file, const fs::path& folder) {
  std::error_code ec;
  const fs::path real_file = fs::canonical(file, ec);
  if (ec) return false;
  const fs::path real_folder = fs::canonical(folder, ec);
  if (ec) return false;
  auto f = real_file.begin();
  for (auto d = real_folder.begin(); d != real_folder.end(); ++d, ++f) {
    if (d->empty()) continue;  // the empty last part of a path that ends in a separator
    if (f == real_file.end() || *f != *d) return false;
  }
  return true;
}

}  // namespace

DosDrives::DosDrives(fs::path drive_c, fs::path current_folder)
    : drive_c_(std::move(drive_c)), current_(std::move(current_folder)) {}

const std::vector<std::string>& FolderListings::Of(const fs::path& folder) {
  const auto [at, added] = listings_.try_emplace(folder);
  if (added) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      at->second.push_back(it->path().filename().string());
  }
  return at->second;
}

const std::vector<std::string>& FolderListings::DosBoxNamesOf(const fs::path& folder) {
  const auto [at, added] = dosbox_names_.try_emplace(folder);
  if (added) at->second = DosBoxNames(Of(folder));
  return at->second;
}

ResolvedName DosDrives::ResolveFile(std::string_view dos_name, AboveRoot above_root,
                                    FolderListings* listings) const {
  // No DOS name holds character 0, and the host would end the name there.
  if (dos_name.find('\0') != std::string_view::npos) return {{}, DosError::FileNotFound};
  std::string_view rest = dos_name;
  fs::path root = current_;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (Lower(rest[0]) != 'c') return {{}, DosError::PathNotFound};
    rest.remove_prefix(2);
    root = drive_c_;
  }
  if (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) {
    root = drive_c_;
  }

  std::vector<std::string> parts;
  std::string part;
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (part.empty()) return {{}, DosError::FileNotFound};  // a name that ends in a separator
  parts.push_back(part);

  // Folders first: each must exist, or the path is not found.
  std::vector<fs::path> stack{root};
  // A name that starts in the current folder climbs from there towards C:'s root, as on DOS,
  // when the current folder lies on drive C:. The folders above it are found only when needed.
  bool above_current_known = root != current_;
  // False when ".." would lead above the root.
  const auto climb = [&] {
    if (stack.size() == 1 && !above_current_known) {
      stack = FoldersDownToCurrent();
      above_current_known = true;
    }
    if (stack.size() > 1) {
      stack.pop_back();
      return true;
    }
    return above_root == AboveRoot::StayAtRoot;
  };
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string& name = parts[i];
    if (name == ".") continue;
    if (name == "..") {
      if (!climb()) return {{}, DosError::OutsideDrive};
      continue;
    }
    fs::path next;
    bool is_folder = false;
    if (!FindEntry(stack.back(), name, next, is_folder, listings) || !is_folder)
      return {{}, DosError::PathNotFound};
    stack.push_back(next);
  }
  // "." and ".." name folders, and never one above the root.
  if (parts.back() == "." || parts.back() == "..") {
    if (parts.back() == ".." && !climb()) return {{}, DosError::OutsideDrive};
    return {stack.back(), DosError::NotAFile};
  }
  fs::path file;
  bool is_folder = false;
  if (!FindEntry(stack.back(), parts.back(), file, is_folder, listings))
    return {{}, DosError::FileNotFound};
  if (above_root == AboveRoot::LeavesDrive && !Within(file, drive_c_) && !Within(file, current_))
    return {{}, DosError::OutsideDrive};
  if (is_folder) return {file, DosError::NotAFile};
  return {file, DosError::None};
}

std::vector<fs::path> DosDrives::FoldersDownToCurrent() const {
  std::error_code ec;
  const fs::path real_c = fs::canonical(drive_c_, ec);
  if (ec) return {current_};
  const fs::path real_current = fs::canonical(current_, ec);
  if (ec) return {current_};
  const fs::path below = real_current.lexically_relative(real_c);
  if (below.empty() || *below.begin() == "..") return {current_};  // not on drive C:
  std::vector<fs::path> folders{drive_c_};
  for (const fs::path& part : below)
    if (part != ".") folders.push_back(folders.back() / part);
  return folders;
}

fs::path DosDrives::HostPathFor(std::string_view dos_name) const {
  fs::path path = current_;
  if (dos_name.size() >= 2 && dos_name[1] == ':') {
    dos_name.remove_prefix(2);
    path = drive_c_;
  }
  if (!dos_name.empty() && (dos_name.front() == '\\' || dos_name.front() == '/')) path = drive_c_;
  std::string part;
  for (const char c : dos_name) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) path /= part;
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) path /= part;
  return path.lexically_normal();
}

}  // namespace bevel::dos

#include "machine/dos_drives.hpp"

#include <string>
#include <system_error>
#include <vector>

namespace bevel::machine {

namespace fs = std::filesystem;

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The entry of `folder` named `name` in any case; the exact spelling wins, then the first in
// sorted order, so the choice is the same on every run.
bool FindEntry(const fs::path& folder, const std::string& name, fs::path& found) {
  std::error_code ec;
  if (fs::exists(folder / name, ec)) {
    found = folder / name;
    return true;
  }
  std::string best;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (SameIgnoringCase(entry, name) && (best.empty() || entry < best)) best = entry;
  }
  if (best.empty()) return false;
  found = folder / best;
  return true;
}

}  // namespace

DosDrives::DosDrives(fs::path drive_c, fs::path current_folder)
    : drive_c_(std::move(drive_c)), current_(std::move(current_folder)) {}

ResolvedName DosDrives::ResolveFile(std::string_view dos_name) const {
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
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string& name = parts[i];
    if (name == ".") continue;
    if (name == "..") {
      if (stack.size() > 1) stack.pop_back();
      continue;
    }
    fs::path next;
    std::error_code ec;
    if (!FindEntry(stack.back(), name, next) || !fs::is_directory(next, ec))
      return {{}, DosError::PathNotFound};
    stack.push_back(next);
  }
  // "." and ".." name folders, and never one above the root.
  if (parts.back() == "." || parts.back() == "..") {
    if (parts.back() == ".." && stack.size() > 1) stack.pop_back();
    return {stack.back(), DosError::NotAFile};
  }
  fs::path file;
  std::error_code ec;
  if (!FindEntry(stack.back(), parts.back(), file)) return {{}, DosError::FileNotFound};
  if (fs::is_directory(file, ec)) return {file, DosError::NotAFile};
  return {file, DosError::None};
}

}  // namespace bevel::machine

/*
 * Decides which folder the shell reads its desktop from, and makes the user's own one when it is
 * needed and missing. ChooseDesktopFolder leads: it stops at the first source that answers, and
 * calls FindDataFolder and CopyDesktopFolder only when no user folder exists yet. Nothing is kept
 * between calls; the results depend on the arguments, the environment and the file system. A
 * choice or copy that fails comes back as a Problem worded for the user.
 */
#include "frontend/desktop_folder.hpp"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "machine/drives.hpp"

#ifndef BEVEL_DATA_FROM_BIN
// Taken from the executable's folder. An absolute value would replace that folder in the join.
#define BEVEL_DATA_FROM_BIN "../share"
#endif

namespace bevel::frontend {

namespace fs = std::filesystem;

namespace {

// A host path whole in single quotes, for a message: not cut short or escaped as outside text
// is (platform::Quoted), since the user needs it exactly.
std::string QuotedPath(const fs::path& path) {
  return "'" + path.string() + "'";
}

std::string Joined(const std::vector<fs::path>& paths) {
  std::string text;
  for (const fs::path& path : paths) text += (text.empty() ? "" : ", ") + path.string();
  return text;
}

// Whatever modes the installed files have, the user's copy is theirs to edit.
void MakeWritable(const fs::path& folder, std::error_code& ec) {
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
  // A subfolder gets its read right in the loop body, before the increment descends into it.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Setting permissions follows links, so a link's target would be changed, perhaps outside this
    // folder.
    if (it->is_symlink(ec)) continue;
    fs::permissions(it->path(), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::add, ec);
    // The loop's increment would overwrite the error before the condition could see it.
    if (ec) return;
  }
}

// What is wrong with a variable that gives no folder to find the user's desktop in.
std::string WhyUnused(const GetEnvironment& env, std::string_view name) {
  const auto value = env(name);
  if (!value) return std::string(name) + " is not set";
  if (value->empty()) return std::string(name) + " is empty";
  // Assumed, not tested: ask only about a variable already found unusable, or an absolute path is
  // called relative here.
  return std::string(name) + " is the relative path " + QuotedPath(*value);
}

Problem NoUserDesktopFolder(const fs::path& current_folder, const GetEnvironment& env) {
  const std::string start = "no OS.INI in " + QuotedPath(current_folder) + ", and ";
  const std::string end = "; start bevel with --desktop DIR";
  if (!env("HOME") && !env("XDG_CONFIG_HOME"))
    return {start + "neither HOME nor XDG_CONFIG_HOME is set to find your desktop folder" + end};
  // With HOME set to "home" and XDG_CONFIG_HOME unset, the detail begins: HOME is the relative
  // path 'home' and XDG_CONFIG_HOME is not set.
  return {start + "your desktop folder cannot be found",
          {},
          WhyUnused(env, "HOME") + " and " + WhyUnused(env, "XDG_CONFIG_HOME") +
              " (one of them must be an absolute path)" + end};
}

}  // namespace

fs::path ExecutableFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path();
}

std::vector<fs::path> DataFolderCandidates(const fs::path& executable_folder) {
  // Joined to an empty path, the candidates would be relative and so be looked for from the
  // current folder.
  if (executable_folder.empty()) return {};
  // With the default setting, /usr/bin gives /usr/share, then /usr/bin/share.
  return {(executable_folder / BEVEL_DATA_FROM_BIN).lexically_normal(),
          executable_folder / "share"};
}

std::optional<fs::path> FindDataFolder(const fs::path& executable_folder) {
  for (const fs::path& candidate : DataFolderCandidates(executable_folder))
    if (HoldsSettings(DefaultDesktopIn(candidate))) return candidate;
  return std::nullopt;
}

fs::path DefaultDesktopIn(const fs::path& data_folder) {
  return data_folder / "bevel" / "desktop";
}

fs::path WindowIconIn(const fs::path& data_folder) {
  return data_folder / "icons" / "hicolor" / "64x64" / "apps" / "bevel.png";
}

std::optional<fs::path> UserDesktopFolder(const GetEnvironment& env) {
  const auto config = ConfigHome(env);
  if (!config) return std::nullopt;
  return *config / "bevel" / "desktop";
}

std::optional<fs::path> UserWindowSettingsFile(const GetEnvironment& env) {
  const auto config = ConfigHome(env);
  if (!config) return std::nullopt;
  return *config / "bevel" / "window.ini";
}

bool HoldsSettings(const fs::path& folder) {
  const machine::DosDrives drives(folder, folder);
  return drives.ResolveFile("OS.INI").error == machine::DosError::None;
}

Result<fs::path> ChooseDesktopFolder(const DesktopChoice& choice, const GetEnvironment& env) {
  // Taken unchecked: a folder named by the user need not hold OS.INI or even exist at this point.
  if (choice.given) return *choice.given;
  if (HoldsSettings(choice.current_folder)) return choice.current_folder;

  const auto user = UserDesktopFolder(env);
  if (!user) return NoUserDesktopFolder(choice.current_folder, env);
  std::error_code ec;
  const fs::file_status status = fs::status(*user, ec);
  // Accepted even without OS.INI, so files the user deleted are not put back.
  if (fs::is_directory(status)) return *user;
  if (fs::exists(status))
    return Problem{"your desktop folder " + QuotedPath(*user) + " is not a folder"};

  const auto data = FindDataFolder(choice.executable_folder);
  if (!data) {
    std::vector<fs::path> looked;
    for (const fs::path& candidate : DataFolderCandidates(choice.executable_folder))
      looked.push_back(DefaultDesktopIn(candidate));
    return Problem{"no default desktop is installed to make your desktop folder " +
                   QuotedPath(*user) + " from (looked in " + Joined(looked) +
                   "); start bevel with --desktop DIR"};
  }
  if (auto problem = CopyDesktopFolder(DefaultDesktopIn(*data), *user)) return *std::move(problem);
  return *user;
}

std::optional<Problem> CopyDesktopFolder(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  const fs::path parent = to.parent_path();
  fs::create_directories(parent, ec);
  if (ec) return Problem{"cannot make the folder", parent, ec.message()};

  // Copied beside its place first, then renamed into it in one step.
  std::string pattern = (parent / ".desktop-XXXXXX").string();
  // mkdtemp writes the name it made over the X's in the pattern, so staging can be built only
  // after it. The unique name keeps two starts at once out of each other's copy.
  if (::mkdtemp(pattern.data()) == nullptr)
    return Problem{"cannot make a folder in", parent, std::generic_category().message(errno)};
  const fs::path staging(pattern);
  const auto fail = [&](Problem problem) {
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    return problem;
  };
  fs::copy(from, staging, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec)
    return fail({"cannot copy the default desktop " + QuotedPath(from) + " to", to, ec.message()});
  MakeWritable(staging, ec);
  if (ec)
    return fail({"cannot make the copy in " + QuotedPath(staging) + " writable", {}, ec.message()});
  // Staging shares its parent with the target, so the rename normally stays within one file
  // system, which rename requires.
  if (std::rename(staging.c_str(), to.c_str()) != 0) {
    // Saved first, since the clean-up may change errno.
    const int error = errno;
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    // Another start put a filled folder there first; this copy is already removed and theirs
    // counts as success.
    if ((error == EEXIST || error == ENOTEMPTY) && fs::is_directory(to, ignored))
      return std::nullopt;
    return Problem{"cannot make your desktop folder", to, std::generic_category().message(error)};
  }
  return std::nullopt;
}

}  // namespace bevel::frontend

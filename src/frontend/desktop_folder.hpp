// The desktop a run starts on: the folder whose OS.INI, pictures and Desk.ini the shell reads.
// In order: the folder given with --desktop, the current folder when it holds OS.INI, else the
// user's own desktop folder, made on first start as a copy of the installed default desktop and
// never touched by Bevel afterwards.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "frontend/problem.hpp"
#include "frontend/user_folders.hpp"

namespace bevel::frontend {

// The folder this program runs from; empty when it cannot be told.
std::filesystem::path ExecutableFolder();

// Where the installed data folder (PREFIX/share) may be for an executable in
// `executable_folder`: PREFIX/share for PREFIX/bin, and share/ inside a build folder.
std::vector<std::filesystem::path> DataFolderCandidates(
    const std::filesystem::path& executable_folder);
// The first candidate that holds the default desktop.
std::optional<std::filesystem::path> FindDataFolder(const std::filesystem::path& executable_folder);

// Within a data folder.
std::filesystem::path DefaultDesktopIn(const std::filesystem::path& data_folder);
std::filesystem::path WindowIconIn(const std::filesystem::path& data_folder);

// CONFIG/bevel/desktop.
std::optional<std::filesystem::path> UserDesktopFolder(const GetEnvironment& env);
// CONFIG/bevel/window.ini, beside it: the window's own settings, whichever desktop a run is on.
std::optional<std::filesystem::path> UserWindowSettingsFile(const GetEnvironment& env);

// True when the shell would find OS.INI in `folder` (in any case, as DOS names match).
bool HoldsSettings(const std::filesystem::path& folder);

struct DesktopChoice {
  std::optional<std::filesystem::path> given;  // --desktop
  std::filesystem::path current_folder;
  std::filesystem::path executable_folder;
};

// The desktop folder, making the user's own when it is needed and missing; or what to do.
Result<std::filesystem::path> ChooseDesktopFolder(const DesktopChoice& choice,
                                                  const GetEnvironment& env);

// Copies the folder `from` to `to`, which must not exist, as one step: a copy cut short leaves
// nothing at `to`, and when another start made `to` meanwhile, that one is kept. Nothing, or why
// it failed.
std::optional<Problem> CopyDesktopFolder(const std::filesystem::path& from,
                                         const std::filesystem::path& to);

}  // namespace bevel::frontend

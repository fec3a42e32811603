// The folders of the user's own that Bevel uses: the XDG configuration folder (where the user's
// desktop lives) and the pictures folder (where PrintScreen saves). The environment is handed
// in, so tests give their own.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/problem.hpp"

namespace bevel::frontend {

// A variable's value, or nothing when it is unset.
using GetEnvironment = std::function<std::optional<std::string>(std::string_view name)>;

// The process's own environment.
GetEnvironment ProcessEnvironment();

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; nothing without either.
std::optional<std::filesystem::path> ConfigHome(const GetEnvironment& env);

// The value of `key` in the text of a user-dirs.dirs file (KEY="$HOME/Pictures" or
// KEY="/absolute"), with $HOME replaced by `home`; nothing when the key is missing or its value
// is neither form.
std::optional<std::filesystem::path> UserDirsEntry(std::string_view text, std::string_view key,
                                                   const std::filesystem::path& home);

// Where screenshots go: $XDG_PICTURES_DIR (the variable, else the user-dirs.dirs entry), else
// ~/Pictures; each only when it is a folder. A user-dirs.dirs that is no regular file of at most
// 64 KiB counts as absent. When none is there, ~/Pictures is made, as the user's folders are;
// never the folder Bevel started from. Why not, when there is no home folder or it cannot be made.
Result<std::filesystem::path> PicturesFolder(const GetEnvironment& env);

}  // namespace bevel::frontend

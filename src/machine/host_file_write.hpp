// Host files the shell changes at the user's request (its settings, its icon list): the new text
// is written whole beside the old file and renamed over it, so a crash or a full disk never leaves
// half a file, and what cannot be written leaves the old file as it was.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace bevel::machine {

enum class HostWriteError {
  None,
  ReadOnly,    // the file or its folder is marked read-only (for root too)
  CannotWrite  // anything else the system refused: no room, no permission, not a regular file
};

struct HostWriteResult {
  HostWriteError error = HostWriteError::None;
  std::string reason;  // in a few words, as a message ends: "the folder is read-only"
};

// Gives the existing regular file at `path` the contents `bytes`. A link is followed to the file
// it names, which is replaced in its own folder; the new file keeps the old one's permissions (and
// owner, where Bevel may give it). It is synced before it takes the old one's place, and nothing
// of it is left behind when anything fails.
HostWriteResult ReplaceHostFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace bevel::machine

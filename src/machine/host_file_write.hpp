// Host files Bevel writes: the settings and the icon list the user changes, and the snapshots a
// run asks for. The new text is written whole beside the old file and renamed over it, so a crash
// or a full disk never leaves half a file, and what cannot be written leaves the old file as it
// was. A writer killed on the way leaves nothing behind: the new file has no name until it is
// whole, and a copy left by an older writer is cleared at the next write. Writers in one folder
// take turns, so two Bevels on one desktop each change what the other wrote.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace bevel::machine {

enum class HostWriteError {
  None,
  ReadOnly,     // the file or its folder is marked read-only or append-only (for root too)
  CannotRead,   // a change could not read the file it changes
  Unchanged,    // the change itself declined; the file is as it was
  CannotWrite,  // anything else the system refused: no room, no permission, not a regular file
};

struct HostWriteResult {
  HostWriteError error = HostWriteError::None;
  std::string reason;  // in a few words, as a message ends: "its folder is read-only"
};

// Gives the existing regular file at `path` the contents `bytes`. A link is followed to the file
// it names, which is replaced in its own folder; the new file keeps the old one's permissions,
// extended attributes and access lists (and owner, where Bevel may give it). It is synced before
// it takes the old one's place.
HostWriteResult ReplaceHostFile(const std::filesystem::path& path, std::string_view bytes);

// What a change makes of a file's text: the new text, or nullopt to leave the file alone.
using HostFileChange = std::function<std::optional<std::string>(const std::string& text)>;

// What a change does where the file is not there: refuses, or makes it from an empty text.
enum class IfMissing { Refuse, Make };

// Reads the existing regular file at `path` (as ReplaceHostFile finds it), hands its text to
// `change` and writes what that gives back, with no other writer in the folder between the read
// and the write. With IfMissing::Make, a name that finds nothing gets a new file (0666 less the
// umask, as any new file) of what the change makes of an empty text, unless one has come meanwhile.
HostWriteResult ChangeHostFile(const std::filesystem::path& path, const HostFileChange& change,
                               IfMissing missing = IfMissing::Refuse);

// Writes the new file through the descriptor; nullopt when all went well, else why not.
using HostFileWriter = std::function<std::optional<std::string>(int fd)>;

// Writes `target` anew, whether or not it is there: a regular file there is replaced and a link
// there is itself replaced, never written through; anything else is refused. A new file gets
// 0666 less the umask, as any new file.
HostWriteResult WriteNewHostFile(const std::filesystem::path& target, const HostFileWriter& write);

}  // namespace bevel::machine

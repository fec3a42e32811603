// The names DOSBox gives host files. A host name that is no DOS name ("Long Games", "notes.text",
// "a.tar.gz") is reached inside DOSBox only by a short name DOSBox makes up for it
// ("LONGGA~1", "NOTES~1.TEX", "A~1.GZ"), and the number in it depends on the names before it in
// the folder, in the order the host lists them. Bevel works these names out as DOSBox 0.74
// does, so that a name typed as DOSBox shows it finds the same file, and a file with a long name
// is handed to DOSBox by the name DOSBox knows it by.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bevel::dos {

// The DOSBox name of each entry of a folder, given in the order the host lists the folder (as
// readdir gives it; "." and ".." left out, as directory_iterator leaves them). Names that fit 8
// + 3 are DOSBox's in capitals; the others, and a name that another entry before it already
// has in capitals, are made up: blanks dropped, capitals, the part before the first dot cut to
// fit "~N" into 8 characters, and the last dot's extension cut to 3. A DOSBox name can be no
// DOS name at all (DOSBox keeps "+", "[" and bytes above 127): see IsDosName.
std::vector<std::string> DosBoxNames(const std::vector<std::string>& entries);

// The DOSBox name of the entry `entry` of `folder`, as the host spells it; none when there is
// no such entry, or when DOSBox gives another entry of the folder the same name, so that DOSBox
// could open either.
std::optional<std::string> DosBoxNameIn(const std::filesystem::path& folder,
                                        std::string_view entry);

// `name` in capitals, as DOS compares names: the letters a to z only.
std::string DosUpper(std::string_view name);

}  // namespace bevel::dos

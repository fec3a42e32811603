// The machine's DOS drives. The rules are the DOS library's, shared with bevel-command; the
// machine and the layers above it know them by these names.
#pragma once

#include "dos/dos_drives.hpp"

namespace bevel::machine {

using dos::AboveRoot;
using dos::DosDrives;
using dos::DosError;
using dos::FolderListings;
using dos::ResolvedName;

}  // namespace bevel::machine

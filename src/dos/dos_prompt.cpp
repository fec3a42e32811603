#include "dos/dos_prompt.hpp"

#include <cctype>
#include <string>
#include <system_error>

namespace bevel::dos {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPromptName = "COMMAND.COM";

}  // namespace

bool NamesDosPrompt(std::string_view program) {
  std::string name;
  for (const char c : program)
    name += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string_view root : {"C:\\", "\\", "C:", ""}) {
    if (!name.starts_with(root)) continue;
    const std::string_view rest = std::string_view(name).substr(root.size());
    if (rest == "COMMAND" || rest == kPromptName) return true;
  }
  return false;
}

bool OpensDosPrompt(std::string_view program, const ProgramLookup& found, const fs::path& drive_c) {
  if (!NamesDosPrompt(program)) return false;
  switch (found.kind) {
    case ProgramKind::DosProgram:
    case ProgramKind::DosBatch:
    case ProgramKind::OutsideDrive:  // a link on the drive of that name: refused as any is
      return false;
    case ProgramKind::Host:
      return LocateOnDriveC(drive_c, found.file).place == DosPlace::NotOnDriveC;
    default:
      return true;
  }
}

DosLocation PromptLocation(const fs::path& drive_c, const fs::path& current_folder) {
  DosLocation prompt{DosPlace::OnDriveC, "\\", std::string(kPromptName), {}};
  std::error_code ec;
  if (fs::equivalent(drive_c, current_folder, ec)) return prompt;
  // The current folder's place on the drive, as a file's would be: its folder and its name.
  const DosLocation folder = LocateOnDriveC(drive_c, current_folder);
  if (folder.place == DosPlace::OnDriveC)
    prompt.folder = folder.folder + (folder.folder == "\\" ? "" : "\\") + folder.name;
  return prompt;
}

}  // namespace bevel::dos

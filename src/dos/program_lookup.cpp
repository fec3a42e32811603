#include "dos/program_lookup.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <system_error>

namespace bevel::dos {

namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Signs that end the program word for DOS and for the shell alike.
bool EndsWord(char c) {
  return IsBlank(c) || c == '|' || c == '<' || c == '>' || c == ';' || c == '&';
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  const std::string_view tail = text.substr(text.size() - ending.size());
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) != ending[i]) return false;
  return true;
}

// No drive and no folder: looked for in the current folder, then in C:'s root.
bool IsBareName(std::string_view name) {
  return name.find_first_of("\\/:") == std::string_view::npos;
}

ProgramKind KindOf(const fs::path& file) {
  const ProgramKind mark = FileMark(file);
  if (mark == ProgramKind::Host) return ProgramKind::Host;  // whatever its extension
  const std::string name = file.filename().string();
  if (EndsWithIgnoringCase(name, ".com")) return ProgramKind::DosProgram;
  if (EndsWithIgnoringCase(name, ".exe") && mark == ProgramKind::DosProgram)
    return ProgramKind::DosProgram;
  if (EndsWithIgnoringCase(name, ".bat")) return ProgramKind::DosBatch;
  return ProgramKind::Shell;
}

}  // namespace

CommandWords SplitProgram(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !EndsWord(line[end])) ++end;
  return {line.substr(start, end - start), line.substr(end)};
}

ProgramKind FileMark(const fs::path& file) {
  std::array<char, 4> head{};
  std::size_t got = 0;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd >= 0 && got < head.size()) {
    const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (fd >= 0) ::close(fd);
  const std::string_view start(head.data(), got);
  if (start.starts_with("\x7f"
                        "ELF") ||
      start.starts_with("#!"))
    return ProgramKind::Host;
  if (start.starts_with("MZ")) return ProgramKind::DosProgram;
  return ProgramKind::Shell;
}

std::optional<fs::path> FindOnPath(std::string_view name, std::string_view path_variable) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  while (true) {
    const std::size_t colon = path_variable.find(':');
    std::string_view folder = path_variable.substr(0, colon);
    // An empty entry is the current folder, as the shell has it.
    const fs::path candidate = fs::path(folder.empty() ? "." : std::string(folder)) / name;
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    path_variable.remove_prefix(colon + 1);
  }
}

ProgramLookup FindProgram(const DosDrives& drives, std::string_view program,
                          std::string_view path_variable) {
  if (program.empty()) return {};
  const bool bare = IsBareName(program);
  // Each folder is read once, however many names are tried in it.
  FolderListings listings;
  const auto resolve = [&](const std::string& name) {
    ResolvedName found = drives.ResolveFile(name, AboveRoot::LeavesDrive, &listings);
    if (bare && found.error != DosError::None)
      found = drives.ResolveFile("\\" + name, AboveRoot::LeavesDrive, &listings);
    return found;
  };
  ResolvedName found = resolve(std::string(program));
  // A name typed without an extension is a program of that name, as DOS looks for them: .COM,
  // then .EXE, then .BAT.
  const std::size_t name_start = program.find_last_of("\\/:") + 1;
  if (found.error == DosError::FileNotFound &&
      program.find('.', name_start) == std::string_view::npos && name_start < program.size()) {
    for (const char* extension : {".COM", ".EXE", ".BAT"}) {
      const ResolvedName with = resolve(std::string(program) + extension);
      if (with.error == DosError::None && KindOf(with.path) != ProgramKind::Shell) {
        found = with;
        break;
      }
    }
  }
  // A bare name that is a link out of the drives is a host name, not a DOS one.
  if (found.error == DosError::OutsideDrive && !bare) return {ProgramKind::OutsideDrive, {}};
  if (found.error == DosError::None) {
    const ProgramKind kind = KindOf(found.path);
    if (kind != ProgramKind::Shell) return {kind, found.path};
    return {};  // a file, but no program: the shell says what it makes of the line
  }
  if (bare && (EndsWithIgnoringCase(program, ".exe") || EndsWithIgnoringCase(program, ".com"))) {
    const std::string stem(program.substr(0, program.size() - 4));
    std::string lower = stem;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& name : {stem, lower})
      if (auto host = FindOnPath(name, path_variable)) return {ProgramKind::Host, *host};
  }
  return {};
}

std::string ShellQuote(std::string_view text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string TypedProgramName(std::string_view history_line, std::string_view bash_name) {
  // "  42  C:\GAMES\KEEN.EXE" or "  42* ..." for an edited entry: the number goes.
  std::string_view line = history_line;
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  const std::size_t digits = i;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
  if (i > digits) {
    if (i < line.size() && line[i] == '*') ++i;
    if (i < line.size() && IsBlank(line[i])) line.remove_prefix(i);
  }
  const std::string_view typed = SplitProgram(line).program;
  if (typed.find('\\') == std::string_view::npos) return std::string(bash_name);
  // Bash's own reading of the word: a backslash keeps the character after it, and goes.
  std::string unescaped;
  for (std::size_t k = 0; k < typed.size(); ++k) {
    if (typed[k] == '\\' && k + 1 < typed.size()) ++k;
    unescaped += typed[k];
  }
  return unescaped == bash_name ? std::string(typed) : std::string(bash_name);
}

}  // namespace bevel::dos

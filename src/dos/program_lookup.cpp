#include "dos/program_lookup.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <span>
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
  const bool com = EndsWithIgnoringCase(name, ".com");
  const bool exe = EndsWithIgnoringCase(name, ".exe");
  // DOS runs a .COM that starts with MZ as an .EXE.
  if ((com || exe) && mark == ProgramKind::WindowsProgram) return ProgramKind::WindowsProgram;
  if (com) return ProgramKind::DosProgram;
  if (exe && mark == ProgramKind::DosProgram) return ProgramKind::DosProgram;
  if (EndsWithIgnoringCase(name, ".bat")) return ProgramKind::DosBatch;
  return ProgramKind::Shell;
}

// The backslashes a POSIX shell takes out of an unquoted word: each keeps the character after it.
std::string WithoutEscapes(std::string_view word) {
  std::string out;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] == '\\' && i + 1 < word.size()) ++i;
    out += word[i];
  }
  return out;
}

// A name only DOS writes so: with a drive ("C:") or a backslash before a part of a name, and
// none of the signs of a shell's word (`X=C:\x`, `$HOME\x`), which stays the shell's.
bool IsDosPath(std::string_view name) {
  if (name.find_first_of("$`*?='") != std::string_view::npos) return false;
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
    return true;
  for (std::size_t i = 0; i + 1 < name.size(); ++i)
    if (name[i] == '\\' && !IsBlank(name[i + 1])) return true;
  return false;
}

std::uint32_t LittleEndian32(const char* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

ProgramLookup FindProgramIn(const DosDrives& drives, std::string_view program,
                            std::string_view path_variable, FolderListings& listings) {
  if (program.empty()) return {};
  const bool bare = IsBareName(program);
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
    // A file, but no program: a bare name is the shell's to say what it makes of the line.
  } else if (bare &&
             (EndsWithIgnoringCase(program, ".exe") || EndsWithIgnoringCase(program, ".com"))) {
    const std::string stem(program.substr(0, program.size() - 4));
    std::string lower = stem;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& name : {stem, lower})
      if (auto host = FindOnPath(name, path_variable)) return {ProgramKind::Host, *host};
  }
  // `\ls` is the shell's way to name ls.
  if (IsDosPath(program) && !FindOnPath(WithoutEscapes(program), path_variable))
    return {ProgramKind::NoProgram, {}};
  return {};
}

bool IsBashBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

bool IsBashSign(char c) {
  return std::string_view(";|&()<>").find(c) != std::string_view::npos;
}

// A name bash can define a function by, as `eval "NAME() { ...; }"` reads it: no blank, quote
// or sign of bash's, and no word bash reserves.
bool IsFunctionName(std::string_view name) {
  if (name.empty() || name.front() == '-') return false;
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) &&
        std::string_view("._~:/+,@%-").find(c) == std::string_view::npos)
      return false;
  for (const std::string_view reserved :
       {"if", "then", "else", "elif", "fi", "case", "esac", "for", "select", "while", "until", "do",
        "done", "in", "function", "time", "coproc"})
    if (name == reserved) return false;
  return true;
}

bool IsAssignment(std::string_view word) {
  const std::size_t equals = word.find('=');
  if (equals == std::string_view::npos || equals == 0) return false;
  for (std::size_t i = 0; i < equals; ++i)
    if (!(std::isalnum(static_cast<unsigned char>(word[i])) || word[i] == '_') ||
        (i == 0 && std::isdigit(static_cast<unsigned char>(word[i]))))
      return false;
  return true;
}

}  // namespace

CommandWords SplitProgram(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  std::size_t end = start;
  std::string name;
  for (bool quoted = false; end < line.size(); ++end) {
    if (line[end] == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && EndsWord(line[end])) break;
    name += line[end];
  }
  return {line.substr(start, end - start), line.substr(end), std::move(name)};
}

ProgramKind FileMark(const fs::path& file) {
  // Read with the system's calls: bevel-command asks this before every program it starts.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ProgramKind::Shell;
  const auto read_at = [fd](off_t offset, std::span<char> into) {
    std::size_t got = 0;
    while (got < into.size()) {
      const ssize_t n =
          ::pread(fd, into.data() + got, into.size() - got, offset + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    return std::string_view(into.data(), got);
  };
  std::array<char, 0x40> head{};
  const std::string_view start = read_at(0, head);
  ProgramKind kind = ProgramKind::DosProgram;
  if (start.starts_with("\x7f"
                        "ELF") ||
      start.starts_with("#!")) {
    kind = ProgramKind::Host;
  } else if (!start.starts_with("MZ")) {
    kind = ProgramKind::Shell;
  } else if (start.size() == head.size()) {
    // The new header a Windows program has behind its DOS program; "NE" keeps at 36h the system
    // it is for (1: OS/2).
    std::array<char, 0x37> header{};
    const std::string_view mark =
        read_at(static_cast<off_t>(LittleEndian32(head.data() + 0x3C)), header);
    using namespace std::string_view_literals;
    if (mark.starts_with("PE\0\0"sv) ||
        (mark.starts_with("NE") && !(mark.size() > 0x36 && mark[0x36] == 1)))
      kind = ProgramKind::WindowsProgram;
  }
  ::close(fd);
  return kind;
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
  // Each folder is read once, however many names are tried in it.
  FolderListings listings;
  return FindProgramIn(drives, program, path_variable, listings);
}

LineProgram FindLineProgram(const DosDrives& drives, std::string_view line,
                            std::string_view path_variable) {
  FolderListings listings;
  LineProgram first{SplitProgram(line), {}};
  first.found = FindProgramIn(drives, first.words.name, path_variable, listings);
  const bool names_nothing = first.found.kind == ProgramKind::NoProgram ||
                             (first.found.kind == ProgramKind::Shell && !first.words.name.empty() &&
                              !FindOnPath(first.words.name, path_variable));
  if (!names_nothing || first.words.program.find('"') != std::string_view::npos) return first;
  // Word by word up to a sign of the shell's or a quote; a name has a few blanks at most. The
  // longest that names a program wins, as "Digger Deluxe.com" over "Digger" (DIGGER.COM).
  constexpr std::size_t kMostWords = 16;
  const std::size_t start = static_cast<std::size_t>(first.words.program.data() - line.data());
  std::vector<std::size_t> ends;
  for (std::size_t end = start + first.words.program.size(); ends.size() + 1 < kMostWords;) {
    std::size_t next = end;
    while (next < line.size() && IsBlank(line[next])) ++next;
    std::size_t word_end = next;
    while (word_end < line.size() && !EndsWord(line[word_end])) ++word_end;
    const std::string_view word = line.substr(next, word_end - next);
    if (next == end || word.empty() || word.find_first_of("\"$`'=*?") != std::string_view::npos)
      break;
    ends.push_back(word_end);
    end = word_end;
  }
  for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
    const std::string_view program = line.substr(start, *end - start);
    const ProgramLookup found = FindProgramIn(drives, program, path_variable, listings);
    if (found.kind == ProgramKind::DosProgram || found.kind == ProgramKind::DosBatch ||
        found.kind == ProgramKind::WindowsProgram)
      return {{program, line.substr(*end), std::string(program)}, found};
  }
  return first;
}

std::string ShellQuote(std::string_view text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::vector<BashWord> BashWords(std::string_view line) {
  std::vector<BashWord> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (IsBashBlank(line[i]) || IsBashSign(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;  // a comment, to the end of the line
    BashWord word;
    const std::size_t start = i;
    const auto both = [&word](char c) {
      word.bash += c;
      word.dos += c;
    };
    while (i < line.size() && !IsBashBlank(line[i]) && !IsBashSign(line[i])) {
      const char c = line[i];
      if (c == '\\' && i + 1 < line.size()) {
        // Bash keeps the character after it; DOS keeps both.
        word.dos += c;
        both(line[i + 1]);
        i += 2;
      } else if (c == '\'') {
        const std::size_t close = std::min(line.find('\'', i + 1), line.size());
        for (std::size_t k = i + 1; k < close; ++k) both(line[k]);
        i = std::min(close + 1, line.size());
      } else if (c == '"') {
        for (++i; i < line.size() && line[i] != '"'; ++i) {
          if (line[i] == '$' || line[i] == '`') word.expands = true;
          if (line[i] == '\\' && i + 1 < line.size() &&
              std::string_view("$`\"\\\n").find(line[i + 1]) != std::string_view::npos) {
            word.dos += line[i];
            ++i;
          }
          both(line[i]);
        }
        if (i < line.size()) ++i;  // the closing quote
      } else {
        if (std::string_view("$`*?[{").find(c) != std::string_view::npos ||
            (c == '~' && i == start))
          word.expands = true;
        both(c);
        ++i;
      }
    }
    word.typed = line.substr(start, i - start);
    words.push_back(std::move(word));
  }
  return words;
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
  std::optional<std::string> typed;
  for (const BashWord& word : BashWords(line)) {
    if (word.expands || word.bash != bash_name) continue;
    if (typed && *typed != word.dos) return std::string(bash_name);  // which one ran is unknown
    typed = word.dos;
  }
  return typed.value_or(std::string(bash_name));
}

std::optional<BashTakeOver> BashCommandToTakeOver(const DosDrives& drives, std::string_view command,
                                                  std::string_view path_variable) {
  const std::vector<BashWord> words = BashWords(command);
  auto word = words.begin();
  while (word != words.end() && IsAssignment(word->typed)) ++word;
  if (word == words.end() || word->expands || !IsFunctionName(word->bash)) return std::nullopt;
  const bool unescaped = word->bash != word->dos;
  if (!unescaped && word->bash.find('/') == std::string::npos) return std::nullopt;
  const ProgramKind kind = FindProgram(drives, word->dos, path_variable).kind;
  // Bash runs a path with "/" itself: only a DOS program is taken from it.
  const bool take = unescaped ? kind != ProgramKind::Shell
                              : kind == ProgramKind::DosProgram || kind == ProgramKind::DosBatch;
  if (!take) return std::nullopt;
  return BashTakeOver{word->bash, std::string(word->typed)};
}

}  // namespace bevel::dos

// How Bevel's command interpreter finds the program of a command line: a DOS path or name on the
// drives (a host executable, or a DOS program for DOSBox), a DOS-style "name.exe" that stands for
// the host program "name", or else a line for the host shell. Decisions only: nothing is run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_drives.hpp"

namespace bevel::dos {

// The first word of a command line, the program, and what follows it (from the blank or the
// redirection or pipe sign that ends the word, unchanged). As on DOS, double quotes hold blanks
// and those signs inside one word ("Long Games\DIGGER.COM"); `name` is the word without them.
struct CommandWords {
  std::string_view program;
  std::string_view rest;
  std::string name;
};
CommandWords SplitProgram(std::string_view line);

enum class ProgramKind {
  Shell,           // nothing of ours: the line goes to the host shell unchanged
  Host,            // a host executable: `file`
  DosProgram,      // a .COM or MZ .EXE for DOSBox: `file`
  DosBatch,        // a .BAT for DOSBox: `file`
  OutsideDrive,    // a name that leads out of drive C:, refused
  WindowsProgram,  // a .COM or .EXE that is a Windows program: `file`, refused
  NoProgram        // a DOS path (a drive, or a backslash) that names no program: refused with
                   // the name as typed, which the shell would take the backslashes out of
};

struct ProgramLookup {
  ProgramKind kind = ProgramKind::Shell;
  std::filesystem::path file;
};

// A DOS path or name is looked for on the drives (a bare name in the current folder, then in the
// root of drive C:), and one without an extension as a program with .COM, .EXE or .BAT added, in
// that order; a bare "name.exe" or "name.com" that names no file there is the host program
// "name" found on `path_variable` (a PATH value).
ProgramLookup FindProgram(const DosDrives& drives, std::string_view program,
                          std::string_view path_variable);

// The program of a whole command line. When its first word names nothing (no file on the drives,
// no program on PATH, or a DOS path to nothing), the most words from its start that name a DOS
// program on the drives, blanks and all, are the program: `Long Games\DIGGER.COM /fast` runs
// "Long Games\DIGGER.COM" with " /fast", as a DOS user means it.
struct LineProgram {
  CommandWords words;
  ProgramLookup found;
};
LineProgram FindLineProgram(const DosDrives& drives, std::string_view line,
                            std::string_view path_variable);

// What the start of a file says it is: ELF or "#!" (Host), "MZ" (DosProgram), or neither
// (Shell); WindowsProgram for an MZ whose header (its word at 3Ch) points at a Windows header
// inside the file: "PE\0\0", or "NE" unless that is marked for OS/2 (whose bound programs run
// on DOS through the DOS program in front). A .COM has no mark: the caller goes by its name.
ProgramKind FileMark(const std::filesystem::path& file);

// An executable file called `name` in one of the folders of `path_variable`.
std::optional<std::filesystem::path> FindOnPath(std::string_view name,
                                                std::string_view path_variable);

// `text` as one word for a POSIX shell.
std::string ShellQuote(std::string_view text);

// A word of a line typed at bash, as bash reads it (its quotes gone, and the backslashes that
// escape) and as a DOS user means it (the quotes gone, every backslash kept): `GAMES\KEEN.EXE` is
// "GAMESKEEN.EXE" to bash. `expands` when bash would expand it ($, `, a glob, a leading ~,
// braces), so that only bash knows what it stands for.
struct BashWord {
  std::string_view typed;
  std::string bash;
  std::string dos;
  bool expands = false;
};
// The words of `line` in order, without the signs between them (; | & ( ) < >) and its comment.
std::vector<BashWord> BashWords(std::string_view line);

// The program name as it was typed at bash's prompt: bash has taken the backslashes out of
// `C:\GAMES\KEEN.EXE` before its command-not-found hook sees it, but its history (`history 1`,
// with or without the entry number) still has the line as typed: the DOS reading of the word
// there that bash reads as `bash_name`, wherever it stands in the line. Gives `bash_name` when
// no word is, or when words of different DOS readings are (`C:\A\B.COM` and `C:\AB.COM`).
std::string TypedProgramName(std::string_view history_line, std::string_view bash_name);

// A simple command's first word that bash would not run as the DOS user means it: a DOS path
// with a backslash (bash takes it out), or a DOS program named with "/" (bash runs the file
// itself). `bash_name` is what bash will look the command up by, `typed` the word as typed.
struct BashTakeOver {
  std::string bash_name;
  std::string typed;
};
// For `command` as bash's DEBUG trap sees it ($BASH_COMMAND: words as typed, before expansion):
// the word to take over, if any. A word that bash expands, or whose bash name could be no bash
// function (a blank in it), is bash's.
std::optional<BashTakeOver> BashCommandToTakeOver(const DosDrives& drives, std::string_view command,
                                                  std::string_view path_variable);

}  // namespace bevel::dos

/*
 * Finds the user's configuration and pictures folders from environment variables and the desktop's
 * user-dirs.dirs file. PicturesFolder tries its sources in order and takes the first that names an
 * existing folder; ConfigHome tells it where the file lies, and UserDirsEntry reads the entry out
 * of the file's text. Variables come through the GetEnvironment passed in, and nothing is kept
 * between calls.
 */
#include "frontend/user_folders.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "machine/host_file.hpp"

namespace bevel::frontend {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPicturesKey = "XDG_PICTURES_DIR";
// A user-dirs.dirs holds a dozen short lines; anything far larger is not one.
constexpr std::uint64_t kLargestUserDirsFile = std::uint64_t{64} << 10;

// A relative value counts as unset, so no result depends on the current directory.
std::optional<fs::path> AbsoluteVariable(const GetEnvironment& env, std::string_view name) {
  const auto value = env(name);
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  return fs::path(*value);
}

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// The quoted value of a user-dirs.dirs line, with its backslash escapes undone.
std::optional<std::string> Unquote(std::string_view text) {
  if (text.size() < 2 || text.front() != '"') return std::nullopt;
  std::string value;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') return value;
    // An escaped quote does not end the value: "a\"b" gives a"b. Text after the closing quote is
    // ignored.
    if (c == '\\' && i + 1 < text.size()) {
      value += text[++i];
      continue;
    }
    value += c;
  }
  return std::nullopt;  // no closing quote
}

// The file's text, or nothing when it is no regular file that can be read whole: a named pipe
// there must not stall PrintScreen, nor a link to a device swamp it.
std::optional<std::string> ReadUserDirsFile(const fs::path& path) {
  machine::OpenedHostFile opened = machine::OpenHostFileForReading(path, kLargestUserDirsFile);
  if (!opened.file) return std::nullopt;
  std::string text;
  std::array<char, 4096> piece;
  while (const std::size_t got = opened.file->Read(piece)) text.append(piece.data(), got);
  // A read that fails partway also ends the loop, so the error is checked here and the partial
  // text dropped.
  if (opened.file->error() != machine::HostFileError::None) return std::nullopt;
  return text;
}

}  // namespace

GetEnvironment ProcessEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    // The view need not end in a null character, which getenv requires, hence the temporary
    // string.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::optional<fs::path> ConfigHome(const GetEnvironment& env) {
  if (auto config = AbsoluteVariable(env, "XDG_CONFIG_HOME")) return config;
  if (auto home = AbsoluteVariable(env, "HOME")) return *home / ".config";
  return std::nullopt;
}

std::optional<fs::path> UserDirsEntry(std::string_view text, std::string_view key,
                                      const fs::path& home) {
  std::optional<fs::path> found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is still parsed; the emptied text then ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // The '=' must follow the key at once, so a longer name that merely begins with the key does
    // not match.
    if (!line.starts_with(key) || line.size() == key.size() || line[key.size()] != '=') continue;
    const auto value = Unquote(line.substr(key.size() + 1));
    if (!value) continue;
    if (value->starts_with("$HOME")) {
      const std::string_view rest = std::string_view(*value).substr(5);
      if (!rest.empty() && rest.front() != '/') continue;  // $HOMEWORK is not $HOME
      // For "$HOME/Pictures" rest is "/Pictures"; its slash is dropped because joining an absolute
      // path would discard home. "$HOME" and "$HOME/" both give home itself.
      found = rest.size() <= 1 ? home : home / rest.substr(1);
    } else if (value->starts_with("/")) {
      found = fs::path(*value);
    }
    // As in a shell script, a later line wins.
  }
  return found;
}

Result<fs::path> PicturesFolder(const GetEnvironment& env) {
  const auto home = AbsoluteVariable(env, "HOME");
  if (auto pictures = AbsoluteVariable(env, kPicturesKey); pictures && IsFolder(*pictures))
    return *pictures;
  if (const auto config = ConfigHome(env); config && home) {
    const auto text = ReadUserDirsFile(*config / "user-dirs.dirs");
    if (auto pictures = text ? UserDirsEntry(*text, kPicturesKey, *home) : std::nullopt;
        pictures && IsFolder(*pictures))
      return *pictures;
  }
  // Reached only after the variable has failed, so an absolute XDG_PICTURES_DIR that is a folder
  // works without HOME.
  if (!home) return Problem{"no folder for pictures: HOME is not an absolute path"};
  const fs::path pictures = *home / "Pictures";
  std::error_code ec;
  fs::create_directory(pictures, ec);
  // The folder's presence decides, not ec: one that already stood is a success too.
  if (IsFolder(pictures)) return pictures;
  return Problem{"cannot make the pictures folder", pictures,
                 ec ? ec.message() : "something else has the name"};
}

}  // namespace bevel::frontend

// The terminal's current-folder report, as shells send it with each prompt:
// ESC ] 7 ; file://HOST/PATH, ended by BEL or ESC \. A scanner reads it out of a command's output
// as it comes, in chunks cut anywhere, and keeps the last folder reported on this machine. A
// report is only printed text (any file shown with cat can hold one), so whoever uses it checks
// it against where the shell really is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bevel::terminal {

class FolderReportScanner {
 public:
  // `host_name` is this machine's name: a report from elsewhere (a remote login) is not ours.
  explicit FolderReportScanner(std::string host_name);

  void Feed(std::string_view bytes);
  // The folder of the last report that named one here; nullopt before any.
  const std::optional<std::filesystem::path>& folder() const { return folder_; }
  // The folder of the last report, if one came since the last call.
  std::optional<std::filesystem::path> TakeNewFolder() {
    if (!fresh_) return std::nullopt;
    fresh_ = false;
    return folder_;
  }

 private:
  enum class State { Ground, Escape, Number, Body, BodyEscape, Other };
  void StartSequence(char c);
  void Finish();

  std::string host_name_;
  State state_ = State::Ground;
  std::string number_;
  std::string body_;
  bool overlong_ = false;
  std::optional<std::filesystem::path> folder_;
  bool fresh_ = false;
};

// The folder a report's text names ("file://HOST/PATH", percent-escapes decoded), when HOST is
// empty, "localhost" or `host_name`.
std::optional<std::filesystem::path> FolderOfReport(std::string_view text,
                                                    std::string_view host_name);

// Whether nobody but the user (and the system's own account) can make `path` lead elsewhere: it is
// absolute, and along it every folder, every link and whatever a link leads through belongs to
// the user or to root and sits in a folder that nobody else may change (one that others may
// write is fine only where it is sticky, as /tmp is). A report's name for a folder is kept only
// then, since a name that another user can re-point would later lead commands into their folder.
bool NobodyElseCanRepoint(const std::filesystem::path& path);

// This machine's name, as reports give it.
std::string LocalHostName();

}  // namespace bevel::terminal

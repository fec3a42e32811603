#include "terminal/folder_report.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <utility>
#include <vector>

namespace bevel::terminal {

namespace {

constexpr char kEscape = '\x1b';
constexpr char kBell = '\x07';
// A longer report is no folder of ours; its text is not kept.
constexpr std::size_t kMaxReport = 4096;
// Longer than any terminal command number.
constexpr std::size_t kMaxNumber = 8;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::filesystem::path> FolderOfReport(std::string_view text,
                                                    std::string_view host_name) {
  constexpr std::string_view kScheme = "file://";
  if (!text.starts_with(kScheme)) return std::nullopt;
  text.remove_prefix(kScheme.size());
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = text.substr(0, slash);
  if (!host.empty() && host != "localhost" && host != host_name) return std::nullopt;
  std::string path;
  for (std::size_t i = slash; i < text.size(); ++i) {
    if (text[i] != '%') {
      path += text[i];
      continue;
    }
    // An escape needs two more characters, so a text ending in %4 is refused rather than read past
    // its end.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  // %00 decodes to a NUL, at which system calls would end the path and so name another folder.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return std::filesystem::path(path);
}

namespace {

// Links are followed at most this often, as the system itself follows them.
constexpr int kMostLinks = 40;

bool Trusted(const struct stat& status) {
  return status.st_uid == ::geteuid() || status.st_uid == 0;
}

// Whether others may rename or replace what a folder holds.
bool OthersMayChange(const struct stat& folder) {
  return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (folder.st_mode & S_ISVTX) == 0;
}

}  // namespace

bool NobodyElseCanRepoint(const std::filesystem::path& path) {
  if (!path.is_absolute()) return false;
  // The names still to walk, the next first; a link puts the names of what it leads to in front.
  std::vector<std::string> ahead;
  for (const std::filesystem::path& name : path.relative_path()) ahead.push_back(name.string());
  std::reverse(ahead.begin(), ahead.end());
  std::filesystem::path at = "/";
  struct stat folder {};
  if (::lstat("/", &folder) != 0 || !Trusted(folder)) return false;
  int links = 0;
  while (!ahead.empty()) {
    const std::string name = std::move(ahead.back());
    ahead.pop_back();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // Only where a link's text climbs: its folder was walked already on the way down.
      at = at.parent_path();
      if (::lstat(at.c_str(), &folder) != 0) return false;
      continue;
    }
    if (OthersMayChange(folder)) return false;
    const std::filesystem::path next = at / name;
    struct stat status {};
    if (::lstat(next.c_str(), &status) != 0 || !Trusted(status)) return false;
    if (S_ISLNK(status.st_mode)) {
      if (++links > kMostLinks) return false;
      std::array<char, PATH_MAX> text{};
      const ssize_t length = ::readlink(next.c_str(), text.data(), text.size() - 1);
      if (length <= 0) return false;
      const std::filesystem::path target(
          std::string(text.data(), static_cast<std::size_t>(length)));
      std::vector<std::string> names;
      for (const std::filesystem::path& part : target.relative_path())
        names.push_back(part.string());
      ahead.insert(ahead.end(), names.rbegin(), names.rend());
      if (target.is_absolute()) {
        at = "/";
        if (::lstat("/", &folder) != 0) return false;
      }
      continue;
    }
    if (!S_ISDIR(status.st_mode)) return false;
    at = next;
    folder = status;
  }
  return true;
}

std::string LocalHostName() {
  char name[HOST_NAME_MAX + 1] = {};
  // The last byte is held back and stays zero, since gethostname need not terminate a name it has
  // to cut.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

FolderReportScanner::FolderReportScanner(std::string host_name)
    : host_name_(std::move(host_name)) {}

void FolderReportScanner::Finish() {
  if (!overlong_) {
    if (auto folder = FolderOfReport(body_, host_name_)) {
      folder_ = std::move(folder);
      fresh_ = true;
    }
  }
  body_.clear();
  overlong_ = false;
  state_ = State::Ground;
}

// The byte after an ESC.
void FolderReportScanner::StartSequence(char c) {
  if (c == ']') {
    number_.clear();
    state_ = State::Number;
  } else {
    state_ = c == kEscape ? State::Escape : State::Ground;
  }
}

void FolderReportScanner::Feed(std::string_view bytes) {
  for (const char c : bytes) {
    // CAN and SUB cancel any sequence; ESC starts a new one (or, in a string, may end it).
    if (c == '\x18' || c == '\x1a') {
      state_ = State::Ground;
      body_.clear();
      continue;
    }
    switch (state_) {
      case State::Ground:
        if (c == kEscape) state_ = State::Escape;
        break;
      case State::Escape:
        StartSequence(c);
        break;
      case State::Number:
        // The digits must be exactly "7": after 07 or 77 the semicolon leads to Other, which skips
        // the text up to BEL or ESC.
        if (c >= '0' && c <= '9' && number_.size() < kMaxNumber) {
          number_ += c;
        } else if (c == ';' && number_ == "7") {
          body_.clear();
          overlong_ = false;
          state_ = State::Body;
        } else if (c == kBell) {
          state_ = State::Ground;
        } else if (c == kEscape) {
          state_ = State::Escape;
        } else {
          state_ = State::Other;
        }
        break;
      case State::Body:
        if (c == kBell) {
          Finish();
        } else if (c == kEscape) {
          state_ = State::BodyEscape;
        } else if (body_.size() < kMaxReport) {
          body_ += c;
        } else {
          // body_ grows no further, and the flag makes Finish drop the report instead of parsing a
          // cut path.
          overlong_ = true;
        }
        break;
      case State::BodyEscape:
        if (c == '\\') {
          Finish();
        } else {
          // Not a string terminator: the report is cut off, and this may begin a new sequence.
          body_.clear();
          StartSequence(c);
        }
        break;
      case State::Other:
        if (c == kBell) state_ = State::Ground;
        if (c == kEscape) state_ = State::Escape;
        break;
    }
  }
}

}  // namespace bevel::terminal

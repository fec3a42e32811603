// A failed screen, file or command-interpreter operation. It carries the standard words of the
// failure and the place in the source that failed. The session catches it and writes the report.
// Two readings of the full desktop catch it too, on purpose: a whole picture
// (desktop::ReadWholePicture) and the icon list (desktop::LoadFullDesktopIcons), which read as the
// classic desktop reads, failing where it fails, and survive by naming that failure as the reason
// a picture or the list is not shown. Nothing else catches it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace bevel::platform {

// The place a failing operation was called from. Operations take it as a last argument that
// defaults to the caller's own place, so the report names the shell's failing step.
#if defined(__cpp_lib_source_location)
using Where = std::source_location;
#else
// Older clang with libstdc++ (the fuzzing build) has no std::source_location; the compiler's own
// builtins give the caller's place just the same.
class Where {
 public:
  static constexpr Where current(const char* file = __builtin_FILE(),
                                 std::uint_least32_t line = __builtin_LINE()) noexcept {
    Where where;
    where.file_ = file;
    where.line_ = line;
    return where;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }

 private:
  const char* file_ = "";
  std::uint_least32_t line_ = 0;
};
#endif

namespace message {
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kPathNotFound = "Path not found";
inline constexpr std::string_view kFileAlreadyOpen = "File already open";
inline constexpr std::string_view kInputPastEnd = "Input past end of file";
inline constexpr std::string_view kBadFileNameOrNumber = "Bad file name or number";
inline constexpr std::string_view kIllegalFunctionCall = "Illegal function call";
inline constexpr std::string_view kOutOfMemory = "Out of memory";
inline constexpr std::string_view kDeviceIoError = "Device I/O error";
inline constexpr std::string_view kOverflow = "Overflow";
inline constexpr std::string_view kSubscriptOutOfRange = "Subscript out of range";
}  // namespace message

inline constexpr std::string_view kModuleName = "BEVEL";

// What a failure's standard words do not say, for standard error: why an item was wrong, or a
// whole message that names its file.
enum class WhyKind { AboutReading, NamesFile };

class Failure : public std::runtime_error {
 public:
  Failure(std::string_view words, Where where, std::string why = {},
          WhyKind why_kind = WhyKind::AboutReading);
  const std::string& words() const { return words_; }
  // Empty when the words say it all.
  const std::string& why() const { return why_; }
  WhyKind why_kind() const { return why_kind_; }
  // "SSSS:OOOO": a 16-bit hash of the source file's name and the line, in upper-case hex. The
  // same place always gives the same address.
  const std::string& address() const { return address_; }

 private:
  std::string words_;
  std::string address_;
  std::string why_;
  WhyKind why_kind_;
};

[[noreturn]] void Fail(std::string_view words, Where where = Where::current());
// The same failure on the screen, with why it failed for standard error.
[[noreturn]] void Fail(std::string_view words, Where where, std::string why,
                       WhyKind why_kind = WhyKind::AboutReading);

std::string AddressOf(const Where& where);

// Outside text (an item of a file, a word of a script), fit to stand in a one-line message:
// quoted, cut short, with unprintable bytes written as \xNN.
std::string Quoted(std::string_view text);

// The report's one line: message, " in ", "module ", the module name filled to eight
// characters, " at address ", the address.
std::string ReportLine(const Failure& failure);

}  // namespace bevel::platform

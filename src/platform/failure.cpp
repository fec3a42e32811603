/*
 * Turns a failing step into an exception and into report text. Fail throws a Failure, whose
 * constructor works out the address at once from the caller's place. ReportLine later only joins
 * the stored words and address.
 */
#include "platform/failure.hpp"

#include <cstdio>
#include <utility>

namespace bevel::platform {

std::string AddressOf(const Where& where) {
  std::string_view file = where.file_name();
  if (const auto slash = file.find_last_of('/'); slash != std::string_view::npos)
    file.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;  // FNV-1a over the file's name
  for (char c : file) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  const unsigned segment = (hash ^ (hash >> 16)) & 0xFFFF;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04X:%04X", segment, where.line() & 0xFFFF);
  return buffer;
}

std::string Quoted(std::string_view text) {
  constexpr std::size_t kMaxShown = 40;
  std::string shown;
  std::size_t i = 0;
  // The limit is tested before each byte, and an escape adds four characters, so 39 shown
  // characters plus one escape give 43 before the dots.
  for (; i < text.size() && shown.size() < kMaxShown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  if (i < text.size()) shown += "...";
  return "'" + shown + "'";
}

Failure::Failure(std::string_view words, Where where, std::string why, WhyKind why_kind)
    : std::runtime_error(std::string(words)),
      words_(words),
      address_(AddressOf(where)),
      why_(std::move(why)),
      why_kind_(why_kind) {}

void Fail(std::string_view words, Where where) {
  throw Failure(words, where);
}

void Fail(std::string_view words, Where where, std::string why, WhyKind why_kind) {
  throw Failure(words, where, std::move(why), why_kind);
}

std::string ReportLine(const Failure& failure) {
  std::string module(kModuleName);
  // Pads with blanks, so BEVEL gains three; a name over eight characters would be cut.
  module.resize(8, ' ');
  return failure.words() + " in " + "module " + module + " at address " + failure.address();
}

}  // namespace bevel::platform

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

Failure::Failure(std::string_view words, Where where, std::string detail)
    : std::runtime_error(std::string(words)),
      words_(words),
      address_(AddressOf(where)),
      detail_(std::move(detail)) {}

void Fail(std::string_view words, Where where) { throw Failure(words, where); }

void Fail(std::string_view words, std::string detail, Where where) {
  throw Failure(words, where, std::move(detail));
}

std::string ReportLine(const Failure& failure) {
  std::string module(kModuleName);
  module.resize(8, ' ');
  return failure.words() + " in " + "module " + module + " at address " + failure.address();
}

}  // namespace bevel::platform
